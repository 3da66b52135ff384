#pragma once
// The date editor that forms and grid cells share, so that one rule holds for both: an empty
// date shows blank and stays empty until a date is typed or picked (opening and leaving the
// editor writes nothing), Delete on the selected text empties it, and a digit typed into a blank
// editor starts from today's date, and "15/03/2025" typed in full lands in day, month and
// year (a separator after a part that moved on by itself does not skip the next). What the user types is only a pending date: the owner reads it when
// the editor is left or a date is picked, so that a rule on the field judges the finished date,
// not each day, month and year along the way.
#include "platform/db/FieldTypes.h"

#include <QDateEdit>

namespace ui {

class DateEditor : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEditor(QWidget* parent = nullptr);

    // An invalid date shows blank.
    void setValue(const QDate& date);
    // Invalid while blank.
    QDate value() const;
    bool isBlank() const { return date() == minimumDate(); }
    void clearValue() { setValue(QDate()); }
    // The date as a field of this type stores it: a date, a date at midnight, or null.
    static QVariant fieldValue(const QDate& date, platform::db::FieldType type);

signals:
    // A date was chosen in the calendar or the text was emptied with Delete: the owner writes
    // it at once, as the user has finished.
    void valueChosen();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The last digit filled its part and moved on to the next: the separator the user types
    // next only confirms that move.
    bool movedOn_ = false;
};

} // namespace ui
