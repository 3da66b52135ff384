/*
 * Leads the user through a stack of pages, from the company's details to the creation of its
 * databases. Next checks the page in view and either moves on or shows the refusal and focuses the
 * field at fault. The company's details are copied into company_ once they pass, while the year
 * and sign-in stay in their editors until the creation reads them. Finish starts a worker thread
 * that does the creation, and a local event loop keeps the window alive until it ends. The flag
 * isCompanyCreated_ carries the outcome to the caller.
 */
#include "company/CompanyWizard.h"

#include "company/CompanyWizardChecks.h"

#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

namespace company {

namespace {

const QStringList baseCurrencies = {"BHD", "USD", "SAR", "AED", "AUD", "CAD", "INR", "GBP", "OMR", "KWD", "LBP", "EUR",
                                    "EGP", "PKR", "CYP", "FRF", "HKD", "SGD", "IEP", "DEM", "QAR", "NZD", "ZAR"};

QLineEdit* lineEdit(int maxLength)
{
    auto* edit = new QLineEdit;
    edit->setMaxLength(maxLength);
    return edit;
}

QSpinBox* spinBox(int minimum, int maximum)
{
    auto* box = new QSpinBox;
    box->setRange(minimum, maximum);
    return box;
}

QLabel* note(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

} // namespace

TCompanyForm::TCompanyForm(const CompanyWizardSettings& settings, const TRegion& region, QWidget* parent)
    : QDialog(parent), settings_(settings), company_(newCompanyEntry(settings.edition))
{
    // The region's values replace the defaults of a new entry, the BHD currency included. If no
    // currency was detected, AUD is used, not BHD.
    company_.bcCode = region.Currency_Code;
    company_.country = region.Country_Name;
    company_.state = region.Region_Name;
    company_.city = region.City;
    if (company_.bcCode.isEmpty())
        company_.bcCode = QStringLiteral("AUD");

    setWindowTitle(QStringLiteral("Company Setup "));
    pages_ = new QStackedWidget;
    // The pages are added in the order of the Page enum, because showPage and currentPage use its
    // values as stack indexes: LoginPage is 3 and must be the fourth page added.
    pages_->addWidget(buildStartPage());
    pages_->addWidget(buildCompanyPage());
    pages_->addWidget(buildYearPage());
    pages_->addWidget(buildLoginPage());
    pages_->addWidget(buildSummaryPage());
    pages_->addWidget(buildCreationPage());

    btnBack = new QPushButton(QStringLiteral("Back"));
    btnNext = new QPushButton(QStringLiteral("Next"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"));
    // Enter moves between fields; no button takes it.
    for (QPushButton* button : {btnBack, btnNext, btnCancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // Only Next runs through ui::Guarded. Its handler reaches the database checks and the
    // creation, while the other two just change pages or close the dialog.
    connect(btnNext, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnNextClick(); }); });
    connect(btnBack, &QPushButton::clicked, this, [this] { btnBackClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnBack);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(buttons);

    // The editors exist only after the page builders have run, so the starting values can't be
    // filled in any earlier.
    edtCode->setText(company_.companyCode);
    edtCountry->setText(company_.country);
    edtState->setText(company_.state);
    edtCity->setText(company_.city);
    // A combo box that isn't editable selects only texts it holds. A detected currency such as
    // CHF, which is not in the list, is therefore added first; otherwise the first entry, BHD,
    // would stay selected.
    if (!baseCurrencies.contains(company_.bcCode))
        cmbBaseCurrency->addItem(company_.bcCode);
    cmbBaseCurrency->setCurrentText(company_.bcCode);
    showPage(StartPage);
}

QWidget* TCompanyForm::buildStartPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* title = new QLabel(QStringLiteral("CREATE COMPANY DATABASE"));
    QFont font = title->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 6);
    title->setFont(font);
    layout->addStretch();
    layout->addWidget(title, 0, Qt::AlignCenter);
    layout->addStretch();
    return page;
}

QWidget* TCompanyForm::buildCompanyPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    // The limit of 5 agrees with MaxCompanyCodeLength in the checks; change both together.
    edtCode = lineEdit(5);
    edtCode->setToolTip(QStringLiteral("Enter a code for your company (Max 5 characters)"));
    edtName = lineEdit(100);
    edtAddress1 = lineEdit(60);
    edtAddress2 = lineEdit(60);
    edtAddress3 = lineEdit(60);
    edtCity = lineEdit(30);
    edtState = lineEdit(30);
    edtCountry = lineEdit(30);
    edtPostalCode = lineEdit(15);
    edtTelephone = lineEdit(20);
    edtFax = lineEdit(20);
    edtEmail = lineEdit(40);
    edtWebsite = lineEdit(40);
    cmbBaseCurrency = new QComboBox;
    cmbBaseCurrency->addItems(baseCurrencies);
    form->addRow(QStringLiteral("Code *"), edtCode);
    form->addRow(QStringLiteral("Name *"), edtName);
    form->addRow(QStringLiteral("Address"), edtAddress1);
    form->addRow(QString(), edtAddress2);
    form->addRow(QString(), edtAddress3);
    form->addRow(QStringLiteral("City"), edtCity);
    form->addRow(QStringLiteral("State"), edtState);
    form->addRow(QStringLiteral("Country"), edtCountry);
    form->addRow(QStringLiteral("Postal Code"), edtPostalCode);
    form->addRow(QStringLiteral("Telephone"), edtTelephone);
    form->addRow(QStringLiteral("Fax"), edtFax);
    form->addRow(QStringLiteral("E-mail *"), edtEmail);
    form->addRow(QStringLiteral("Website"), edtWebsite);
    form->addRow(QStringLiteral("Base Currency"), cmbBaseCurrency);
    return page;
}

QWidget* TCompanyForm::buildYearPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    lblYearCompany_ = new QLabel;
    layout->addWidget(lblYearCompany_);
    auto* form = new QFormLayout;
    edtStartMonth = spinBox(1, 12);
    // The spin boxes keep months within 1 to 12 and years within 1980 to 2050, so on this page
    // checkFinancialYear can only object to the order of start and end.
    edtStartYear = spinBox(1980, 2050);
    edtEndMonth = spinBox(1, 12);
    edtEndYear = spinBox(1980, 2050);
    form->addRow(QStringLiteral("Starting Month"), edtStartMonth);
    form->addRow(QStringLiteral("Starting Year"), edtStartYear);
    form->addRow(QStringLiteral("Ending Month"), edtEndMonth);
    form->addRow(QStringLiteral("Ending Year"), edtEndYear);
    layout->addLayout(form);
    layout->addWidget(note(QStringLiteral("Please make sure you are entering the correct period for Financial Year.  "
                                          "Your opening balances should be entered as of the starting period of the financial year.")));
    layout->addStretch();
    return page;
}

