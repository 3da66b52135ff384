#pragma once
// TPDpostForm: the posting of post-dated cheques that fell due ("PDC Posting - Receipts" for the
// opener's text "PDR", "PDC Posting - Issues" otherwise): the due list and the posted list over
// the posting run (PdcPosting.h). While it is open the menu refuses the cheque voucher screens and
// the receipt screens; closing it frees them.
#include <QWidget>

#include <memory>

class QDateEdit;
class QPushButton;
class QTabWidget;
class TPdcPosting;
namespace ui {
class DataGrid;
}

class TPDpostForm : public QWidget
{
    Q_OBJECT
public:
    explicit TPDpostForm(QWidget* parent = nullptr);
    ~TPDpostForm() override;

    QTabWidget* pages;
    QDateEdit* cxdePosting;
    ui::DataGrid* cxgrdPosting;
    ui::DataGrid* cxgrdPosted;
    QPushButton* cxbtnRefresh;
    QPushButton* cxbtnPost;
    QPushButton* btnPrint;
    QPushButton* cxbtnClose;

    TPdcPosting& Run() const { return *run_; }
    void FormShow();
    void cxbtnRefreshClick();
    void cxbtnPostClick();
    void btnPrintClick();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void release();

    std::unique_ptr<TPdcPosting> run_;
    QString caption_;
    bool opened_ = false;
    bool counted_ = false;
};
