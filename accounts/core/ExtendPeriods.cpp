/*
 * Asks in a small modal window for the month and year up to which the last financial year runs.
 * AskExtendPeriod fills the window, runs it and reads the choice back, while btnOkClick checks the
 * date, asks for confirmation and leaves the outcome in accepted.
 */
#include "accounts/core/ExtendPeriods.h"

#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Names are taken from the English locale, so the list and the question read the same whatever the
// system language.
QString monthName(int month)
{
    return QLocale(QLocale::English).standaloneMonthName(month, QLocale::LongFormat);
}

} // namespace

TExtendPeriodsForm::TExtendPeriodsForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Extend Period"));
    auto* form = new QFormLayout(this);
    cbMonth = new QComboBox(this);
    for (int month = 1; month <= 12; ++month)
        cbMonth->addItem(monthName(month));
    seYear = new QSpinBox(this);
    seYear->setRange(2000, 3000);
    form->addRow(QStringLiteral("Up to Month"), cbMonth);
    form->addRow(QStringLiteral("Up to Year"), seYear);
    auto* buttons = new QHBoxLayout;
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    form->addRow(buttons);
    // The window closes after a refused date or a No as well as after a Yes; the caller tells them
    // apart by accepted alone.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        ui::Guarded([this] { btnOkClick(); });
        close();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TExtendPeriodsForm::btnOkClick()
{
    const int month = cbMonth->currentIndex() + 1;
    const QDate chosen(seYear->value(), month, 1);
    // Both dates are firsts of a month: with a latest voucher of 17 March 2024, March 2024 passes
    // and February 2024 is refused.
    if (chosen < earliest) {
        ui::ShowMessage(QStringLiteral("Invalid date! Transaction Exists after the end date"));
        return;
    }
    accepted = ui::MessageDlg(QStringLiteral("Do you want to change this financial year up to ") + monthName(month) +
                                  QStringLiteral(", ") + QString::number(seYear->value()) +
                                  QStringLiteral("\nAre you sure?"),
                              ui::MsgType::Confirmation, ui::MsgButton::Yes | ui::MsgButton::No) == ui::MsgButton::Yes;
}

bool AskExtendPeriod(int& endMonth, int& endYear, const QDate& latestVoucher)
{
    TExtendPeriodsForm dialog;
    dialog.earliest = QDate(latestVoucher.year(), latestVoucher.month(), 1);
    // An endMonth outside 1 to 12 is pulled to the nearest end, so 0 selects January and 13
    // December.
    dialog.cbMonth->setCurrentIndex(qBound(1, endMonth, 12) - 1);
    dialog.seYear->setValue(endYear);
    ui::ExecModal(dialog);
    if (!dialog.accepted) {
        endMonth = 0;
        endYear = 0;
        return false;
    }
    endMonth = dialog.cbMonth->currentIndex() + 1;
    endYear = dialog.seYear->value();
    return true;
}
