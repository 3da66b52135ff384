#include "platform/ui/DbDateTimeEdit.h"

#include "platform/db/DateFormat.h"
#include "platform/db/Field.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>

namespace ui {

namespace {
// The lowest value stands for no value; it shows as a blank.
const QDateTime kBlank(QDate(1899, 12, 30), QTime(0, 0));
}

DbDateTimeEdit::DbDateTimeEdit(QWidget* parent) : QDateTimeEdit(parent), link_(this)
{
    setCalendarPopup(true);
    setDisplayFormat(platform::db::DateDisplayFormat() + QStringLiteral(" hh:mm"));
    setMinimumDateTime(kBlank);
    setSpecialValueText(QStringLiteral(" "));
    connect(&link_, &FieldLink::changed, this, &DbDateTimeEdit::reload);
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (!loading_)
            pending_ = true;
    });
    connect(this, &QAbstractSpinBox::editingFinished, this, &DbDateTimeEdit::flush);
    // A day picked in the calendar keeps the time already shown.
    connect(calendarWidget(), &QCalendarWidget::clicked, this, [this](const QDate& picked) {
        setDateTime(QDateTime(picked, value().isValid() ? value().time() : QTime(0, 0)));
        pending_ = true;
        flush();
    });
    reload();
}

QDateTime DbDateTimeEdit::value() const
{
    return dateTime() == kBlank ? QDateTime() : dateTime();
}

void DbDateTimeEdit::show(const QDateTime& value)
{
    setDateTime(value.isValid() ? value : kBlank);
}

void DbDateTimeEdit::setEditorReadOnly(bool readOnly)
{
    screenReadOnly_ = readOnly;
    reload();
}

void DbDateTimeEdit::flush()
{
    if (!pending_)
        return;
    pending_ = false;
    const platform::db::Field* field = link_.field();
    if (!field || isReadOnly())
        return reload();
    const QDateTime typed = value();
    const QVariant stored = link_.value();
    if (stored.isNull() ? !typed.isValid() : stored.toDateTime() == typed)
        return reload();
    link_.write(typed.isValid() ? QVariant(typed) : QVariant());
    reload();
}

void DbDateTimeEdit::reload()
{
    // A rule that changes another field reloads every editor; a value being typed here stays.
    if (pending_ && hasFocus())
        return;
    loading_ = true;
    pending_ = false;
    setReadOnly(screenReadOnly_ || !link_.canModify());
    show(link_.hasRecord() && !link_.field()->IsNull() ? link_.field()->AsDateTime() : QDateTime());
    loading_ = false;
}

void DbDateTimeEdit::keyPressEvent(QKeyEvent* event)
{
    const bool allSelected = lineEdit()->hasSelectedText() && lineEdit()->selectedText() == lineEdit()->text();
    const bool blank = !value().isValid();
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && !isReadOnly() && (allSelected || blank)) {
        show(QDateTime());
        pending_ = true;
        flush();
        return;
    }
    // A blank editor takes the first digit typed as the start of a new value from now on.
    if (blank && !isReadOnly() && !event->text().isEmpty() && event->text().at(0).isDigit()) {
        setDateTime(QDateTime(QDate::currentDate(), QTime(QTime::currentTime().hour(), QTime::currentTime().minute())));
        setSelectedSection(QDateTimeEdit::DaySection);
    }
    QDateTimeEdit::keyPressEvent(event);
}

} // namespace ui
