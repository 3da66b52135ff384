/*
 * Builds the small controls of the report dialogs, picks the period to offer first and marks a run
 * as busy. choiceBox and Chosen work as a pair, the second reading the vector the first has
 * filled, while ButtonsOff and Hourglass tie the busy state to a scope, so an early return or an
 * exception undoes it as well.
 */
#include "accounts/statements/StatementScreens.h"

#include "platform/db/DateFormat.h"

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace statement_screens {

QString shortDates(const QDate& from, const QDate& to)
{
    const QString format = platform::db::DateDisplayFormat();
    return from.toString(format) + QStringLiteral(" - ") + to.toString(format);
}

QDateEdit* dateEditor(QWidget* parent)
{
    auto* editor = new QDateEdit(parent);
    editor->setCalendarPopup(true);
    editor->setDisplayFormat(platform::db::DateDisplayFormat());
    return editor;
}

void addPrintClose(QWidget* owner, QBoxLayout& page, QPushButton*& print, QPushButton*& close)
{
    print = new QPushButton(QStringLiteral("Print"), owner);
    close = new QPushButton(QStringLiteral("Close"), owner);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(close);
    page.addLayout(buttons);
    page.addStretch();
}

// Buttons are appended, so a vector that is not empty keeps its old ones in front, and the first
// of those is the one that gets checked.
QGroupBox* choiceBox(QWidget* parent, const QString& caption, const QStringList& captions,
                     std::vector<QRadioButton*>& buttons)
{
    auto* box = new QGroupBox(caption, parent);
    auto* column = new QVBoxLayout(box);
    for (const QString& text : captions) {
        buttons.push_back(new QRadioButton(text, box));
        column->addWidget(buttons.back());
    }
    if (!buttons.empty())
        buttons.front()->setChecked(true);
    return box;
}

int Chosen(const std::vector<QRadioButton*>& buttons)
{
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return int(i);
    return 0;
}

// With starts from 1 January to 1 December 2024, a today of 10 March 2024 gives 2, one of 10 March
// 2025 gives 11, and one in 2023 gives 0.
int CurrentMonthPeriod(const std::vector<QDate>& starts, const QDate& today, const QDate& rangeStart)
{
    if (starts.empty())
        return -1;
    const QDate first(today.year(), today.month(), 1);
    for (size_t i = 0; i < starts.size(); ++i)
        if (starts[i] == first)
            return int(i);
    return first >= rangeStart ? int(starts.size()) - 1 : 0;
}

ButtonsOff::ButtonsOff(std::initializer_list<QPushButton*> buttons) : buttons_(buttons)
{
    for (QPushButton* b : buttons_)
        b->setEnabled(false);
}

// Enables each button whatever its state was before, so pass only buttons that are meant to be
// usable after the run.
ButtonsOff::~ButtonsOff()
{
    for (QPushButton* b : buttons_)
        b->setEnabled(true);
}

// Qt stacks override cursors, so nested objects of this type each undo only their own.
Hourglass::Hourglass()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

Hourglass::~Hourglass()
{
    QApplication::restoreOverrideCursor();
}

} // namespace statement_screens
