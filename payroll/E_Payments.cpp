/*
 * Edits the pay components on a small master screen and lets the user change their order. The
 * constructor adds Up and Down to the base class's button bar and links the shared payments set to
 * paymentStateChange, which enables those buttons and shows or hides the basic pay field. Saving
 * checks the name before the base class saves.
 */
#include "payroll/E_Payments.h"

#include "payroll/PayrollMasterSets.h"
#include "platform/ui/Messages.h"

#include <QHBoxLayout>
#include <QPushButton>

using ui::EditorKind;

TE_PaymentsForm::TE_PaymentsForm(QWidget* parent)
    : TSmallMasterForm(
          QStringLiteral("Payments"),
          {.set = &PayrollMasters().cdsEPayments,
           .fields = {{.field = "PAYMENTDESC", .caption = "Payment Name"},
                      {.field = "PAYMENTCODE", .caption = "Payment Code", .charCase = ui::CharCase::Upper},
                      {.field = "AC_CODE", .caption = "Account", .kind = EditorKind::Lookup,
                       .lookup = &PayrollMasters().cdsPaymentAccountsL, .lookupKeyField = QStringLiteral("AC_CODE"),
                       .lookupListFields = QStringLiteral("AC_NAME;AC_CODE")},
                      {.field = "PAYTYPE", .caption = "Type", .kind = EditorKind::Radio,
                       .choices = {{.caption = QStringLiteral("Payment"), .value = QStringLiteral("1")},
                                   {.caption = QStringLiteral("Deduction"), .value = QStringLiteral("2")},
                                   {.caption = QStringLiteral("Monthly Addition"), .value = QStringLiteral("3")},
                                   {.caption = QStringLiteral("Monthly Deduction"), .value = QStringLiteral("4")}},
                       .columns = 2},
                      {.field = "BASICPAY", .caption = "Is Basic Pay", .kind = EditorKind::Check, .checkedValue = 1,
                       .uncheckedValue = 0, .undeterminedValue = 2}},
           .columns = {{.field = "PAYMENTDESC", .caption = "Payments"}, {.field = "PAYMENTCODE", .caption = "Code"}}},
          parent)
{
    btnUp = new QPushButton(QStringLiteral("Up"), pnlButtons);
    btnDown = new QPushButton(QStringLiteral("Down"), pnlButtons);
    auto* bar = static_cast<QHBoxLayout*>(pnlButtons->layout());
    bar->insertWidget(bar->indexOf(CloseBtn), btnUp);
    // Close's index is asked for again after Up is inserted: with Close at 4, Up takes 4, Close
    // moves to 5 and Down takes 5, giving Up, Down, Close.
    bar->insertWidget(bar->indexOf(CloseBtn), btnDown);
    // Reopened so that accounts added since the set was last opened can be picked.
    PayrollMasters().cdsPaymentAccountsL.Close();
    PayrollMasters().cdsPaymentAccountsL.Open();
    bindClick(btnSave, [this] { btnSaveClick(); });
    bindClick(btnUp, [] { PayrollMasters().MovePayment(-1); });
    bindClick(btnDown, [] { PayrollMasters().MovePayment(1); });
    bindStateChange([this] { paymentStateChange(); });
    // The basic pay row depends on the current record's type, so it must follow a move to another
    // record and a change within it, not only the edit state.
    connect(&PayrollMasters().cdsEPayments, &platform::db::ClientDataSet::currentChanged, this,
            [this] { ui::Guarded([this] { paymentStateChange(); }); });
    connect(&PayrollMasters().cdsEPayments, &platform::db::ClientDataSet::rowChanged, this,
            [this] { ui::Guarded([this] { paymentStateChange(); }); });
    paymentStateChange();
}

void TE_PaymentsForm::btnSaveClick()
{
    RequireFilled(QStringLiteral("PAYMENTDESC"), QStringLiteral("Payment Name cannot be empty."));
    TSmallMasterForm::btnSaveClick();
}

void TE_PaymentsForm::paymentStateChange()
{
    dsEntryStateChange();
    const bool editing = entryEditing();
    btnUp->setEnabled(editing);
    btnDown->setEnabled(editing);
    // PAYTYPE is compared as the text the radio choices store. Only 1 shows the basic pay check
    // box; 2, 3 and 4 hide it, and so does a closed set.
    const bool payment = PayrollMasters().cdsEPayments.Active() &&
                         PayrollMasters().cdsEPayments.FieldByName(QStringLiteral("PAYTYPE")).AsString() == QLatin1String("1");
    panel->setRowVisible(QStringLiteral("BASICPAY"), payment);
}
