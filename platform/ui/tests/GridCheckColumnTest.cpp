// A check column draws each row's flag as a box, ticked where the row holds the column's checked
// value, whatever values the column writes (1 and 0 here), instead of the value's text.
#include "platform/ui/DataGrid.h"

#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

using platform::db::ClientDataSet;
using platform::db::FieldType;

// Notes the state of every check box drawn.
class CheckRecorder : public QProxyStyle
{
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_IndicatorCheckBox)
            ticks.push_back(option->state.testFlag(State_On));
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    mutable std::vector<bool> ticks;
};

TEST(GridCheckColumnTest, EachRowsFlagIsDrawnAsABoxTickedForTheCheckedValue)
{
    ClientDataSet days;
    days.AddField("DAYNAME", FieldType::String, 10);
    days.AddField("WORKINGDAY", FieldType::Integer);
    days.CreateDataSet();
    for (const auto& [name, working] : {std::pair{"Sunday", 0}, {"Monday", 1}, {"Tuesday", 1}}) {
        days.Append();
        days.FieldByName("DAYNAME").SetValue(QString::fromLatin1(name));
        days.FieldByName("WORKINGDAY").SetValue(working);
        days.Post();
    }
    ui::DataGrid grid;
    grid.setDataSet(&days);
    grid.setColumns({{.field = "DAYNAME"},
                     {.field = "WORKINGDAY", .editor = ui::ColumnEditor::Check, .checkedValue = 1, .uncheckedValue = 0}});
    grid.resize(400, 200);
    auto* recorder = new CheckRecorder;
    grid.view()->setStyle(recorder);
    grid.view()->viewport()->grab();
    EXPECT_EQ(recorder->ticks, (std::vector<bool>{false, true, true}));
}

} // namespace
