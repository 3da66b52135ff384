#pragma once
// TAnalysisPivotFrame: what the analysis screens share. "From" and "To", the load button, "Expand",
// "Export", "&Print" and "Close" above a page control of pivot pages and chart pages, each over
// rows a screen loads into a client dataset. "Expand" expands or collapses every level of the
// current page's pivot; "Export" writes that pivot, all groups expanded, as a workbook, text,
// HTML or XML by the type chosen in the save dialog; "&Print" previews the current page's pivot
// or chart. A screen declares its pages and fields and loads its rows; the frame does the rest.
// Screens that offer them show "Designer" (the printout's title, last-page footer and column
// widths) and "Page Setup" (paper, orientation, margins), which hold for the screen's prints.
// A chart page draws one data group of the rows (chosen on the page) against the series fields.
#include "platform/report/ReportLayout.h"
#include "platform/ui/PivotTable.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QDateEdit;
class QPushButton;
class QTabWidget;
namespace platform::db {
class ClientDataSet;
}
namespace ui {
class PivotChart;
class PivotGrid;
enum class PivotChartKind;
}

// "Year", "Quarter" and "Month" of a date field, in an area; a data field summed in a format.
ui::PivotField PivotYear(const QString& field, ui::PivotArea area = ui::PivotArea::Filter);
ui::PivotField PivotQuarter(const QString& field, ui::PivotArea area = ui::PivotArea::Filter);
ui::PivotField PivotMonth(const QString& field, ui::PivotArea area = ui::PivotArea::Filter);
ui::PivotField PivotAmount(const QString& field, const QString& caption, const QString& format);

// Closes the rows and opens them again on the company's connection with the statement, the range
// (fromdate, todate) and the further parameters; their float fields take the amount format.
void OpenRangeRows(platform::db::ClientDataSet& rows, const QString& sql, const QDate& from, const QDate& to,
                   const QVariantMap& more, const QString& amountFormat);

class TAnalysisPivotFrame : public QWidget
{
    Q_OBJECT
public:
    // The caption is the screen's and, in capitals, the title of its printouts; empty: the
    // caption of the screen's tab (the menu's).
    TAnalysisPivotFrame(const QString& caption, const QString& loadCaption, QWidget* parent = nullptr);
    ~TAnalysisPivotFrame() override;

    QDateEdit* cxDtFrom;
    QDateEdit* cxDtTo;
    QPushButton* cxBtnExecute;
    QPushButton* cxBtnExpand;
    QPushButton* cxBtnExport;
    QPushButton* cxBtnPrint;
    QPushButton* cxBtnClose;
    QPushButton* cxBtnDesigner;   // hidden unless the screen offers it
    QPushButton* cxBtnPageSetup;  // likewise
    QTabWidget* cxPageControl1;
    QWidget* criteria;  // a row under the dates for a screen's own choices

    void cxBtnExecuteClick();
    void cxBtnExpandClick();
    void cxBtnExportClick();
    void cxBtnPrintClick();
    // The current page's printout design, and the page of every printout of the screen.
    void cxBtnDesignerClick();
    void cxBtnPageSetupClick();

    // The pivot and chart of a page; null when the page has none.
    ui::PivotGrid* PivotOfPage(int page) const;
    ui::PivotChart* ChartOfPage(int page) const;
    // The data groups a chart page offers, and the one it draws.
    QComboBox* ChartGroups(int page) const;

protected:
    // Opens the rows for cxDtFrom .. cxDtTo; a failure throws and is shown as a message. The
    // frame reads every page over the rows again afterwards.
    virtual void Load() = 0;
    // After a load: by default every level is expanded ("Collapse" on the button).
    virtual void Loaded();
    // The pivot "Export" writes on a page (by default its own).
    virtual ui::PivotGrid* ExportedPivot(int page) const;

    ui::PivotGrid* AddPivotPage(const QString& caption, platform::db::ClientDataSet& rows, std::vector<ui::PivotField> fields);
    // groups: the fields (with captions) the chart can group by, the first drawn at the start.
    ui::PivotChart* AddChartPage(const QString& caption, platform::db::ClientDataSet& rows, std::vector<ui::PivotField> groups,
                                 std::vector<ui::PivotField> series, ui::PivotChartKind kind);
    // Reads the page's rows again into its pivot or chart.
    void RefreshPage(int page);
    void SetExpanded(bool expanded);

    // Export: the save dialog's file name and filter ("Excel File|*.xlsx|Text File|*.txt|...";
    // empty keeps "Excel File|*.xlsx|Text File|*.txt|HTML|*.html|XML|*.xml"),
    // and whether the written file opens with its program on the desktop (it always goes to the
    // browser under browser access).
    void SetExport(const QString& defaultName, const QString& filter, bool openOnDesktop);
    // Print: the title of a page's printout (by default the caption in capitals) or none.
    void SetPrintTitle(int page, const QString& title);
    // Shows "Designer" and "Page Setup".
    void OfferPrintDesign();
    void SetPrintable(int page, bool printable);
    // Page layouts kept in a section of an INI file, or under a key of the per-user settings: a
    // pivot page its arrangement, a chart page the data group it draws.
    void KeepLayoutInFile(int page, const QString& iniFile, const QString& section);
    void KeepLayoutInRegistry(int page, const QString& key);
    void RestoreLayouts();
    void StoreLayouts() const;

private:
    struct Page;
    Page& page(int index) const;
    QString caption() const;
    QString printTitleOf(const Page& page) const;
    void drawChart(Page& page);

    QString caption_;
    QString exportName_;
    QString exportFilter_;
    bool openExportOnDesktop_ = true;
    QString printFooter_;
    bool printAutoWidth_ = false;
    std::optional<report::PageSetup> printPage_;
    std::vector<std::unique_ptr<Page>> pages_;
};
