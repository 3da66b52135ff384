/*
 * Builds two parts for print dialogs: a row of output choices and a check box remembered in the
 * user's settings. A radio button's id in its group is its index in outputs, which ties captions,
 * buttons and the chosen text together.
 */
#include "app/base/PrintDialogParts.h"

#include "app/shared/RegistrySettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QRadioButton>

namespace print_dialog {

namespace {

// The order must match OutputRow::buttons, and there must be one caption for each button.
const char* const outputs[] = {"Screen", "Printer", "Excel", "PDF"};

} // namespace

QString OutputRow::choice() const
{
    // A group with nothing checked also reports -1, so a row not yet built and a row without a
    // choice both give an empty text.
    const int id = group ? group->checkedId() : -1;
    return id < 0 ? QString() : QLatin1String(outputs[id]);
}

void OutputRow::choose(const QString& output)
{
    for (size_t i = 0; i < buttons.size(); ++i)
        if (output == QLatin1String(outputs[i]))
            buttons[i]->setChecked(true);
}

OutputRow addOutputRow(QFormLayout& form, QWidget& dialog)
{
    OutputRow row;
    auto* line = new QHBoxLayout;
    row.group = new QButtonGroup(&dialog);
    for (size_t i = 0; i < row.buttons.size(); ++i) {
        row.buttons[i] = new QRadioButton(QLatin1String(outputs[i]), &dialog);
        row.group->addButton(row.buttons[i], int(i));
        line->addWidget(row.buttons[i]);
    }
    row.buttons[0]->setChecked(true);
    form.addRow(QStringLiteral("Output Report to"), line);
    return row;
}

void keepCheckedPerUser(QCheckBox& box, const QString& settingName)
{
    if (RegReadString(settingName, QString()).isEmpty())
        RegWriteString(settingName, QStringLiteral("N"));
    // Anything other than "Y" leaves the box unticked.
    box.setChecked(RegReadString(settingName, QStringLiteral("N")) == QLatin1String("Y"));
    // clicked fires for the user's clicks but not for setChecked, so ticking the box from code
    // stores nothing.
    QObject::connect(&box, &QCheckBox::clicked, &box, [&box, settingName] {
        RegWriteString(settingName, box.isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
    });
}

} // namespace print_dialog
