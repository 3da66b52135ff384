/*
 * Keeps a From and To date in step with two exclusive check boxes and a list of the year's
 * periods. The list and periods_ are filled together and share one index, which is how a choice is
 * turned back into dates. The box reacts to signals that Qt raises for user actions only, so code
 * that changes the selection has to apply the dates itself, as SelectPeriod does. Changes to
 * either editor are passed on as datesChanged.
 */
#include "accounts/statements/ReportPeriod.h"

#include "accounts/statements/StatementScreens.h"
#include "platform/db/Query.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

// A working date after the range gives the range's end, one before it gives the start, and one on
// either boundary is returned unchanged.
QDate ClampedWorkDate(const QDate& workDate, const QDate& rangeStart, const QDate& rangeEnd)
{
    if (workDate > rangeEnd)
        return rangeEnd;
    if (workDate < rangeStart)
        return rangeStart;
    return workDate;
}

ReportPeriodBox::ReportPeriodBox(const QDate& rangeStart, const QDate& rangeEnd, const QDate& workDate,
                                 bool followsLookup, QWidget* parent)
    : QGroupBox(QStringLiteral("Period"), parent),
      rangeStart_(rangeStart),
      rangeEnd_(rangeEnd),
      workDate_(workDate),
      followsLookup_(followsLookup)
{
    chkFor = new QCheckBox(QStringLiteral("For"), this);
    chkUpto = new QCheckBox(QStringLiteral("Upto"), this);
    chkUpto->setChecked(true);
    cxLkpPeriod = new QComboBox(this);
    deFrom = new QDateEdit(this);
    deTo = new QDateEdit(this);
    for (QDateEdit* date : {deFrom, deTo})
        date->setCalendarPopup(true);
    // Both editors start on the clamped working date. They are set before the signals are
    // connected, so construction raises no datesChanged.
    deTo->setDate(ClampedWorkDate(workDate_, rangeStart_, rangeEnd_));
    deFrom->setDate(deTo->date());
    auto* grid = new QGridLayout(this);
    grid->addWidget(chkFor, 0, 0);
    grid->addWidget(chkUpto, 0, 1);
    grid->addWidget(cxLkpPeriod, 0, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("From"), this), 1, 0);
    grid->addWidget(deFrom, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("To"), this), 1, 2);
    grid->addWidget(deTo, 1, 3);
    // clicked is not raised by setChecked, so when one handler clears the other box, that box's
    // handler does not run and overwrite the dates.
    connect(chkFor, &QCheckBox::clicked, this, &ReportPeriodBox::chkForClick);
    connect(chkUpto, &QCheckBox::clicked, this, &ReportPeriodBox::chkUptoClick);
    connect(cxLkpPeriod, &QComboBox::activated, this, &ReportPeriodBox::periodChosen);
    connect(deFrom, &QDateEdit::dateChanged, this, &ReportPeriodBox::datesChanged);
    connect(deTo, &QDateEdit::dateChanged, this, &ReportPeriodBox::datesChanged);
}

void ReportPeriodBox::LoadPeriods(const QSqlDatabase& db, int finYrCode)
{
    // Cleared together with the list so that the indexes keep matching. Qt selects the first item
    // added to an empty combo box, but without raising activated, so loading leaves the dates
    // alone.
    periods_.clear();
    cxLkpPeriod->clear();
    for (QSqlQuery q = platform::db::execute(db,
                                             QStringLiteral("SELECT CAST(START_DATE AS DATE), CAST(END_DATE AS DATE) "
                                                            "FROM PERIODS WHERE FIN_YR_CODE = ? ORDER BY PERIOD"),
                                             {finYrCode});
         q.next();) {
        periods_.push_back({q.value(0).toDate(), q.value(1).toDate()});
        cxLkpPeriod->addItem(periods_.back().start.toString(QStringLiteral("MMMM yyyy")));
    }
}

void ReportPeriodBox::SelectCurrentMonth(const QDate& today)
{
    std::vector<QDate> starts;
    for (const ReportPeriodRow& p : periods_)
        starts.push_back(p.start);
    // A negative index means there is nothing to select, and the current choice stays.
    if (const int index = statement_screens::CurrentMonthPeriod(starts, today, rangeStart_); index >= 0)
        SelectPeriod(index);
}

void ReportPeriodBox::SelectPeriod(int index)
{
    cxLkpPeriod->setCurrentIndex(index);
    // setCurrentIndex does not raise activated, so the dates are applied here by hand.
    if (followsLookup_)
        periodChosen();
}

// Null when nothing is selected. The pointer leads into periods_ and is valid only until the next
// LoadPeriods.
const ReportPeriodRow* ReportPeriodBox::chosen() const
{
    const int index = cxLkpPeriod->currentIndex();
    return index >= 0 && size_t(index) < periods_.size() ? &periods_[size_t(index)] : nullptr;
}

void ReportPeriodBox::periodChosen()
{
    if (!followsLookup_)
        return;
    if (const ReportPeriodRow* p = chosen()) {
        // With the third period chosen, "Upto" runs from the range's start to that period's end;
        // otherwise From is the period's own start. Each editor that changes raises datesChanged
        // by itself, so a listener can see the new From beside the old To.
        deFrom->setDate(chkUpto->isChecked() ? rangeStart_ : p->start);
        deTo->setDate(p->end);
    }
}

void ReportPeriodBox::chkForClick()
{
    if (chkFor->isChecked()) {
        const QSignalBlocker quiet(chkUpto);
        chkUpto->setChecked(false);
        if (const ReportPeriodRow* p = chosen()) {
            deFrom->setDate(p->start);
            deTo->setDate(p->end);
        }
    } else {
        // Unticking goes back to the range's start up to the clamped working date, whichever
        // period is selected.
        deFrom->setDate(rangeStart_);
        deTo->setDate(ClampedWorkDate(workDate_, rangeStart_, rangeEnd_));
    }
}

void ReportPeriodBox::chkUptoClick()
{
    if (chkUpto->isChecked()) {
        const QSignalBlocker quiet(chkFor);
        chkFor->setChecked(false);
        // Only From moves. Coming from "For" on the fifth period, To stays at that period's end
        // and the range now covers everything up to it.
        deFrom->setDate(rangeStart_);
    } else {
        deFrom->setDate(rangeStart_);
        deTo->setDate(ClampedWorkDate(workDate_, rangeStart_, rangeEnd_));
    }
}
