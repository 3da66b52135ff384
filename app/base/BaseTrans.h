#pragma once
// TBaseTransForm: the master screen for transactions. Adds the lines' data source, the Print
// buttons, the title label and "Clone Transaction"; Delete becomes "Cancel".
#include "app/base/BaseMaster.h"

class QAction;
class QLabel;

class TBaseTransForm : public TBaseMasterForm {
    Q_OBJECT
public:
    explicit TBaseTransForm(QWidget* parent = nullptr);

    QPushButton* btnPrint;
    QPushButton* btnPrintDirect;
    QLabel* lblTranName;
    QWidget* pnlTrans;             // the body of the transaction
    QVBoxLayout* transLayout;
    QAction* mnuCloneTransaction;

    // The data source of the lines (dsDetEntry).
    void setDetailSource(platform::db::ClientDataSet* dataSet);
    platform::db::ClientDataSet* dsDetEntry() const { return dsDetEntry_; }

    void FormShow();
    void btnDeleteClick();
    void btnPrintClick();
    void btnUndoClick();
    void dsEntryStateChange();

private:
    QPointer<platform::db::ClientDataSet> dsDetEntry_;
};
