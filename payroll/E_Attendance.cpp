/*
 * Lets the user pick a month of the active year and prints its attendance sheet. The constructor
 * fills the combo from cdsPeriods with PERIOD as each item's data; printing looks that number up
 * in the same set, whose row gives the start and end dates for the report.
 */
#include "payroll/E_Attendance.h"

#include "app/base/ReportOutput.h"
#include "payroll/MonthLookup.h"
#include "payroll/ReportDialog.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QPushButton>
#include <QScopeGuard>

using platform::db::ClientDataSet;

TE_AttendanceForm::TE_AttendanceForm(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Attendance"));
    cxLkpMonth = new QComboBox(this);
    cxLkpMonth->setMinimumWidth(170);
    btnPrint = new QPushButton(QStringLiteral("Print"), this);
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    payroll::LayOutReportDialog(*this, {{QStringLiteral("Month"), cxLkpMonth}}, btnPrint, btnClose);
    connect(btnPrint, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnPrintClick(); }); });

    payroll::UseActiveYearPeriods(cdsPeriods);
    payroll::OpenActiveYearPeriods(cdsPeriods);
    payroll::FillMonthLookup(*cxLkpMonth, cdsPeriods, [](const ClientDataSet& periods) {
        return QVariant(periods.FieldByName(QStringLiteral("PERIOD")).AsInteger());
    });
}

void TE_AttendanceForm::btnPrintClick()
{
    // Locate does more than test: it moves cdsPeriods to the chosen month, and the dates below are
    // read from that row.
    if (cxLkpMonth->currentIndex() < 0 || !cdsPeriods.Locate(QStringLiteral("PERIOD"), cxLkpMonth->currentData()))
        return;
    btnPrint->setEnabled(false);
    // Runs on every way out, an exception included, so the button cannot stay disabled.
    const auto enable = qScopeGuard([this] { btnPrint->setEnabled(true); });
    reports.PrepareAttendance(cdsPeriods.FieldByName(QStringLiteral("START_DATE")).AsDate(),
                              cdsPeriods.FieldByName(QStringLiteral("END_DATE")).AsDate());
    PrintReportEx(reports.AttendanceReport(), true);
}
