#pragma once
// The report designer: a ".rtm" template opened, edited on its band canvas with the palette and
// the property panel, undone and redone, saved, saved under another name, previewed and printed
// through the engine with the data the program gives it. Components are copied and pasted, also
// between designers; the canvas zooms, shows rulers and snaps to a grid of the chosen size
// (the toolbar's "zoom" and "grid" editors); sub-reports are edited by entering them.
// Errors become message boxes.
#include "platform/report/Paginator.h"
#include "platform/report/designer/BandCanvas.h"
#include "platform/report/designer/DesignDocument.h"
#include "platform/report/designer/PropertyPanel.h"

#include <QWidget>
#include <map>

class QAction;
class QToolBar;

namespace report {
class Report;
}

namespace report::designer {

class ReportDesigner : public QWidget {
    Q_OBJECT
public:
    explicit ReportDesigner(QWidget* parent = nullptr);

    DesignDocument& document() { return document_; }
    BandCanvas& canvas() { return *canvas_; }
    PropertyPanel& properties() { return *panel_; }

    // The pipelines the layout's names refer to, for the field lists and the preview; not
    // owned, they must outlive the designer.
    void setPipeline(const QString& name, DataPipeline* pipeline);

    // Opens the file; a file that does not exist yet starts an empty layout saved under that name.
    void openFile(const QString& path);
    void save();
    void saveAs(const QString& path);
    // The report as it prints now, with the pipelines; throws when the engine cannot read it.
    std::unique_ptr<Report> report() const;
    void preview();
    void printTo(const QString& device, const QString& fileName = QString());

    // The palette's action for a component type of the format ("label", "dbText", ...), the
    // toolbar's by caption ("Save", "Undo", ...).
    QAction* paletteAction(const QString& type) const;
    QAction* action(const QString& caption) const;

    // Aligns the selection to the first selected component's edge, or to the grid.
    void alignSelection(Qt::Edge edge);
    void snapSelectionToGrid();
    void copy();
    void cut();
    void paste();
    // Edits the selected sub-report's layout, and back out to the layout around it.
    void enterSubReport();
    void leaveSubReport();

signals:
    void saved(const QString& path);

private:
    void buildActions(QToolBar* bar);
    void buildPalette(QToolBar* bar);
    void buildViewControls(QToolBar* bar);
    void updateTitle();
    QAction* addAction(QToolBar* bar, const QString& caption, const QKeySequence& keys, const std::function<void()>& run);

    DesignDocument document_;
    BandCanvas* canvas_;
    PropertyPanel* panel_;
    PipelineMap pipelines_;
    std::map<QString, QAction*> palette_;
    std::map<QString, QAction*> actions_;
};

} // namespace report::designer
