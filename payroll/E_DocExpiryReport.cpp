/*
 * Asks for a date, today by default, and prints the employee documents that PrepareDocExpiry
 * collects for it. When that call returns false, a message that no records were found takes the
 * place of the report.
 */
#include "payroll/E_DocExpiryReport.h"

#include "app/base/ReportOutput.h"
#include "app/shared/SystemProcs.h"
#include "payroll/ReportDialog.h"
#include "platform/db/DateFormat.h"
#include "platform/ui/Messages.h"

#include <QDateEdit>
#include <QPushButton>
#include <QScopeGuard>

TE_DocExpiryReportForm::TE_DocExpiryReportForm(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Document Expiry Report"));
    cxDtAsOn = new QDateEdit(QDate::currentDate(), this);
    cxDtAsOn->setCalendarPopup(true);
    cxDtAsOn->setDisplayFormat(platform::db::DateDisplayFormat());
    btnPrint = new QPushButton(QStringLiteral("Print"), this);
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    payroll::LayOutReportDialog(*this, {{QStringLiteral("As On"), cxDtAsOn}}, btnPrint, btnClose);
    connect(btnPrint, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnPrintClick(); }); });
}

void TE_DocExpiryReportForm::btnPrintClick()
{
    btnPrint->setEnabled(false);
    // The guard gives the button back after the early return below and after an exception, as well
    // as after printing.
    const auto enable = qScopeGuard([this] { btnPrint->setEnabled(true); });
    if (!reports.PrepareDocExpiry(cxDtAsOn->date())) {
        ShowNoRecordsFound();
        return;
    }
    PrintReportEx(reports.DocExpiryReport(), true);
}
