#pragma once
// TBaseMasterForm: the button bar, the browse/edit state machine, the rights tests and the
// read-only switch that every master-data screen shares.
//
// The behaviour lives in handlers bound by name, not in overridable operations: a descendant
// that needs more declares a handler of the same name, calls the base handler first, then does
// its own work, and binds its handler in its constructor (bindClick, bindStateChange, bindShow).
// A bound handler that throws shows the failure as a message box; a silent abort shows nothing.
#include "platform/db/ClientDataSet.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QMenu;
class QPushButton;
class QSplitter;
class QVBoxLayout;

namespace ui {
class DataGrid;
class DbNavigator;
}

class TBaseMasterForm : public QWidget {
    Q_OBJECT
public:
    explicit TBaseMasterForm(QWidget* parent = nullptr);

    // --- Components ---------------------------------------------------------------------------
    QWidget* pnlButtons;           // the button bar at the top, 45 pixels high
    ui::DbNavigator* cxDBNavigator;
    QPushButton* btnNew;
    QPushButton* btnEdit;
    QPushButton* btnSave;
    QPushButton* btnDelete;
    QPushButton* btnUndo;
    QPushButton* btnFind;
    QPushButton* CloseBtn;
    QMenu* PopupMenu;
    QWidget* pnlBody;              // the descendant's own controls go here
    QVBoxLayout* bodyLayout;

    // The entry dataset whose state drives the button bar (the data source dsEntry).
    void setEntrySource(platform::db::ClientDataSet* dataSet);
    platform::db::ClientDataSet* dsEntry() const { return dsEntry_; }
    // Another data source whose state changes run the state handler too.
    void watchStateOf(platform::db::ClientDataSet* dataSet);

    // The entry controls above and the list of the entries below share the rest of the body: the
    // entry takes the height it asks for while the list keeps kLeastListRows rows in sight; on a
    // lower screen the entry scrolls inside its part. The user may move the handle between them.
    static constexpr int kLeastListRows = 5;
    QSplitter* placeEntryAndList(QWidget* entry, ui::DataGrid* list);

    // --- Handlers -----------------------------------------------------------------------------
    void FormCreate();
    void btnNewClick();
    void btnEditClick();
    void btnSaveClick();
    void btnDeleteClick();
    void btnUndoClick();
    void CloseBtnClick();
    bool FormCloseQuery();
    void dsEntryStateChange();
    void ChangeStatus(bool ReadOnlyStatus);

    bool entryEditing() const;

protected:
    void bindClick(QAbstractButton* button, std::function<void()> handler);
    void bindStateChange(std::function<void()> handler);
    void bindShow(std::function<void()> handler);

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Enter moves on to the next control, except where Enter has its own meaning.
    bool FormKeyPress(QWidget* target);

    QPointer<platform::db::ClientDataSet> dsEntry_;
    std::function<void()> stateHandler_;
    std::function<void()> showHandler_;
};