QWidget* TCompanyForm::buildLoginPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    lblLoginCompany_ = new QLabel;
    layout->addWidget(lblLoginCompany_);
    layout->addWidget(note(QStringLiteral("Enter User ID and password for the Admin user.  "
                                          "You can always change the password later from the User Manager option.")));
    auto* form = new QFormLayout;
    edtUserId = lineEdit(20);  // USERS.USERID
    edtUserId->setText(QStringLiteral("ADMIN"));
    edtPassword = lineEdit(100);
    edtPassword->setEchoMode(QLineEdit::Password);
    edtConfirmPassword = lineEdit(100);
    edtConfirmPassword->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("User ID"), edtUserId);
    form->addRow(QString(), new QLabel(QStringLiteral("User ID is case in sensitive")));
    form->addRow(QStringLiteral("Password"), edtPassword);
    form->addRow(QString(), new QLabel(QStringLiteral("Password is case sensitive")));
    form->addRow(QStringLiteral("Confirm password"), edtConfirmPassword);
    layout->addLayout(form);
    layout->addStretch();
    return page;
}

QWidget* TCompanyForm::buildSummaryPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Start")));
    summaryLog_ = new QListWidget;
    layout->addWidget(summaryLog_);
    return page;
}

QWidget* TCompanyForm::buildCreationPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Please wait")));
    progress_ = new QProgressBar;
    progress_->setRange(0, 0);  // runs until the creation reports its end
    progress_->setFormat(QStringLiteral("Creating and configuring Zentu database"));
    progress_->setTextVisible(true);
    layout->addWidget(progress_);
    creationLog_ = new QListWidget;
    layout->addWidget(creationLog_);
    return page;
}

int TCompanyForm::currentPage() const
{
    return pages_->currentIndex();
}

QStringList TCompanyForm::logLines() const
{
    // Before the creation page is shown, the lines come from the summary list, which is empty
    // until the login page has been passed.
    QListWidget* log = currentPage() == CreationPage ? creationLog_ : summaryLog_;
    QStringList lines;
    for (int i = 0; i < log->count(); ++i)
        lines << log->item(i)->text();
    return lines;
}

