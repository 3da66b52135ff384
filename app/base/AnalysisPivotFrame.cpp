/*
 * Runs an analysis screen: a date range and a row of buttons above tabs that each show a pivot
 * grid or a chart. Pages are added first, each over a dataset the caller owns; Execute then loads
 * the rows, redraws every page and expands the current pivot. The buttons find their page by the
 * current tab's number, so the page list and the tabs must stay in the same order. Footer, width
 * and paper settings are shared by all pages, while the print title and the place of the layout
 * belong to each page. Layouts are read when RestoreLayouts is called and written when the frame
 * is destroyed.
 */
#include "app/base/AnalysisPivotFrame.h"

#include "app/base/PrintPreviewForm.h"
#include "app/shared/BrowserAccess.h"
#include "app/shared/BrowserFiles.h"
#include "app/shared/FileProcs.h"
#include "app/shared/Globals.h"
#include "app/shared/InstallationSettings.h"
#include "app/shared/RegistrySettings.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/GridExport.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PivotChart.h"
#include "platform/ui/PivotGrid.h"
#include "platform/ui/PivotPrintDialogs.h"
#include "platform/ui/PivotReport.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// These two captions are also the button's state: cxBtnExpandClick compares the button's text with
// kExpand to decide what to do. The text must therefore change only through SetExpanded.
constexpr const char* kExpand = "Expand";
constexpr const char* kCollapse = "Collapse";

// "Excel File|*.xlsx|Text File|*.txt" as the dialog's filters, and the format of each.
struct ExportChoice {
    // Runs in step with formats: the filter at position 1 is written in the format at position 1.
    QStringList filters;
    std::vector<ui::ExportFormat> formats;
};

// Takes the parts two at a time. "Excel File|*.xlsx|Text File|*.txt" gives the filters "Excel File
// (*.xlsx)" and "Text File (*.txt)" with the formats Xlsx and Text. The export click later finds
// the format by the position of the filter the user picked.
ExportChoice exportChoice(const QString& filter)
{
    ExportChoice choice;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // The test on i + 1 drops a description left without a mask, so a filter with no bar in it
    // gives no choices at all; the export click allows for that.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString mask = parts[i + 1];
        // The suffix is what follows the last dot, so "*.xlsx" gives "xlsx". A mask with any other
        // ending than those tested below stays with Xlsx.
        const QString suffix = QFileInfo(mask).suffix().toLower();
        ui::ExportFormat format = ui::ExportFormat::Xlsx;
        if (suffix == u"txt")
            format = ui::ExportFormat::Text;
        else if (suffix == u"html" || suffix == u"htm")
            format = ui::ExportFormat::Html;
        else if (suffix == u"xml")
            format = ui::ExportFormat::Xml;
        choice.filters << parts[i] + QStringLiteral(" (") + mask + QLatin1Char(')');
        choice.formats.push_back(format);
    }
    return choice;
}

// The date format is read when the editor is made, so a later change of gvDateFormat does not
// reach a frame that already exists.
QDateEdit* dateEditor(QWidget* parent)
{
    auto* editor = new QDateEdit(parent);
    editor->setCalendarPopup(true);
    editor->setDisplayFormat(QtDateFormat(gvDateFormat));
    return editor;
}

} // namespace

namespace {

// Uses one text as both name and caption. The name is what tells the fields apart when year,
// quarter and month are all taken from the same date column.
ui::PivotField dateField(const QString& field, const char* name, ui::PivotInterval interval, ui::PivotArea area)
{
    return {.fieldName = field, .name = QLatin1String(name), .caption = QLatin1String(name), .area = area, .interval = interval};
}

} // namespace

ui::PivotField PivotYear(const QString& field, ui::PivotArea area)
{
    return dateField(field, "Year", ui::PivotInterval::Year, area);
}

ui::PivotField PivotQuarter(const QString& field, ui::PivotArea area)
{
    return dateField(field, "Quarter", ui::PivotInterval::Quarter, area);
}

ui::PivotField PivotMonth(const QString& field, ui::PivotArea area)
{
    return dateField(field, "Month", ui::PivotInterval::Month, area);
}

