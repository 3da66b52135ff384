#pragma once
// Small helpers the report dialogs of the financial statements share: date editors, radio
// choices, the period of the current month, and the busy state of a run.
#include <QDate>
#include <QStringList>

#include <initializer_list>
#include <vector>

class QBoxLayout;
class QDateEdit;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QWidget;

namespace statement_screens {

// The two dates in the short date format, joined by " - ".
QString shortDates(const QDate& from, const QDate& to);
// A date editor in the short date format, with a calendar drop-down.
QDateEdit* dateEditor(QWidget* parent);
// "Print" and "Close" at the right of a row added to the page, and a stretch under them.
void addPrintClose(QWidget* owner, QBoxLayout& page, QPushButton*& print, QPushButton*& close);
// A box of radio buttons, the first checked; the buttons in order.
QGroupBox* choiceBox(QWidget* parent, const QString& caption, const QStringList& captions,
                     std::vector<QRadioButton*>& buttons);
// The index of the checked button; 0 when none is.
int Chosen(const std::vector<QRadioButton*>& buttons);
// Of periods starting on these dates: the one that starts on the first day of today's month;
// when none, the last when that day is on or after the range start, else the first. -1 without
// periods.
int CurrentMonthPeriod(const std::vector<QDate>& starts, const QDate& today, const QDate& rangeStart);

// The buttons stay disabled while it lives, however the run ends.
class ButtonsOff
{
public:
    explicit ButtonsOff(std::initializer_list<QPushButton*> buttons);
    ~ButtonsOff();
    ButtonsOff(const ButtonsOff&) = delete;
    ButtonsOff& operator=(const ButtonsOff&) = delete;

private:
    std::vector<QPushButton*> buttons_;
};

// The busy cursor while it lives.
class Hourglass
{
public:
    Hourglass();
    ~Hourglass();
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

} // namespace statement_screens
