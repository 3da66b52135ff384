/*
 * Lets the user pick a date range, one component account or all of them, and a sort order, then
 * prints the salary posting report. The constructor builds the dialog and calls FormShow, which
 * sets the default dates and fills the account list through LoadAccounts. Changing either date
 * afterwards reloads that list. Print hands the current choices to the form's own report object,
 * which prepares the data before the report is sent to output.
 */
#include "payroll/E_SalaryPosting.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/ReportOutput.h"
#include "app/shared/Session.h"
#include "payroll/ReportDialog.h"
#include "platform/db/DateFormat.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>

using platform::db::ClientDataSet;

TE_SalaryPostingForm::TE_SalaryPostingForm(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Salary Posting"));
    const auto dateEdit = [this] {
        auto* edit = new QDateEdit(this);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(platform::db::DateDisplayFormat());
        return edit;
    };
    dtFrom = dateEdit();
    dtTo = dateEdit();
    cxLkpAccount = new QComboBox(this);
    cxLkpAccount->setMinimumWidth(260);
    auto* sortBy = new QWidget(this);
    auto* sortLayout = new QHBoxLayout(sortBy);
    sortLayout->setContentsMargins(0, 0, 0, 0);
    rbEmployee = new QRadioButton(QStringLiteral("Employee"), sortBy);
    rbAccount = new QRadioButton(QStringLiteral("Account"), sortBy);
    auto* group = new QButtonGroup(sortBy);
    for (QRadioButton* button : {rbEmployee, rbAccount}) {
        group->addButton(button);
        sortLayout->addWidget(button);
    }
    sortLayout->addStretch();
    rbEmployee->setChecked(true);
    cxBtnPrint = new QPushButton(QStringLiteral("Print"), this);
    cxBtnClose = new QPushButton(QStringLiteral("Close"), this);
    payroll::LayOutReportDialog(*this,
                                {{QStringLiteral("From"), dtFrom},
                                 {QStringLiteral("To"), dtTo},
                                 {QStringLiteral("Account"), cxLkpAccount},
                                 {QStringLiteral("Sort by"), sortBy}},
                                cxBtnPrint, cxBtnClose);
    connect(cxBtnPrint, &QPushButton::clicked, this, [this] { ui::Guarded([this] { cxBtnPrintClick(); }); });
    // FormShow runs before dateChanged is connected, so setting the two default dates does not
    // reload the accounts; it calls LoadAccounts once itself.
    FormShow();
    // The accounts offered are those of the range shown.
    for (QDateEdit* edit : {dtFrom, dtTo})
        connect(edit, &QDateEdit::dateChanged, this, [this] { ui::Guarded([this] { LoadAccounts(); }); });
}

void TE_SalaryPostingForm::FormShow()
{
    TdmAccounts& dm = dmAccounts();
    const QDate from = dm.AC_TrStDate();
    // Once today is past the end of the working range, that end is used, otherwise the working
    // date; the result is never earlier than From. With a range of 1 January to 31 December 2023,
    // opening on 5 February 2024 gives 31 December 2023.
    const QDate to = std::max(from, QDate::currentDate() > dm.AC_TrEnDate() ? dm.AC_TrEnDate() : gvWorkDate);
    dtFrom->setDate(from);
    dtTo->setDate(to);
    LoadAccounts();
}

void TE_SalaryPostingForm::LoadAccounts()
{
    reports.LoadPostingAccounts(dtFrom->date(), dtTo->date());
    cxLkpAccount->clear();
    ClientDataSet& accounts = reports.fdqPostingAccounts;
    for (accounts.First(); !accounts.Eof(); accounts.Next())
        cxLkpAccount->addItem(accounts.FieldByName(QStringLiteral("AC_NAME")).AsString().trimmed(),
                              accounts.FieldByName(QStringLiteral("AC_CODE")).AsString().trimmed());
    // A reload drops the earlier choice and goes back to the first entry. On an empty list the
    // index stays at -1, which cxBtnPrintClick turns into all accounts.
    cxLkpAccount->setCurrentIndex(0);
}

void TE_SalaryPostingForm::cxBtnPrintClick()
{
    cxBtnPrint->setEnabled(false);
    // Print is enabled again however the method is left, also when preparing or printing throws.
    const auto enable = qScopeGuard([this] { cxBtnPrint->setEnabled(true); });
    const QString account = cxLkpAccount->currentIndex() < 0 ? TPayslipReports::AllAccounts
                                                              : cxLkpAccount->currentData().toString();
    reports.PrepareSalaryPosting(dtFrom->date(), dtTo->date(), account, rbEmployee->isChecked());
    PrintReport(reports.SalaryPostingReport(), QStringLiteral("Salary Posting"), false);
}