// The area is fixed to Data, so the caller chooses only the column, its caption and the number
// format.
ui::PivotField PivotAmount(const QString& field, const QString& caption, const QString& format)
{
    return {.fieldName = field, .caption = caption, .area = ui::PivotArea::Data, .displayFormat = format};
}

// Opens the rows for a date range on the accounts connection. The SQL has to carry the parameters
// fromdate and todate; whatever else it needs comes in through more, keyed by parameter name.
// Closing first lets the same dataset be used again for each load.
void OpenRangeRows(platform::db::ClientDataSet& rows, const QString& sql, const QDate& from, const QDate& to,
                   const QVariantMap& more, const QString& amountFormat)
{
    rows.Close();
    rows.SetConnection(AccountsConnection());
    rows.SetReadOnly(true);
    rows.SetCommandText(sql);
    rows.SetParam(QStringLiteral("fromdate"), from);
    rows.SetParam(QStringLiteral("todate"), to);
    for (auto p = more.begin(); p != more.end(); ++p)
        rows.SetParam(p.key(), p.value());
    rows.Open();
    // Runs after Open, when the fields of the result are there to be formatted. Only Float columns
    // get the amount format; integer and text columns are left as they are.
    for (int i = 0; i < rows.FieldCount(); ++i)
        if (rows.Fields(i).DataType() == platform::db::FieldType::Float)
            rows.Fields(i).SetDisplayFormat(amountFormat);
}

// One tab of the frame. A pivot page has pivot set and chart and groups null; a chart page is the
// other way round, and the methods tell the two apart by these pointers. The widgets belong to
// their Qt parents, not to this struct.
struct TAnalysisPivotFrame::Page {
    QWidget* widget = nullptr;
    // Belongs to the caller and is read again at every refresh, so it must live as long as the
    // page is in use.
    platform::db::ClientDataSet* rows = nullptr;
    ui::PivotGrid* pivot = nullptr;
    ui::PivotChart* chart = nullptr;
    QComboBox* groups = nullptr;
    // In the same order as the entries of the groups box, whose current index picks the field to
    // draw.
    std::vector<ui::PivotField> groupFields;
    std::vector<ui::PivotField> seriesFields;
    ui::PivotTable chartTable;
    // A null string means the page has no title of its own and prints under the caption in
    // capitals. An empty string that is not null means that no title is printed.
    QString printTitle;
    bool printable = true;
    QString layoutFile;       // an INI file, or empty for the per-user settings
    QString layoutSection;    // empty: no layout kept
};

