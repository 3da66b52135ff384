// A check column draws each row's flag as a box, ticked where the row holds the column's checked
// value, whatever values the column writes (1 and 0 here), instead of the value's text.
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridCheckListEditor.h"
#include "platform/ui/GridModel.h"

#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOption>
#include <QAbstractItemDelegate>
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

// A check-list column holds a bit mask, bit n for the n-th caption: its cells show the ticked
// captions (which the find panel searches), and its editor writes the mask of what is ticked.
TEST(GridCheckColumnTest, ACheckListColumnShowsTheTickedCaptionsAndItsEditorWritesTheMask)
{
    ClientDataSet parties;
    parties.AddField("NAME", FieldType::String, 20);
    parties.AddField("TAGS", FieldType::Integer);
    parties.CreateDataSet();
    for (const auto& [name, tags] : {std::pair{"Gulf", QVariant(0b101)}, {"Pearl", QVariant(0)},
                                     {"Dhow", QVariant()}, {"Reef", QVariant(0b1010)}}) {
        parties.Append();
        parties.FieldByName("NAME").SetValue(QString::fromLatin1(name));
        parties.FieldByName("TAGS").SetValue(tags);
        parties.Post();
    }
    const QStringList captions{"Key account", "Export", "Credit hold"};
    ui::DataGrid grid;
    grid.setDataSet(&parties);
    grid.setColumns({{.field = "NAME"}, {.field = "TAGS", .editor = ui::ColumnEditor::CheckList}});
    // The captions are read after the columns are declared, as a screen reads its tags.
    grid.setColumnItems("TAGS", captions);
    const int tags = grid.columnOf("TAGS");
    const auto cell = [&](int row) { return grid.gridModel()->index(row, tags).data(Qt::DisplayRole).toString(); };
    // A bit beyond the captions (Reef's bit 3) names nothing.
    EXPECT_EQ(cell(0), "Key account, Credit hold");
    EXPECT_EQ(cell(1), "");
    EXPECT_EQ(cell(2), "");
    EXPECT_EQ(cell(3), "Export");

    grid.setFindFields({"TAGS"});
    grid.setFindText("credit");
    EXPECT_EQ(grid.shownRowCount(), 1);
    grid.setFindText("");

    // The editor starts from the cell's mask; ticking "Export" and clearing "Key account" writes 6.
    const QModelIndex index = grid.gridModel()->index(0, tags);
    QAbstractItemDelegate* delegate = grid.view()->itemDelegate();
    QWidget* widget = delegate->createEditor(grid.view()->viewport(), QStyleOptionViewItem(), index);
    auto* editor = qobject_cast<ui::GridCheckListEditor*>(widget);
    ASSERT_NE(editor, nullptr);
    delegate->setEditorData(editor, index);
    EXPECT_EQ(editor->mask(), 0b101);
    EXPECT_EQ(editor->currentText(), "Key account, Credit hold");
    editor->toggle(1);
    editor->toggle(0);
    EXPECT_EQ(editor->currentText(), "Export, Credit hold");
    delegate->setModelData(editor, grid.gridModel(), index);
    delete editor;
    parties.First();
    EXPECT_EQ(parties.FieldByName("TAGS").AsInteger(), 0b110);
    EXPECT_EQ(cell(0), "Export, Credit hold");
}

} // namespace
