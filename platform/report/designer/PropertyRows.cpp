// The properties the panel offers, by the keys of the template format, with the defaults the
// engine takes for keys a file leaves out.
#include "platform/report/designer/PropertyPanel.h"

namespace report::designer {

namespace {

// Components with the text layout rows: alignment, word wrap, stretch and link. The strings in
// these lists are compared with a component's "type" value, so a misspelt one silently hides the
// row.
const QStringList kText{"label", "dbText", "memo", "variable", "systemVariable"};
// The types of kText plus barcode and crosstab, which take a font but none of the text layout
// rows.
const QStringList kFont{"label", "dbText", "memo", "variable", "systemVariable", "barcode", "crosstab"};
// Components that can name a pipeline of their own. The crosstab is in this list but not in that
// of the "field" row, since it has three field rows instead: row, column and value.
const QStringList kData{"dbText", "memo", "variable", "image", "barcode", "qrCode", "crosstab"};
// Components with the single "color" key. A shape is absent because it has separate pen and fill
// colours.
const QStringList kColoured{"label", "dbText", "memo", "variable", "systemVariable", "line", "barcode", "qrCode"};

} // namespace

// The order of the rows is the order of the form. Each key must occur once in the table, because
// an edit finds its row again by key and takes the first match. A row with empty types is offered
// for all components, and a selection of several gets the rows that fit them all: a line and a
// shape share "penWidth", but not "style" or "penColor".
const std::vector<PropertyRow>& componentProperties()
{
    // Built on the first call and kept until the program ends. The panel takes begin() and end()
    // from two separate calls, which works only because both return the same vector.
    static const std::vector<PropertyRow> rows{
        {"name", "Name", PropertyEditor::Text, {}, {}},
        {"tag", "Tag", PropertyEditor::Integer, {}, {}},
        {"text", "Text", PropertyEditor::Text, {}, {"label", "memo", "barcode", "qrCode"}},
        {"rich", "Rich Text", PropertyEditor::Flag, {}, {"memo"}},
        {"pipeline", "Pipeline", PropertyEditor::Text, {}, kData},
        {"field", "Data Field", PropertyEditor::Field, {}, {"dbText", "memo", "variable", "image", "barcode", "qrCode"}},
        {"image", "Picture", PropertyEditor::Picture, {}, {"image"}},
        {"keepAspect", "Keep Aspect", PropertyEditor::Flag, {}, {"image"}, true},
        {"value", "System Value", PropertyEditor::Choice,
         {"pageNo", "pageCount", "pageNoOfCount", "printDate", "printTime", "printDateTime"}, {"systemVariable"}},
        {"aggregate", "Aggregate", PropertyEditor::Choice, {"sum", "value", "count", "min", "max", "average"}, {"variable", "crosstab"}},
        {"reset", "Reset", PropertyEditor::Choice, {"report", "group", "page"}, {"variable"}},
        {"resetGroup", "Reset Group", PropertyEditor::Group, {}, {"variable"}},
        {"rowField", "Row Field", PropertyEditor::Field, {}, {"crosstab"}},
        {"columnField", "Column Field", PropertyEditor::Field, {}, {"crosstab"}},
        {"valueField", "Value Field", PropertyEditor::Field, {}, {"crosstab"}},
        {"cornerCaption", "Corner Caption", PropertyEditor::Text, {}, {"crosstab"}},
        {"rowCaption", "Row Caption", PropertyEditor::Text, {}, {"crosstab"}},
        {"columnCaption", "Column Caption", PropertyEditor::Text, {}, {"crosstab"}},
        {"totalCaption", "Total Caption", PropertyEditor::Text, {}, {"crosstab"}, QStringLiteral("Total")},
        {"rowTotals", "Row Totals", PropertyEditor::Flag, {}, {"crosstab"}, true},
        {"columnTotals", "Column Totals", PropertyEditor::Flag, {}, {"crosstab"}, true},
        {"rowHeaderWidth", "Row Header Width", PropertyEditor::Number, {}, {"crosstab"}, 30},
        {"cellWidth", "Cell Width", PropertyEditor::Number, {}, {"crosstab"}, 22},
        {"cellHeight", "Cell Height", PropertyEditor::Number, {}, {"crosstab"}, 5},
        {"displayFormat", "Display Format", PropertyEditor::Text, {}, {"dbText", "variable", "systemVariable", "crosstab"}},
        {"mode", "Sub-report Mode", PropertyEditor::Choice, {"child", "section"}, {"subReport"}},
        {"drillDown", "Drill-down Component", PropertyEditor::Sibling, {}, {"subReport"}},
        {"expanded", "Drill-down Expanded", PropertyEditor::Flag, {}, {"subReport"}, false},
        {"resetPageNo", "Reset Page Numbers", PropertyEditor::Flag, {}, {"subReport"}, false},
        {"left", "Left", PropertyEditor::Number, {}, {}},
        {"top", "Top", PropertyEditor::Number, {}, {}},
        {"width", "Width", PropertyEditor::Number, {}, {}},
        {"height", "Height", PropertyEditor::Number, {}, {}},
        {"font/family", "Font", PropertyEditor::Text, {}, kFont},
        {"font/size", "Font Size", PropertyEditor::Number, {}, kFont, 10},
        {"font/bold", "Bold", PropertyEditor::Flag, {}, kFont},
        {"font/italic", "Italic", PropertyEditor::Flag, {}, kFont},
        {"font/underline", "Underline", PropertyEditor::Flag, {}, kFont},
        {"align/h", "Alignment", PropertyEditor::Choice, {"left", "center", "right", "justify"}, kText},
        {"align/v", "Vertical Alignment", PropertyEditor::Choice, {"top", "center", "bottom"}, kText},
        {"color", "Colour", PropertyEditor::Colour, {}, kColoured},
        {"background", "Background", PropertyEditor::Colour, {}, {"label", "dbText", "memo", "variable", "systemVariable", "region"}},
        {"frame", "Border", PropertyEditor::Flag, {}, {"label", "dbText", "memo", "variable", "systemVariable", "region"}},
        {"wordWrap", "Word Wrap", PropertyEditor::Flag, {}, kText},
        {"stretch", "Stretch", PropertyEditor::Flag, {}, kText},
        {"link", "Link", PropertyEditor::Text, {}, kText},
        {"visible", "Visible", PropertyEditor::Flag, {}, {}, true},
        {"printOn", "Print On", PropertyEditor::Choice, {"everyPage", "lastPage", "notLastPage"}, {}},
        {"position", "Line Position", PropertyEditor::Choice, {"top", "bottom", "left", "right", "diagonal"}, {"line"}},
        {"style", "Line Style", PropertyEditor::Choice, {"solid", "dash", "dot", "dashDot"}, {"line"}},
        {"penWidth", "Pen Width", PropertyEditor::Number, {}, {"line", "shape"}, 0.25},
        {"penColor", "Pen Colour", PropertyEditor::Colour, {}, {"shape"}},
        {"fillColor", "Fill Colour", PropertyEditor::Colour, {}, {"shape"}},
        {"shape", "Shape", PropertyEditor::Choice, {"rectangle", "roundedRectangle", "ellipse"}, {"shape"}},
        {"symbology", "Symbology", PropertyEditor::Choice,
         {"code128", "code39", "ean13", "upcA", "itf14", "pdf417", "dataMatrix"}, {"barcode"}},
        {"showText", "Show Text", PropertyEditor::Flag, {}, {"barcode"}, true},
        {"errorLevel", "Error Level", PropertyEditor::Choice, {"M", "L", "Q", "H"}, {"qrCode"}},
        {"quietZone", "Quiet Zone", PropertyEditor::Integer, {}, {"qrCode"}, 2},
    };
    // The last column is needed only where the default differs from the editor's own: false, 0,
    // the first choice, an empty text or no picture. So "keepAspect" says true, and an image
    // without the key shows a ticked box. For choices the order matters: "errorLevel" starts with
    // "M", so a QR code without the key shows M, and moving "L" to the front would change what
    // such files appear to have.
    return rows;
}

// Types in this table are band ids, so the two first and last page rows show up for "pageHeader"
// and "pageFooter" only. Their default is true: a page header without the keys shows both boxes
// ticked, and unticking one writes false.
const std::vector<PropertyRow>& bandProperties()
{
    static const std::vector<PropertyRow> rows{
        {"height", "Height", PropertyEditor::Number, {}, {}},
        {"visible", "Visible", PropertyEditor::Flag, {}, {}, true},
        {"printOnFirstPage", "Print On First Page", PropertyEditor::Flag, {}, {"pageHeader", "pageFooter"}, true},
        {"printOnLastPage", "Print On Last Page", PropertyEditor::Flag, {}, {"pageHeader", "pageFooter"}, true},
    };
    return rows;
}

// The panel passes this table on whole, without looking at the types, so a type entered here would
// have no effect. The field row offers the fields of the layout's pipeline, as a group has no
// pipeline key here.
const std::vector<PropertyRow>& groupProperties()
{
    // The false and 0 written out here equal the editors' own defaults, so they state the format's
    // default without changing what is shown.
    static const std::vector<PropertyRow> rows{
        {"name", "Group Name", PropertyEditor::Text, {}, {}},
        {"field", "Group Field", PropertyEditor::Field, {}, {}},
        {"keepTogether", "Keep Together", PropertyEditor::Flag, {}, {}, false},
        {"startNewPage", "Start New Page", PropertyEditor::Flag, {}, {}, false},
        {"newPageThreshold", "New Page Threshold", PropertyEditor::Number, {}, {}, 0},
        {"reprintHeaderOnNewPage", "Reprint Header On New Page", PropertyEditor::Flag, {}, {}, false},
        {"resetPageNo", "Reset Page Numbers", PropertyEditor::Flag, {}, {}, false},
    };
    return rows;
}

// Keys with "/" reach into the nested page object: "page/margins/left" is "left" in "margins" in
// "page". Types here are names of papers, and they must be spelt as in the choices of
// "page/paper".
const std::vector<PropertyRow>& layoutProperties()
{
    // "A4" has to stay first among the papers, because the panel assumes it when a file names
    // none. Width and height have no default of their own and would read as 0; switching to
    // "Custom" fills them from the paper before it. A margin left out shows as 10.
    static const std::vector<PropertyRow> rows{
        {"name", "Report Name", PropertyEditor::Text, {}, {}},
        {"pipeline", "Report Pipeline", PropertyEditor::Field, {}, {}},
        {"columnHeaderOnEveryPage", "Column Header On Every Page", PropertyEditor::Flag, {}, {}, true},
        {"page/paper", "Paper", PropertyEditor::Choice, {"A4", "A3", "A5", "Letter", "Legal", "Custom"}, {}},
        {"page/orientation", "Orientation", PropertyEditor::Choice, {"portrait", "landscape"}, {}},
        {"page/width", "Paper Width", PropertyEditor::Number, {}, {"Custom"}},
        {"page/height", "Paper Height", PropertyEditor::Number, {}, {"Custom"}},
        {"page/margins/left", "Left Margin", PropertyEditor::Number, {}, {}, 10},
        {"page/margins/top", "Top Margin", PropertyEditor::Number, {}, {}, 10},
        {"page/margins/right", "Right Margin", PropertyEditor::Number, {}, {}, 10},
        {"page/margins/bottom", "Bottom Margin", PropertyEditor::Number, {}, {}, 10},
    };
    return rows;
}

} // namespace report::designer
