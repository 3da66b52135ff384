/*
 * Builds the frame that the accounts report dialogs fill in: a page that starts with the two
 * dates, above a bar with Print and Close. The constructor connects Close alone and sets no dates,
 * so a dialog connects its own run to cxbtnExecute and calls SetDefaultDates itself.
 */
#include "accounts/ledgers/AcBaseRptDlg.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/statements/StatementScreens.h"
#include "app/shared/Session.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

TAcBaseRptDlgForm::TAcBaseRptDlgForm(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("AcBaseRptDlgForm"));
    auto* outer = new QVBoxLayout(this);
    cxpgRpts = new QTabWidget(this);
    cxtbsGen = new QWidget(cxpgRpts);
    cxpgRpts->addTab(cxtbsGen, QStringLiteral("General"));
    pageLayout = new QVBoxLayout(cxtbsGen);
    pnlDates = new QWidget(cxtbsGen);
    auto* dates = new QFormLayout(pnlDates);
    dates->setContentsMargins(0, 0, 0, 0);
    cxdeFrmDate = statement_screens::dateEditor(pnlDates);
    cxdeToDate = statement_screens::dateEditor(pnlDates);
    dates->addRow(QStringLiteral("From Date"), cxdeFrmDate);
    dates->addRow(QStringLiteral("To Date"), cxdeToDate);
    pageLayout->addWidget(pnlDates);
    // The stretch of 1 gives spare height to the pages, so the button bar stays at the bottom.
    outer->addWidget(cxpgRpts, 1);

    pnlRight = new QWidget(this);
    auto* bar = new QHBoxLayout(pnlRight);
    bar->addStretch();
    cxbtnExecute = new QPushButton(QStringLiteral("Print"), pnlRight);
    btnClose = new QPushButton(QStringLiteral("Close"), pnlRight);
    bar->addWidget(cxbtnExecute);
    bar->addWidget(btnClose);
    outer->addWidget(pnlRight);
    connect(btnClose, &QPushButton::clicked, this, &TAcBaseRptDlgForm::btnCloseClick);
}

void TAcBaseRptDlgForm::btnCloseClick()
{
    close();
}

void TAcBaseRptDlgForm::HideTabs()
{
    cxpgRpts->tabBar()->hide();
}

void TAcBaseRptDlgForm::SetDefaultDates()
{
    const TdmAccounts& dm = dmAccounts();
    cxdeFrmDate->setDate(dm.AC_TrStDate());
    // If the year ends on 31/12/2023 and today is 10/03/2024, To becomes 31/12/2023; up to the
    // year's last day it takes gvWorkDate.
    cxdeToDate->setDate(QDate::currentDate() > dm.AC_TrEnDate() ? dm.AC_TrEnDate() : gvWorkDate);
}