TAnalysisPivotFrame::TAnalysisPivotFrame(const QString& caption, const QString& loadCaption, QWidget* parent)
    : QWidget(parent), caption_(caption),
      exportFilter_(QStringLiteral("Excel File|*.xlsx|Text File|*.txt|HTML|*.html|XML|*.xml"))
{
    // Without a caption the window title is left alone, and caption() falls back to it, so a title
    // set later is still picked up.
    if (!caption.isEmpty())
        setWindowTitle(caption);
    exportName_ = caption;
    cxDtFrom = dateEditor(this);
    cxDtTo = dateEditor(this);
    cxBtnExecute = new QPushButton(loadCaption, this);
    cxBtnExpand = new QPushButton(QLatin1String(kExpand), this);
    cxBtnExport = new QPushButton(QStringLiteral("Export"), this);
    cxBtnPrint = new QPushButton(QStringLiteral("&Print"), this);
    cxBtnClose = new QPushButton(QStringLiteral("Close"), this);
    cxBtnDesigner = new QPushButton(QStringLiteral("Designer"), this);
    cxBtnPageSetup = new QPushButton(QStringLiteral("Page Setup"), this);
    // These two stay hidden until OfferPrintDesign is called for a screen that lets the user
    // change the print design.
    cxBtnDesigner->hide();
    cxBtnPageSetup->hide();
    // An empty holder for a screen's own choices, placed beside the dates. Without margins it adds
    // no gap of its own when nothing is put in it.
    criteria = new QWidget(this);
    auto* criteriaLayout = new QHBoxLayout(criteria);
    criteriaLayout->setContentsMargins(0, 0, 0, 0);
    cxPageControl1 = new QTabWidget(this);

    // The range and a screen's choices above, the buttons under them: narrow enough to fit
    // beside the side menu.
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("From"), this));
    top->addWidget(cxDtFrom);
    top->addWidget(new QLabel(QStringLiteral("To"), this));
    top->addWidget(cxDtTo);
    top->addWidget(criteria);
    top->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cxBtnExecute, cxBtnExpand, cxBtnExport, cxBtnPrint, cxBtnDesigner, cxBtnPageSetup, cxBtnClose})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(cxPageControl1, 1);

    connect(cxBtnExecute, &QPushButton::clicked, this, &TAnalysisPivotFrame::cxBtnExecuteClick);
    connect(cxBtnExpand, &QPushButton::clicked, this, &TAnalysisPivotFrame::cxBtnExpandClick);
    connect(cxBtnExport, &QPushButton::clicked, this, &TAnalysisPivotFrame::cxBtnExportClick);
    connect(cxBtnPrint, &QPushButton::clicked, this, &TAnalysisPivotFrame::cxBtnPrintClick);
    connect(cxBtnDesigner, &QPushButton::clicked, this, [this] { ui::Guarded([this] { cxBtnDesignerClick(); }); });
    connect(cxBtnPageSetup, &QPushButton::clicked, this, [this] { ui::Guarded([this] { cxBtnPageSetupClick(); }); });
    // Closing does not in itself write the layouts; the destructor does.
    connect(cxBtnClose, &QPushButton::clicked, this, &QWidget::close);
}

// The layouts are stored here because the pages and their child widgets still exist while this
// body runs; they are destroyed only after it.
TAnalysisPivotFrame::~TAnalysisPivotFrame()
{
    StoreLayouts();
}

QString TAnalysisPivotFrame::caption() const
{
    return caption_.isEmpty() ? windowTitle() : caption_;
}

// Uses at(), so a wrong index throws instead of reading past the list; a negative one turns into a
// huge number and throws too. The setters that take an index rely on this, so a page must be added
// before it is configured.
TAnalysisPivotFrame::Page& TAnalysisPivotFrame::page(int index) const
{
    return *pages_.at(size_t(index));
}

// Gives null both for an index out of range and for a chart page, so callers need only one test.
// With no tabs the current index is -1, which ends here as null.
ui::PivotGrid* TAnalysisPivotFrame::PivotOfPage(int index) const
{
    return index >= 0 && index < int(pages_.size()) ? page(index).pivot : nullptr;
}

ui::PivotChart* TAnalysisPivotFrame::ChartOfPage(int index) const
{
    return index >= 0 && index < int(pages_.size()) ? page(index).chart : nullptr;
}

QComboBox* TAnalysisPivotFrame::ChartGroups(int index) const
{
    return index >= 0 && index < int(pages_.size()) ? page(index).groups : nullptr;
}

// Adds the tab and the page record together. The pivot is given its dataset and fields here, but
// it is refreshed from the rows only by RefreshPage.
ui::PivotGrid* TAnalysisPivotFrame::AddPivotPage(const QString& caption, platform::db::ClientDataSet& rows,
                                                 std::vector<ui::PivotField> fields)
{
    auto p = std::make_unique<Page>();
    p->widget = new QWidget(cxPageControl1);
    p->rows = &rows;
    p->pivot = new ui::PivotGrid(p->widget);
    p->pivot->setDataSet(rows);
    p->pivot->table().setFields(std::move(fields));
    auto* layout = new QVBoxLayout(p->widget);
    layout->addWidget(p->pivot);
    cxPageControl1->addTab(p->widget, caption);
    pages_.push_back(std::move(p));
    return pages_.back()->pivot;
}

