#pragma once
// The new-company wizard: the company's details, its first financial year and the administrator's
// sign-in on pages without tabs, then the creation of its databases with a log of the run.
#include "company/NewCompany.h"

#include "app/shared/Region.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStackedWidget;

namespace company {

class TCompanyForm : public QDialog
{
    Q_OBJECT

public:
    enum Page { StartPage, CompanyDetailsPage, FinancialYearPage, LoginPage, SummaryPage, CreationPage };

    TCompanyForm(const CompanyWizardSettings& settings, const TRegion& region, QWidget* parent = nullptr);

    bool IsCompanyCreated() const { return isCompanyCreated_; }
    int currentPage() const;
    QStringList logLines() const;

    QPushButton* btnNext;
    QPushButton* btnBack;
    QPushButton* btnCancel;

    QLineEdit* edtCode;
    QLineEdit* edtName;
    QLineEdit* edtAddress1;
    QLineEdit* edtAddress2;
    QLineEdit* edtAddress3;
    QLineEdit* edtCity;
    QLineEdit* edtState;
    QLineEdit* edtCountry;
    QLineEdit* edtPostalCode;
    QLineEdit* edtTelephone;
    QLineEdit* edtFax;
    QLineEdit* edtEmail;
    QLineEdit* edtWebsite;
    QComboBox* cmbBaseCurrency;

    QSpinBox* edtStartMonth;
    QSpinBox* edtStartYear;
    QSpinBox* edtEndMonth;
    QSpinBox* edtEndYear;

    QLineEdit* edtUserId;
    QLineEdit* edtPassword;
    QLineEdit* edtConfirmPassword;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void btnNextClick();
    void btnBackClick();
    void btnCancelClick();

    QWidget* buildStartPage();
    QWidget* buildCompanyPage();
    QWidget* buildYearPage();
    QWidget* buildLoginPage();
    QWidget* buildSummaryPage();
    QWidget* buildCreationPage();

    void showPage(Page page);
    void refuse(const struct WizardRefusal& refusal);
    CompanyEntry enteredCompany() const;
    FinancialYearEntry enteredYear() const;
    void startYearFromEntry();
    void createCompany();
    void addLog(const QString& line);

    CompanyWizardSettings settings_;
    CompanyEntry company_;
    QStackedWidget* pages_;
    QLabel* lblYearCompany_;
    QLabel* lblLoginCompany_;
    QListWidget* summaryLog_;
    QListWidget* creationLog_;
    QProgressBar* progress_;
    bool isCompanyCreated_ = false;
};

// Shows the wizard modally with the installation's settings; true when a company was created.
// The region that a new company takes its currency, country, state and city from is detected here.
bool RunCompanyWizard(const CompanyWizardSettings& settings);

} // namespace company
