#pragma once
// TPJpostForm ("Periodic Journal Posting"): recurring-voucher templates of one voucher type ticked
// in a list and posted as vouchers on a chosen date (RecurringVoucherPosting.h). It works on the
// accounting module's voucher edit sets, so it counts as one of the screens that hold them.
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;
class TRecurringVoucherListReport;

namespace ui {
class DataGrid;
}

class TPJpostForm : public QWidget
{
    Q_OBJECT
public:
    explicit TPJpostForm(QWidget* parent = nullptr);
    ~TPJpostForm() override;

    QComboBox* cxLkpTranType;
    QPushButton* btnPrint;
    ui::DataGrid* cxgrdPJList;
    ui::DataGrid* cxgrdPJDet;
    QPushButton* cxbtnSelectAll;
    QPushButton* cxbtnClearAll;
    QDateEdit* cxdtPostDate;
    QCheckBox* cxchkSingleVoucher;
    QPushButton* cxbtnPost;
    QPushButton* cxbtnClose;

    // The voucher numbers the last Post saved.
    QStringList PostedNumbers;

    void FormShow();
    void cxLkpTranTypePropertiesChange();
    void cxbtnSelectAllClick();
    void cxbtnClearAllClick();
    void cxbtnPostClick();
    // The templates of the chosen type still to be posted, with their lines, to the preview.
    void btnPrintClick();
    std::unique_ptr<TRecurringVoucherListReport> rptPJList;
    int ChosenType() const;
    // The live posting screen, if one is open: it holds the voucher edit sets while open.
    static TPJpostForm* OpenScreen();
    QString MenuCaption() const { return menuCaption_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void tickAll(int tick);
    void release();
    QString menuCaption_;
    bool counted_ = false;
};
