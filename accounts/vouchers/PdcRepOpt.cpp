/*
 * Builds the options window for the post-dated cheque reports and starts the report from what was
 * chosen. The constructor lays out the controls, connects them and lets FormCreate fill in the
 * starting values. The report kind decides which other choices are shown. On Print, Criteria
 * gathers the controls into one value, which list_ uses first to collect the records and then to
 * print them. Radio buttons and tabs are turned into enum values by position, so their order on
 * screen is part of the logic.
 */
#include "accounts/vouchers/PdcRepOpt.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/BankAccounts.h"
#include "app/shared/Globals.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SqlParams.h"
#include "app/shared/SystemProcs.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace pdc_report;

namespace {

// Has to follow the order of the addTab calls in the constructor, as the values are compared with
// the tab widget's current index.
enum PageIndex { ListPage, DuePage, PartyPage, ChequePage };

// A box of radio buttons, one chosen.
QGroupBox* radioGroup(QWidget* parent, const QString& caption, const QStringList& captions, int chosen,
                      std::vector<QRadioButton*>& buttons)
{
    // The vector receives the buttons in caption order and has to be empty on entry, because
    // positions in it serve as the button ids here and as the result of chosen(). The starting
    // choice must be a valid index into the captions.
    auto* box = new QGroupBox(caption, parent);
    auto* layout = new QHBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (const QString& text : captions) {
        auto* button = new QRadioButton(text, box);
        group->addButton(button, int(buttons.size()));
        layout->addWidget(button);
        buttons.push_back(button);
    }
    buttons[chosen]->setChecked(true);
    layout->addStretch();
    return box;
}

// Gives the position of the checked button, or 0 when none is checked. Callers cast it to an enum,
// so reordering captions changes what is reported.
int chosen(const std::vector<QRadioButton*>& buttons)
{
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return int(i);
    return 0;
}

// Hands the form layout back so that a caller can add rows below the two dates, as the party page
// does.
QWidget* datePage(QWidget* parent, QDateEdit*& from, QDateEdit*& to, QFormLayout*& form)
{
    auto* page = new QWidget(parent);
    form = new QFormLayout(page);
    from = new ui::DateEditor(page);
    to = new ui::DateEditor(page);
    form->addRow(QStringLiteral("From"), from);
    form->addRow(QStringLiteral("To"), to);
    return page;
}

} // namespace

TPdcRepOptForm::TPdcRepOptForm(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Post Dated Cheques"));
    auto* layout = new QVBoxLayout(this);
    // The position of each caption is cast to Kind, so a new kind has to take the same place in
    // both.
    auto* option = radioGroup(this, QString(),
                              {QStringLiteral("PDC Receipts"), QStringLiteral("PDC Issues"), QStringLiteral("Receipts"),
                               QStringLiteral("Payments")},
                              0, cxRgOption);
    layout->addWidget(option);
    pnlPosted = radioGroup(this, QString(), {QStringLiteral("Posted"), QStringLiteral("Not Posted"), QStringLiteral("Both")},
                           1, cxRgPosted);
    layout->addWidget(pnlPosted);
    cxLkpBank = new QComboBox(this);
    auto* bank = new QFormLayout;
    bank->addRow(QStringLiteral("Bank"), cxLkpBank);
    layout->addLayout(bank);

    cxPgCriteria = new QTabWidget(this);
    // Each datePage call overwrites this pointer. After the third call it is the party page's
    // layout, which is where the debtor and creditor choice is added.
    QFormLayout* form = nullptr;
    cxPgCriteria->addTab(datePage(cxPgCriteria, cxdeVchFrom, cxdeVchTo, form), QStringLiteral("List"));
    cxPgCriteria->addTab(datePage(cxPgCriteria, cxdeDueFrom, cxdeDueTo, form), QStringLiteral("Due on Date"));
    QWidget* party = datePage(cxPgCriteria, cxdePartyFrom, cxdePartyTo, form);
    form->addRow(radioGroup(party, QString(),
                            {QStringLiteral("Debtors"), QStringLiteral("Creditors"), QStringLiteral("Both")}, 0,
                            cxRgParties));
    cxPgCriteria->addTab(party, QStringLiteral("Partywise"));
    auto* cheques = new QWidget(cxPgCriteria);
    auto* chequeForm = new QFormLayout(cheques);
    cxteChqFrom = new QLineEdit(cheques);
    cxteChqTo = new QLineEdit(cheques);
    BankWiseCB = new QCheckBox(QStringLiteral("Bank wise"), cheques);
    cxteBank = new QLineEdit(cheques);
    cxteBank->setMaxLength(10);
    for (QLineEdit* number : {cxteChqFrom, cxteChqTo})
        number->setMaxLength(10);
    chequeForm->addRow(QStringLiteral("From"), cxteChqFrom);
    chequeForm->addRow(QStringLiteral("To"), cxteChqTo);
    chequeForm->addRow(BankWiseCB, cxteBank);
    cxPgCriteria->addTab(cheques, QStringLiteral("Chq. No."));
    layout->addWidget(cxPgCriteria);

    cxBtnExecute = new QPushButton(QStringLiteral("Print"), this);
    cxBtnClose = new QPushButton(QStringLiteral("Close"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cxBtnExecute);
    buttons->addWidget(cxBtnClose);
    layout->addLayout(buttons);
    layout->addStretch();

    // Choosing another kind makes two buttons toggle, one off and one on. Reacting to the one
    // switched on updates the window once per change. The connections come after the groups are
    // built, so the initial choices do not call the handler before the tabs exist.
    for (QRadioButton* kind : cxRgOption)
        connect(kind, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                cxRgOptionPropertiesChange();
        });
    connect(BankWiseCB, &QCheckBox::toggled, this, [this] { BankWiseCBClick(); });
    connect(cxBtnExecute, &QPushButton::clicked, this, [this] { ui::Guarded([this] { cxBtnExecuteClick(); }); });
    connect(cxBtnClose, &QPushButton::clicked, this, [this] { close(); });
    // Runs last, since it fills and switches controls that must all exist by now.
    ui::Guarded([this] { FormCreate(); });
}

