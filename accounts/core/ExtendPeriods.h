#pragma once
// TExtendPeriodsForm ("Extend Period"): asks up to which month the last financial year runs.
#include <QDate>
#include <QDialog>

class QComboBox;
class QPushButton;
class QSpinBox;

class TExtendPeriodsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TExtendPeriodsForm(QWidget* parent = nullptr);

    QComboBox* cbMonth;  // "Up to Month"
    QSpinBox* seYear;    // "Up to Year"
    QPushButton* btnOk;
    QPushButton* btnCancel;

    void btnOkClick();

    QDate earliest;    // first day of the month of the year's latest voucher (or of its start)
    bool accepted = false;
};

// Asks for the new end of the year, preset to the current end. True with the month and year
// chosen when it is not before the month of the latest voucher and the user confirms; false with
// month and year 0 otherwise.
bool AskExtendPeriod(int& endMonth, int& endYear, const QDate& latestVoucher);