// Groups are the fields the user can choose between in the box, one at a time; series are the
// values drawn for the chosen group, all of them together.
ui::PivotChart* TAnalysisPivotFrame::AddChartPage(const QString& caption, platform::db::ClientDataSet& rows,
                                                  std::vector<ui::PivotField> groups, std::vector<ui::PivotField> series,
                                                  ui::PivotChartKind kind)
{
    auto p = std::make_unique<Page>();
    p->widget = new QWidget(cxPageControl1);
    p->rows = &rows;
    p->groups = new QComboBox(p->widget);
    // Filled before groups is moved from below. Each entry carries the field's id as its data,
    // which is what the stored layout keeps.
    for (const ui::PivotField& g : groups)
        p->groups->addItem(g.shownCaption(), g.id());
    p->groupFields = std::move(groups);
    p->seriesFields = std::move(series);
    p->chart = new ui::PivotChart(p->widget);
    p->chart->setKind(kind);
    // clear() leaves a null string, not merely an empty one, and so the page prints under the
    // caption.
    p->printTitle.clear();
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Group"), p->widget));
    bar->addWidget(p->groups);
    bar->addStretch();
    auto* layout = new QVBoxLayout(p->widget);
    layout->addLayout(bar);
    layout->addWidget(p->chart, 1);
    cxPageControl1->addTab(p->widget, caption);
    // The lambda keeps this pointer after the page is moved into the list. It stays valid because
    // the list holds pointers, so its growth does not move the Page itself.
    Page* raw = p.get();
    // Connected after the box is filled. Adding the first entry moves the current index from -1 to
    // 0, which would otherwise draw the chart before the page is complete.
    connect(p->groups, &QComboBox::currentIndexChanged, this, [this, raw] { drawChart(*raw); });
    pages_.push_back(std::move(p));
    return raw->chart;
}

// Builds a pivot table of one row field and the series as data, and shows its cells as the chart.
// It returns at once for a pivot page, so RefreshPage can call it for either kind.
void TAnalysisPivotFrame::drawChart(Page& p)
{
    if (!p.chart)
        return;
    std::vector<ui::PivotField> fields;
    // An empty box reports -1, which becomes 0. With no group fields the next test, 0 < 0, then
    // fails, and the series are drawn without a group.
    const int chosen = std::max(0, p.groups->currentIndex());
    if (chosen < int(p.groupFields.size())) {
        ui::PivotField group = p.groupFields[size_t(chosen)];
        group.area = ui::PivotArea::Row;
        fields.push_back(group);
    }
    // Taken by copy on purpose: the copy gets its area and is moved away, while seriesFields stays
    // whole for the next redraw.
    for (ui::PivotField s : p.seriesFields) {
        s.area = ui::PivotArea::Data;
        fields.push_back(std::move(s));
    }
    p.chartTable.setSource(ui::PivotSource::fromDataSet(*p.rows));
    p.chartTable.setFields(std::move(fields));
    p.chartTable.refresh();
    p.chart->showCells(p.chartTable.cells());
}

// Draws the page again from the rows as they are now and loads nothing. The dataset is handed to
// the pivot again first, so that the refresh works on the newly loaded rows.
void TAnalysisPivotFrame::RefreshPage(int index)
{
    Page& p = page(index);
    if (p.pivot) {
        p.pivot->setDataSet(*p.rows);
        p.pivot->refresh();
    }
    drawChart(p);
}

// Changes only the caption, not a pivot. The caption names the next action, so an expanded state
// shows "Collapse".
void TAnalysisPivotFrame::SetExpanded(bool expanded)
{
    cxBtnExpand->setText(QLatin1String(expanded ? kCollapse : kExpand));
}

void TAnalysisPivotFrame::cxBtnExecuteClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor on every way out, also when Load throws.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // Puts the caption back to "Expand" before loading. Loaded works by a click on that button,
    // and with "Collapse" left from the last run it would collapse the new result.
    SetExpanded(false);
    Load();
    // Every page is refreshed, not just the one in front, so changing tabs after a load never
    // shows the earlier range.
    for (int i = 0; i < int(pages_.size()); ++i)
        RefreshPage(i);
    Loaded();
}

// Expands the pivot on the current tab only; the pages behind it are left as their refresh made
// them.
void TAnalysisPivotFrame::Loaded()
{
    cxBtnExpandClick();
}

