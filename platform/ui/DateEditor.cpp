/*
 * Blank is held as the lowest date the editor allows, so being blank is a comparison with the
 * minimum rather than a flag. setValue turns an invalid date into that minimum and value turns it
 * back. A calendar pick and an emptying Delete change the date first and emit valueChosen after,
 * so the owner's slot reads the new value.
 */
#include "platform/ui/DateEditor.h"

#include "platform/db/DateFormat.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>

namespace ui {

namespace {
const QDate kBlankDate(1899, 12, 30);
}

DateEditor::DateEditor(QWidget* parent) : QDateEdit(parent)
{
    // Must come before calendarWidget() is used below: Qt has a calendar to return only while the
    // popup is enabled.
    setCalendarPopup(true);
    setDisplayFormat(platform::db::DateDisplayFormat());
    setMinimumDate(kBlankDate);
    setSpecialValueText(QStringLiteral(" "));
    setDate(kBlankDate);
    connect(calendarWidget(), &QCalendarWidget::clicked, this, [this](const QDate& picked) {
        setDate(picked);
        emit valueChosen();
    });
}

void DateEditor::setValue(const QDate& date)
{
    setDate(date.isValid() ? date : kBlankDate);
}

QDate DateEditor::value() const
{
    return isBlank() ? QDate() : date();
}

QVariant DateEditor::fieldValue(const QDate& date, platform::db::FieldType type)
{
    if (!date.isValid())
        return {};
    return type == platform::db::FieldType::DateTime ? QVariant(date.startOfDay()) : QVariant(date);
}

void DateEditor::keyPressEvent(QKeyEvent* event)
{
    const bool allSelected = lineEdit()->hasSelectedText() && lineEdit()->selectedText() == lineEdit()->text();
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && !isReadOnly() &&
        (allSelected || isBlank())) {
        clearValue();
        emit valueChosen();
        return;
    }
    const QChar typed = event->text().isEmpty() ? QChar() : event->text().at(0);
    const bool digit = typed.isDigit();
    // When the 5 of "15" has moved on to the month by itself, the "/" typed next is dropped here.
    // The flag is cleared with it, so a second separator reaches the base class.
    if (!digit && movedOn_ && (typed == u'/' || typed == u'-' || typed == u'.')) {
        movedOn_ = false;
        return;
    }
    // A blank editor takes the first digit typed as the start of a new date.
    if (isBlank() && !isReadOnly() && digit) {
        setDate(QDate::currentDate());
        setSelectedSection(QDateTimeEdit::DaySection);
    }
    const int sectionBefore = currentSectionIndex();
    QDateEdit::keyPressEvent(event);
    movedOn_ = digit && currentSectionIndex() != sectionBefore;
}

} // namespace ui
