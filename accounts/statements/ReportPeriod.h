#pragma once
// The date range of the tax screens: "For" one period of the open year or "Upto" its end from the
// start of the working range, a lookup of the year's periods ("mmmm yyyy") and the From and To
// editors. "For" and "Upto" exclude each other.
#include <QDate>
#include <QGroupBox>
#include <QSqlDatabase>

#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;

// The working date clamped into the working range: its end when after it, its start when before.
QDate ClampedWorkDate(const QDate& workDate, const QDate& rangeStart, const QDate& rangeEnd);

struct ReportPeriodRow {
    QDate start;
    QDate end;
};

class ReportPeriodBox : public QGroupBox
{
    Q_OBJECT
public:
    // followsLookup: choosing a period sets the dates (the tax report); otherwise dates change
    // only through the check boxes.
    ReportPeriodBox(const QDate& rangeStart, const QDate& rangeEnd, const QDate& workDate, bool followsLookup,
                    QWidget* parent = nullptr);

    // The open year's periods, in order.
    void LoadPeriods(const QSqlDatabase& db, int finYrCode);
    // Shows the period starting on the first day of today's month; when none, the last period if
    // that day is on or after the range start, else the first.
    void SelectCurrentMonth(const QDate& today);
    void SelectPeriod(int index);

    QCheckBox* chkFor;
    QCheckBox* chkUpto;
    QComboBox* cxLkpPeriod;
    QDateEdit* deFrom;
    QDateEdit* deTo;

    void chkForClick();
    void chkUptoClick();

signals:
    void datesChanged();

private:
    void periodChosen();
    const ReportPeriodRow* chosen() const;

    QDate rangeStart_;
    QDate rangeEnd_;
    QDate workDate_;
    bool followsLookup_;
    std::vector<ReportPeriodRow> periods_;
};
