#pragma once
// TS_QuoteForm ("Quotation"): the quotations of the year in a list, and one quotation on its
// details page with its parties, route, cargo, two rich-text blocks and its charge lines; saved,
// printed, cloned and turned into a job. The rules are the quotation sets' (QuoteData.h) and the
// job is made by CreateJobFromQuote.
#include "shipping/jobs/QuoteData.h"

#include <QWidget>

class QPushButton;
class QStackedWidget;

namespace ui {
class DataGrid;
class DbMemo;
class DbRichEdit;
class FieldPanel;
}

class TS_QuoteForm : public QWidget
{
    Q_OBJECT
public:
    explicit TS_QuoteForm(QWidget* parent = nullptr);
    ~TS_QuoteForm() override;

    TQuoteData data;

    QPushButton *btnNew, *btnEdit, *btnSave, *btnUndo, *btnPrint, *btnClone, *btnPrintList, *btnRefresh, *btnClose;
    QStackedWidget* pcMain;
    QWidget *tsList, *tsDetails;
    ui::DataGrid* cxGridList;
    ui::FieldPanel* pnlHeader;
    QPushButton* btnConsignee;
    ui::DbMemo* edConsignee;
    ui::DbRichEdit* reHeader;
    ui::DbRichEdit* reFooter;
    QPushButton* btnCreateJob;
    ui::FieldPanel* pnlJob;
    ui::FieldPanel* pnlTerms;
    ui::DataGrid* cxGridCharges;
    QPushButton *cxbtnAdd, *cxbtnDel;

    void FormShow();
    void NewQuote();
    void btnNewClick();
    void btnEditClick();
    void btnSaveClick();
    void btnUndoClick();
    void btnCloneClick();
    void btnPrintClick();
    void btnPrintListClick();
    void btnRefreshClick();
    void btnCloseClick();
    void btnConsigneeClick();
    void btnCreateJobClick();
    void cxbtnAddClick();
    void cxbtnDelClick();
    void dsQuoteHdrStateChange();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showDetails();
    void showList();
    void usePortList();
    void lockJobType();
    void flush();
    bool shown_ = false;
};
