// The date range of the tax screens: the working date kept inside the year's range, and "For"
// and "Upto" over the year's periods.
#include "AccountsFixture.h"

#include "accounts/statements/ReportPeriod.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>

namespace {

const QDate YearStart(2024, 1, 1);
const QDate YearEnd(2024, 12, 31);

TEST(ReportPeriod, TheWorkingDateIsKeptInsideTheRange)
{
    struct Case {
        QDate work;
        QDate to;
    };
    for (const Case& c : std::vector<Case>{{{2025, 2, 3}, YearEnd}, {{2023, 12, 31}, YearStart}, {{2024, 6, 15}, {2024, 6, 15}}}) {
        SCOPED_TRACE(c.work.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(ClampedWorkDate(c.work, YearStart, YearEnd), c.to);
    }
}

class ReportPeriodBoxTest : public AccountsFixture
{
};

TEST_F(ReportPeriodBoxTest, ForAndUptoExcludeEachOtherAndSetTheDates)
{
    openCompany();
    ReportPeriodBox box(YearStart, YearEnd, QDate(2024, 6, 15), true);
    box.LoadPeriods(db(), 2);
    ASSERT_EQ(box.cxLkpPeriod->count(), 12);
    EXPECT_EQ(box.cxLkpPeriod->itemText(2), "March 2024");
    box.SelectCurrentMonth(QDate(2024, 3, 20));
    EXPECT_EQ(box.cxLkpPeriod->currentIndex(), 2);
    EXPECT_EQ(box.deFrom->date(), YearStart) << "Upto is ticked at the start";
    EXPECT_EQ(box.deTo->date(), QDate(2024, 3, 31));

    box.chkFor->click();
    EXPECT_FALSE(box.chkUpto->isChecked());
    EXPECT_EQ(box.deFrom->date(), QDate(2024, 3, 1));
    EXPECT_EQ(box.deTo->date(), QDate(2024, 3, 31));
    box.chkFor->click();  // unticked: the working range up to the working date
    EXPECT_EQ(box.deFrom->date(), YearStart);
    EXPECT_EQ(box.deTo->date(), QDate(2024, 6, 15));
    box.chkUpto->click();
    EXPECT_TRUE(box.chkUpto->isChecked());
    EXPECT_FALSE(box.chkFor->isChecked());
    EXPECT_EQ(box.deFrom->date(), YearStart);

    // A month outside the year: the last period when it lies after the range start, else the first.
    box.SelectCurrentMonth(QDate(2026, 1, 5));
    EXPECT_EQ(box.cxLkpPeriod->currentIndex(), 11);
    box.SelectCurrentMonth(QDate(2022, 1, 5));
    EXPECT_EQ(box.cxLkpPeriod->currentIndex(), 0);
}

} // namespace
