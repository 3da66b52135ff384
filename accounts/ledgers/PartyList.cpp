/*
 * Lets the user pick from three groups of radio buttons on the shared report dialog and hands the
 * choices to the financial-report module, which makes the list. The choices are read at the click,
 * so nothing is kept between two runs.
 */
#include "accounts/ledgers/PartyList.h"

#include "accounts/finrpt/dmFinRpt.h"
#include "accounts/statements/StatementScreens.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace statement_screens;

TPartyListForm::TPartyListForm(QWidget* parent) : TAcBaseRptDlgForm(parent)
{
    setWindowTitle(QStringLiteral("Party List"));
    pnlDates->hide();  // the list has no dates
    auto* choices = new QHBoxLayout;
    choices->addWidget(choiceBox(cxtbsGen, QString(), {QStringLiteral("Debtors"), QStringLiteral("Creditors"),
                                                       QStringLiteral("Both")}, cxrgOption));
    choices->addWidget(choiceBox(cxtbsGen, QString(), {QStringLiteral("Local"), QStringLiteral("Overseas")}, cxrgLO));
    choices->addWidget(choiceBox(cxtbsGen, QString(), {QStringLiteral("Type 1"), QStringLiteral("Type 2")}, cxRgType));
    pageLayout->addLayout(choices);
    pageLayout->addStretch();
    connect(cxbtnExecute, &QPushButton::clicked, this, &TPartyListForm::cxbtnExecuteClick);
    // An ordinary method, not Qt's show event, so it has to be called here.
    FormShow();
}

void TPartyListForm::FormShow()
{
    HideTabs();
}

void TPartyListForm::cxbtnExecuteClick()
{
    // Must be a named object: it then lasts until the report returns or throws, whereas a
    // temporary would be gone before the report starts.
    const ButtonsOff off({cxbtnExecute});
    dmFinRpt().GeneratePartyList(Chosen(cxrgOption), Chosen(cxrgLO), Chosen(cxRgType));
}