// Sets the Back and Next buttons to suit the page. Whether Next and Cancel are enabled is left
// alone here; createCompany handles that.
void TCompanyForm::showPage(Page page)
{
    pages_->setCurrentIndex(page);
    btnBack->setEnabled(page != StartPage && page != CreationPage);
    btnNext->setText(page == SummaryPage ? QStringLiteral("Finish") : QStringLiteral("Next"));
    if (page == CompanyDetailsPage)
        edtCode->setFocus();
}

// Shows the message first and then moves the focus, so the user returns from the message to the
// field that needs correcting. A new WizardField value needs a case here, because field stays null
// without one and is used right after the switch.
void TCompanyForm::refuse(const WizardRefusal& refusal)
{
    ui::ShowMessage(refusal.text);
    QWidget* field = nullptr;
    switch (refusal.field) {
    case WizardField::CompanyCode: field = edtCode; break;
    case WizardField::CompanyName: field = edtName; break;
    case WizardField::Email: field = edtEmail; break;
    // The year code has no editor, since enteredYear fixes it at 1; its refusal goes to the first
    // field of the year page.
    case WizardField::FinYrCode:
    case WizardField::StartMonth: field = edtStartMonth; break;
    case WizardField::StartYear: field = edtStartYear; break;
    case WizardField::EndMonth: field = edtEndMonth; break;
    case WizardField::EndYear: field = edtEndYear; break;
    case WizardField::UserId: field = edtUserId; break;
    case WizardField::Password: field = edtPassword; break;
    case WizardField::ConfirmPassword: field = edtConfirmPassword; break;
    }
    field->setFocus();
}

CompanyEntry TCompanyForm::enteredCompany() const
{
    // Starting from company_ keeps the switches that no page shows, such as jobAllocation and
    // multipleCurrency, which newCompanyEntry set from the edition.
    CompanyEntry entry = company_;
    entry.companyCode = edtCode->text();
    entry.companyName = edtName->text();
    entry.address1 = edtAddress1->text();
    entry.address2 = edtAddress2->text();
    entry.address3 = edtAddress3->text();
    entry.city = edtCity->text();
    entry.state = edtState->text();
    entry.country = edtCountry->text();
    entry.postalCode = edtPostalCode->text();
    entry.telephone1 = edtTelephone->text();
    entry.facsimile = edtFax->text();
    entry.email = edtEmail->text();
    entry.website = edtWebsite->text();
    entry.bcCode = cmbBaseCurrency->currentText();
    return entry;
}

FinancialYearEntry TCompanyForm::enteredYear() const
{
    // The values follow the member order of FinancialYearEntry; the leading 1 is finYrCode, the
    // company's first year.
    return {1, edtStartMonth->value(), edtStartYear->value(), edtEndMonth->value(), edtEndYear->value()};
}

// Fills in the current calendar year: during 2025 the editors show month 1 of 2025 to month 12 of
// 2025.
void TCompanyForm::startYearFromEntry()
{
    const FinancialYearEntry year = calendarYear(QDate::currentDate().year());
    edtStartMonth->setValue(year.startMonth);
    edtStartYear->setValue(year.startYear);
    edtEndMonth->setValue(year.endMonth);
    edtEndYear->setValue(year.endYear);
}

void TCompanyForm::btnNextClick()
{
    switch (Page(currentPage())) {
    case StartPage:
        showPage(CompanyDetailsPage);
        return;
    case CompanyDetailsPage: {
        CompanyEntry entry = enteredCompany();
        // The context is gathered anew on each click, so a code taken since the last attempt is
        // noticed.
        const CompanyCodeContext context{listedCompanyCodes(settings_.sharedFolder), settings_.databaseFolder,
                                         settings_.administrator};
        const WizardCheck refusal = checkCompanyDetails(entry, context);
        // The check strips symbols from the name in its own argument. Showing the result before
        // looking at the refusal lets the user see the cleaned name either way.
        edtName->setText(entry.companyName);
        if (refusal)
            return refuse(*refusal);
        // Taken over only after the check has passed, so the later pages and the creation work
        // with accepted details.
        company_ = entry;
        // This runs each time the details page is passed. Going back to it and forward again
        // replaces a year the user had already changed with the current calendar year.
        startYearFromEntry();
        lblYearCompany_->setText(company_.companyName);
        lblLoginCompany_->setText(company_.companyName);
        showPage(FinancialYearPage);
        return;
    }
    case FinancialYearPage:
        if (const WizardCheck refusal = checkFinancialYear(enteredYear()))
            return refuse(*refusal);
        showPage(LoginPage);
        return;
    case LoginPage:
        if (const WizardCheck refusal = checkLogin(edtUserId->text(), edtPassword->text(), edtConfirmPassword->text()))
            return refuse(*refusal);
        // The summary can be reached more than once by going back, so the lines of the previous
        // visit are removed first.
        summaryLog_->clear();
        summaryLog_->addItem(QStringLiteral("Company Code: ") + company_.companyCode);
        summaryLog_->addItem(QStringLiteral("Company Name: ") + company_.companyName);
        showPage(SummaryPage);
        return;
    case SummaryPage:
        // The page has to be in view first, since createCompany doesn't return until the run is
        // over and its log lines appear here meanwhile.
        showPage(CreationPage);
        createCompany();
        return;
    case CreationPage:
        return;
    }
}

