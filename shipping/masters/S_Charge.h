#pragma once
// TS_ChargeForm ("Charges"): the charge master with its prices, accounts and the job families it
// belongs to, and each charge's customer rate card.
#include "app/base/BaseMaster.h"
#include "platform/db/ClientDataSet.h"

class QCheckBox;
class QPushButton;

namespace ui {
class DataGrid;
class FieldPanel;
}

class TS_ChargeForm : public TBaseMasterForm
{
    Q_OBJECT
public:
    explicit TS_ChargeForm(QWidget* parent = nullptr);
    ~TS_ChargeForm() override;

    ui::FieldPanel* pnlCharge;
    ui::FieldPanel* pnlFamilies;
    ui::DataGrid* cxGrid1;     // the charge list
    ui::DataGrid* grdCustRate;
    QPushButton* btnAddCustRate;
    QPushButton* btnDeleteCustRate;
    QPushButton* btnPrint;
    // The screen's lists: ports ("ALL", sea ports, airports), job categories, accounts.
    platform::db::ClientDataSet cdsPorts, cdsJobCategories, cdsCosAccounts, cdsSalesAccounts;

    void btnNewClick();
    void btnSaveClick();
    void btnPrintClick();
    void dsEntryStateChange();
    void btnAddCustRateClick();
    void btnDeleteCustRateClick();
    void SetChargeFormats();
    void JobTypeCaptions();
    // The family box of a tag field ("AETAG") is shown.
    bool FamilyShown(const QString& tagField) const;
};