TPdcRepOptForm::~TPdcRepOptForm() = default;

void TPdcRepOptForm::FormCreate()
{
    cxPgCriteria->setCurrentIndex(ListPage);
    // Each From date starts at the module's AC_TrStDate and each To date at the global work date.
    const QDate start = dmAccounts().AC_TrStDate();
    for (QDateEdit* from : {cxdeVchFrom, cxdeDueFrom, cxdePartyFrom})
        from->setDate(start);
    for (QDateEdit* to : {cxdeVchTo, cxdeDueTo, cxdePartyTo})
        to->setDate(gvWorkDate);
    cxLkpBank->clear();
    // The entry for all banks carries AllBanks as its data, so Criteria reads it in the same way
    // as a real account code.
    cxLkpBank->addItem(QStringLiteral("<All>"), AllBanks);
    // Relies on the column order of BankAccountsSql: column 0 is kept as the item's data and
    // column 1 is the text shown.
    for (QSqlQuery q = ExecuteWithParams(AccountsConnection(), BankAccountsSql); q.next();)
        cxLkpBank->addItem(q.value(1).toString(), q.value(0).toString());
    cxLkpBank->setCurrentIndex(0);
    // Both handlers are called directly because the starting state was set without their signals;
    // otherwise the bank field and the cheque tab would not match the choices until the first
    // click.
    BankWiseCBClick();
    cxRgOptionPropertiesChange();
}

void TPdcRepOptForm::cxRgOptionPropertiesChange()
{
    const auto kind = Kind(chosen(cxRgOption));
    // Hiding the posted choice does not clear it: Criteria still passes on the button last
    // checked.
    pnlPosted->setVisible(kind == Kind::PdcReceipts || kind == Kind::PdcIssues);
    const bool chequeNumbers = kind == Kind::PdcIssues || kind == Kind::Payments;
    // Leaves the cheque tab before it is hidden, so the window falls back to the list page and not
    // to whichever tab Qt would pick. Going from PDC Issues to Receipts while on that tab ends on
    // List.
    if (!chequeNumbers && cxPgCriteria->currentIndex() == ChequePage)
        cxPgCriteria->setCurrentIndex(ListPage);
    cxPgCriteria->setTabVisible(ChequePage, chequeNumbers);
}

void TPdcRepOptForm::BankWiseCBClick()
{
    // Disabling the field keeps its text, which Criteria still copies; bankWise tells whether the
    // box was ticked.
    cxteBank->setEnabled(BankWiseCB->isChecked());
}

Criteria TPdcRepOptForm::Criteria() const
{
    // The type needs its namespace here because inside the class the plain name means this method.
    pdc_report::Criteria c;
    c.kind = Kind(chosen(cxRgOption));
    c.posted = Posted(chosen(cxRgPosted));
    c.bank = cxLkpBank->currentData().toString();
    // Page has to number its values in tab order, as PageIndex does. Just the fields of the
    // current page are filled below; those of the other pages keep their defaults.
    c.page = Page(cxPgCriteria->currentIndex());
    switch (cxPgCriteria->currentIndex()) {
    case ListPage:
        c.from = cxdeVchFrom->date();
        c.to = cxdeVchTo->date();
        break;
    case DuePage:
        c.from = cxdeDueFrom->date();
        c.to = cxdeDueTo->date();
        break;
    case PartyPage:
        c.from = cxdePartyFrom->date();
        c.to = cxdePartyTo->date();
        c.parties = Parties(chosen(cxRgParties));
        break;
    // Covers the cheque number page, the one tab without dates.
    default:
        c.chequeFrom = cxteChqFrom->text();
        c.chequeTo = cxteChqTo->text();
        c.bankWise = BankWiseCB->isChecked();
        c.bankText = cxteBank->text();
        break;
    }
    return c;
}

void TPdcRepOptForm::cxBtnExecuteClick()
{
    // Read once, so the records collected and the report printed rest on the same choices.
    const pdc_report::Criteria c = Criteria();
    bool found = false;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The block ends before the message or the print, so the normal cursor is back by then,
        // and also when collecting throws.
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        found = list_.GeneratePDTrans(c);
    }
    if (!found) {
        ShowNoRecordsFound();
        return;
    }
    list_.Print(c);
}
