#include "accounts/ledgers/COAReport.h"

#include "accounts/finrpt/dmFinRpt.h"
#include "accounts/statements/StatementScreens.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace statement_screens;

TCOAReportForm::TCOAReportForm(QWidget* parent) : TAcBaseRptDlgForm(parent)
{
    setWindowTitle(QStringLiteral("Chart of Accounts"));
    pnlDates->hide();  // the chart has no dates
    cxcbAcLevel = new QComboBox(cxtbsGen);
    cxcbAcLevel->addItems({QStringLiteral("Level 2"), QStringLiteral("Level 3"), QStringLiteral("Level 4")});
    cxcbAcLevel->setCurrentIndex(2);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Account Level"), cxcbAcLevel);
    pageLayout->addLayout(form);
    pageLayout->addStretch();
    connect(cxbtnExecute, &QPushButton::clicked, this, &TCOAReportForm::cxbtnExecuteClick);
    FormShow();
}

void TCOAReportForm::FormShow()
{
    HideTabs();
}

void TCOAReportForm::cxbtnExecuteClick()
{
    // The button comes back also when the report fails; its error reaches the user as it is.
    const ButtonsOff off({cxbtnExecute});
    dmFinRpt().PrintCOAReport(cxcbAcLevel->currentIndex());
}
