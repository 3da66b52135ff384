#pragma once
// The holiday editor of the calendar: the locations and their holidays, each shown or hidden by
// its check box; locations and holidays added or removed. "OK" hands the edited set back.
#include "accounts/core/Holidays.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

class THolidayEditorForm : public QDialog
{
    Q_OBJECT
public:
    explicit THolidayEditorForm(HolidaySet holidays, QWidget* parent = nullptr);

    QTreeWidget* tvHolidays;  // locations, each with its holidays
    QPushButton *btnAddLocation, *btnAddHoliday, *btnDelete, *btnOK, *btnCancel;

    // The set as edited, the check boxes read.
    HolidaySet holidays() const;
    // Adds a location or, to the location of the current item, a holiday.
    void addLocation(const QString& name);
    void addHoliday(const QString& name, const QDate& date);
    void btnAddLocationClick();
    void btnAddHolidayClick();
    void btnDeleteClick();

private:
    void fill();

    HolidaySet holidays_;
};