void TCompanyForm::btnBackClick()
{
    switch (Page(currentPage())) {
    case CompanyDetailsPage:
        // Nothing entered so far is kept when the wizard starts over.
        company_ = newCompanyEntry(settings_.edition);
        showPage(StartPage);
        return;
    case FinancialYearPage: showPage(CompanyDetailsPage); return;
    case LoginPage: showPage(FinancialYearPage); return;
    case SummaryPage: showPage(FinancialYearPage); return;
    case StartPage:
    case CreationPage: return;
    }
}

// Once a company exists, this button closes the dialog as accepted.
void TCompanyForm::btnCancelClick()
{
    if (isCompanyCreated_)
        accept();
    else
        reject();
}

void TCompanyForm::keyPressEvent(QKeyEvent* event)
{
    // Enter is consumed here, both the main key and the keypad's, and acts like Tab. Other keys,
    // Escape among them, keep their usual meaning in a dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Escape and the window's close button also end up here, not just Cancel. The enabled state of
// btnCancel therefore doubles as the sign that no creation is running, and closing does nothing
// while it is disabled.
void TCompanyForm::reject()
{
    if (btnCancel->isEnabled())  // not while the databases are being made
        QDialog::reject();
}

void TCompanyForm::addLog(const QString& line)
{
    creationLog_->addItem(line);
    creationLog_->scrollToBottom();
}

void TCompanyForm::createCompany()
{
    // Next and Back are not enabled again afterwards, even when the creation fails. Closing the
    // wizard is then the only way on.
    btnNext->setEnabled(false);
    btnBack->setEnabled(false);
    btnCancel->setEnabled(false);
    creationLog_->clear();

    // All input is copied before the thread starts, because widgets may be read only on the GUI
    // thread.
    NewCompanyRequest request;
    request.company = company_;
    request.year = enteredYear();
    request.userId = edtUserId->text();
    request.password = edtPassword->text();
    const CompanyWizardSettings settings = settings_;
    CompanyCreationResult result;
    // The creation blocks for minutes; it runs on a thread of its own and hands its log lines to
    // this one, which stays responsive meanwhile.
    const CreationLog log = [this](const QString& line) {
        // Queued, because addLog touches a widget and must run on the GUI thread. The line is
        // captured by value, as the worker's string may be gone by the time the call is delivered.
        QMetaObject::invokeMethod(this, [this, line] { addLog(line); }, Qt::QueuedConnection);
    };
    // The worker writes result by reference, so it must not be read here before wait has returned.
    // Settings, request and log are copies of its own.
    std::unique_ptr<QThread> worker(QThread::create([&result, settings, request, log] {
        result = createNewCompany(settings, request, log);
    }));
    QEventLoop loop;
    // Connected before the start so that the signal can't be missed. It is emitted on the worker
    // thread and reaches the loop as a queued call, so even a thread that ends before exec still
    // makes the loop quit.
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    // The finished signal comes shortly before the thread has really ended. Waiting makes result
    // complete and lets the QThread be destroyed, which is not allowed while it runs.
    worker->wait();
    QCoreApplication::sendPostedEvents(this);  // the last log lines

    progress_->hide();
    btnCancel->setEnabled(true);
    if (result.created) {
        // Set before the message is shown, so btnCancelClick and IsCompanyCreated report success
        // from here on.
        isCompanyCreated_ = true;
        ui::ShowInformation(QStringLiteral("Database Created Successfully"));
        btnCancel->setText(QStringLiteral("Çlose"));
        return;
    }
    btnCancel->setText(QStringLiteral("Close"));
    ui::ShowError(QStringLiteral("Error: ") + result.errors.join(QLatin1Char('\n')));
}

// The answer comes from the form's flag, not from the modal result: closing the window or pressing
// Escape after a successful creation still goes through reject.
bool RunCompanyWizard(const CompanyWizardSettings& settings)
{
    TRegion region;
    DetectRegion(region);
    TCompanyForm form(settings, region);
    ui::ExecModal(form);
    return form.IsCompanyCreated();
}

} // namespace company
