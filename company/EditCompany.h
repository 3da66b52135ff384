#pragma once
// "Company ": the open company's COMPANY row and logo; a save also carries the company's name
// into the company list of the shared folder, so that sign-in lists the new name.
#include "app/base/BaseMaster.h"
#include "platform/db/ClientDataSet.h"

#include <QSqlDatabase>

class QLabel;
class QPushButton;

namespace ui {
class FieldPanel;
}

namespace company {

// The caption of BUSINESS_NO by base currency: "ABN" (AUD), "RN" (USD), "CR No:" (BHD), else
// "Reg No.".
QString businessNumberCaption(const QString& baseCurrency);
// The caption of VAT_REGNO: the company's own registration caption, else "VAT Reg No".
QString vatNumberCaption(const QString& reg1Caption);
// Sets COMPANY_NAME of the company's row in the list file; a missing file or an unknown code
// leaves everything as it is. DataSetError when the file cannot be read or written.
void carryCompanyName(const QString& listFile, const QString& companyCode, const QString& companyName);

class TEditCompanyForm : public TBaseMasterForm
{
    Q_OBJECT

public:
    // company: the login data module's company row, whose posts reach the database at once;
    // db: the company's connection, for the branch list the default branch is chosen from.
    TEditCompanyForm(platform::db::ClientDataSet& company, const QSqlDatabase& db, QWidget* parent = nullptr);

    ~TEditCompanyForm() override;

    ui::FieldPanel* fields = nullptr;
    QLabel* lblBusinessNo = nullptr;
    QLabel* lblVatRegNo = nullptr;
    QLabel* imgLogo = nullptr;
    QPushButton* btnChangeLogo = nullptr;

    void FormShow();
    void btnSaveClick();
    // Stores the file's bytes as the logo of the row being edited; InitError "File does not
    // exist." when there is no such file.
    void LoadLogo(const QString& fileName);

private:
    void showLogo();

    platform::db::ClientDataSet& company_;
    platform::db::ClientDataSet cdsBranchL;
};

} // namespace company
