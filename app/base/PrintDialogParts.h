#pragma once
// What the voucher print dialogs share: the "Output Report to" row of four choices, and a check
// box whose state each user keeps as "Y" or "N" under a setting of its own.
#include <QString>

#include <array>

class QButtonGroup;
class QCheckBox;
class QFormLayout;
class QRadioButton;
class QWidget;

namespace print_dialog {

struct OutputRow
{
    std::array<QRadioButton*, 4> buttons{};  // "Screen" (chosen at first), "Printer", "Excel", "PDF"
    QButtonGroup* group = nullptr;

    // The caption of the chosen output; empty when none is chosen.
    QString choice() const;
    // Chooses the output of that caption; another text changes nothing.
    void choose(const QString& output);
};

// Adds the row, captioned "Output Report to", to the dialog's form.
OutputRow addOutputRow(QFormLayout& form, QWidget& dialog);
// Ticks the box as the user's setting says (an empty setting is stored as "N" first) and writes
// every click back at once.
void keepCheckedPerUser(QCheckBox& box, const QString& settingName);

} // namespace print_dialog
