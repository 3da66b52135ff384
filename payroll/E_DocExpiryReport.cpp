#include "payroll/E_DocExpiryReport.h"

#include "app/base/ReportOutput.h"
#include "app/shared/SystemProcs.h"
#include "platform/db/DateFormat.h"
#include "platform/ui/Messages.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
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
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("As On"), cxDtAsOn);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnClose);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addStretch();
    connect(btnPrint, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnPrintClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
}

void TE_DocExpiryReportForm::btnPrintClick()
{
    btnPrint->setEnabled(false);
    const auto enable = qScopeGuard([this] { btnPrint->setEnabled(true); });
    if (!reports.PrepareDocExpiry(cxDtAsOn->date())) {
        ShowNoRecordsFound();
        return;
    }
    PrintReportEx(reports.DocExpiryReport(), true);
}