// Reads the caption, turns it round, then acts. With "Expand" showing, the caption becomes
// "Collapse" and the pivot is expanded. The caption is one for the whole frame and also turns
// round on a chart page, where nothing else happens.
void TAnalysisPivotFrame::cxBtnExpandClick()
{
    const bool expand = cxBtnExpand->text() == QLatin1String(kExpand);
    SetExpanded(expand);
    ui::PivotGrid* pivot = PivotOfPage(cxPageControl1->currentIndex());
    if (!pivot)
        return;
    expand ? pivot->expandAll() : pivot->collapseAll();
}

// Decides which pivot the Export button writes for a tab: the page's own. A null, as for a chart
// page, makes the export end before any dialog opens.
ui::PivotGrid* TAnalysisPivotFrame::ExportedPivot(int index) const
{
    return PivotOfPage(index);
}

// An empty filter keeps the one already set, while the name and the desktop choice are replaced in
// any case.
void TAnalysisPivotFrame::SetExport(const QString& defaultName, const QString& filter, bool openOnDesktop)
{
    exportName_ = defaultName;
    if (!filter.isEmpty())
        exportFilter_ = filter;
    openExportOnDesktop_ = openOnDesktop;
}

void TAnalysisPivotFrame::cxBtnExportClick()
{
    ui::PivotGrid* pivot = ExportedPivot(cxPageControl1->currentIndex());
    if (!pivot)
        return;
    const ExportChoice choice = exportChoice(exportFilter_);
    QFileDialog dialog(this, QString(), gvUserFolder + QLatin1Char('/') + exportName_, choice.filters.join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (ui::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The position of the picked filter picks the format. With the constructor's filter, "Text
    // File (*.txt)" is at position 1 and gives Text. A filter not found gives -1, which is raised
    // to 0, the first one.
    const qsizetype chosen = std::max<qsizetype>(0, choice.filters.indexOf(dialog.selectedNameFilter()));
    // When the filter text gave no choices there is nothing to index, and the export is written as
    // Xlsx.
    const ui::ExportFormat format = choice.formats.empty() ? ui::ExportFormat::Xlsx : choice.formats[size_t(chosen)];
    const QString path = ui::exportPath(dialog.selectedFiles().front(), format);
    pivot->exportTo(format, path, caption());
    // Only a file that is really on disk is passed on. Browser access comes first: while it is
    // active the file goes to the browser and openExportOnDesktop_ is not looked at.
    if (!QFileInfo::exists(path))
        return;
    if (IsBrowserAccessActive())
        SendFileToBrowser(path);
    else if (openExportOnDesktop_)
        HandOverWrittenFile(path);
}

void TAnalysisPivotFrame::SetPrintTitle(int index, const QString& title)
{
    page(index).printTitle = title;
}

// Applies to the Print button only: for a page set to false the click does nothing, and no message
// is shown.
void TAnalysisPivotFrame::SetPrintable(int index, bool printable)
{
    page(index).printable = printable;
}

void TAnalysisPivotFrame::cxBtnPrintClick()
{
    // The bounds are tested before page() is called, because page() throws on a bad index and the
    // current index is -1 when there are no tabs.
    const int index = cxPageControl1->currentIndex();
    if (index < 0 || index >= int(pages_.size()) || !page(index).printable)
        return;
    Page& p = page(index);
    const QString title = printTitleOf(p);
    // A page with a title of its own previews under it, so two pages' previews keep their own tabs.
    const QString previewCaption = p.printTitle.isEmpty() ? caption() : p.printTitle;
    // Footer and automatic width apply to a pivot only; a chart takes just the title and the paper
    // settings.
    if (p.pivot)
        PreviewPivotGridWithFooter(*p.pivot, previewCaption, title, printFooter_, false, printAutoWidth_, printPage_);
    else if (p.chart)
        PreviewPivotChart(*p.chart, previewCaption, title, false, printPage_);
}

// Tests isNull, not isEmpty, to keep "no title set" apart from "title emptied". With the caption
// "Sales" a null title prints "SALES", an empty one prints nothing, and any other is printed as
// written.
QString TAnalysisPivotFrame::printTitleOf(const Page& p) const
{
    return p.printTitle.isNull() ? caption().toUpper() : p.printTitle;
}

void TAnalysisPivotFrame::OfferPrintDesign()
{
    cxBtnDesigner->show();
    cxBtnPageSetup->show();
}

void TAnalysisPivotFrame::cxBtnDesignerClick()
{
    const int index = cxPageControl1->currentIndex();
    if (index < 0 || index >= int(pages_.size()))
        return;
    Page& p = page(index);
    // The dialog starts from the title that would print now, so accepting it unchanged makes even
    // the default a title of the page's own. The footer and the width are stored for all pages,
    // and cancelling changes none of the three.
    ui::PivotPrintDesign design{printTitleOf(p), printFooter_, printAutoWidth_};
    if (!ui::EditPivotPrintDesign(this, design))
        return;
    // An emptied title prints none.
    p.printTitle = design.title.isEmpty() ? QStringLiteral("") : design.title;
    printFooter_ = design.footer;
    printAutoWidth_ = design.autoWidth;
}

void TAnalysisPivotFrame::cxBtnPageSetupClick()
{
    // Starts from the page chosen earlier or else from the default pivot page. printPage_ stays
    // unset until the dialog is accepted, so the previews get no paper settings before that.
    report::PageSetup page = printPage_.value_or(ui::pivotPageOf(ui::PivotReportOptions{}));
    if (ui::EditPageSetup(this, page))
        printPage_ = page;
}

// Only notes where the layout lives; nothing is read or written yet. Call it before
// RestoreLayouts, and give a different section to each page kept in the same file.
void TAnalysisPivotFrame::KeepLayoutInFile(int index, const QString& iniFile, const QString& section)
{
    page(index).layoutFile = iniFile;
    page(index).layoutSection = section;
}

// Clearing the file name is what selects the per-user settings: both the restore and the store
// then use RegistryFile(). Of this call and KeepLayoutInFile, the later one decides.
void TAnalysisPivotFrame::KeepLayoutInRegistry(int index, const QString& key)
{
    page(index).layoutFile.clear();
    page(index).layoutSection = key;
}

// Call this after the pages are added and their layout places set, as only pages already in the
// list with a section are handled.
void TAnalysisPivotFrame::RestoreLayouts()
{
    for (const auto& p : pages_) {
        if (p->layoutSection.isEmpty())
            continue;
        const QString file = p->layoutFile.isEmpty() ? RegistryFile() : p->layoutFile;
        if (p->pivot)
            p->pivot->restoreLayout(file, p->layoutSection);
        if (p->groups) {
            // A chart page keeps the data group it draws; one the page no longer offers is passed over.
            const QSettings ini(file, QSettings::IniFormat);
            // Looked up by the field's id and not by its position, so the kept choice survives a
            // change in the order of the groups.
            const int kept = p->groups->findData(ini.value(p->layoutSection + QStringLiteral("/ChartGroup")));
            // Selecting another entry fires the box's signal, so the chart is drawn at once from
            // whatever the rows hold at that moment.
            if (kept >= 0)
                p->groups->setCurrentIndex(kept);
        }
    }
}

// The counterpart of RestoreLayouts: it picks the file by the same rule and uses the same
// "/ChartGroup" key, so a change in one must be made in the other.
void TAnalysisPivotFrame::StoreLayouts() const
{
    for (const auto& p : pages_) {
        if (p->layoutSection.isEmpty())
            continue;
        const QString file = p->layoutFile.isEmpty() ? RegistryFile() : p->layoutFile;
        // This runs from the destructor, where an escaping exception would end the program, so
        // keep the save inside ui::Guarded.
        if (p->pivot)
            ui::Guarded([&] { p->pivot->saveLayout(file, p->layoutSection); });
        if (p->groups) {
            QSettings ini(file, QSettings::IniFormat);
            ini.setValue(p->layoutSection + QStringLiteral("/ChartGroup"), p->groups->currentData());
        }
    }
}
