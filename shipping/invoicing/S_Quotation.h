#pragma once
// TS_QuotationForm ("Quotation"): the letter quotations, free-text offer letters to a company,
// one at a time, printed through the shipping report module. It opens on the latest letter.
#include "app/base/BaseMaster.h"

class QPushButton;

namespace ui {
class DbRichEdit;
class FieldPanel;
}

class TS_QuotationForm : public TBaseMasterForm
{
    Q_OBJECT
public:
    explicit TS_QuotationForm(QWidget* parent = nullptr);
    ~TS_QuotationForm() override;

    ui::FieldPanel* pnlQuote;
    ui::DbRichEdit* edREFERENCE;
    ui::DbRichEdit* edBODY;
    ui::DbRichEdit* edCONCLUSION;
    QPushButton* btnPrint;

    void FormShow();
    void btnNewClick();
    void btnSaveClick();
    void btnUndoClick();
    void btnSearchClick();
    void btnPrintClick();
    void dsQuoteStateChange();
};
