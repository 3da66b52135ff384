#pragma once
// TSearchExForm: the program-wide modal search window. A caller hands it a select with bound
// values and the key column; the window runs the query afresh at every call, shows the rows with
// a find panel, and returns the key of the row picked. Each use (caller's form name and key
// text) remembers the search column, the last value picked and the searchable columns.
#include "platform/db/ClientDataSet.h"

#include <QDialog>
#include <QVariantMap>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTabWidget;

namespace ui {
class DataGrid;
}

class TSearchExForm : public QDialog {
    Q_OBJECT
public:
    explicit TSearchExForm(QWidget* parent = nullptr);

    QTabWidget* pages;
    ui::DataGrid* cxgrdSearch;
    QComboBox* icbFindFilterColumns;
    QCheckBox* cbExtended;
    QCheckBox* cbFiltered;
    QComboBox* SelectCBox;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QPushButton* btnExport;
    QPushButton* btnPrint;

    // The common entry. KeyValue is null unless a row was picked. Reload is accepted for callers
    // (every call runs the query) and FilterColumns is not used here. A failing query raises
    // its error after the window is gone.
    static bool GetCodeFromQuery(const QString& SQL, const QString& KeyFName, const QSqlDatabase& ConnSQl,
                                 QVariant& KeyValue, const QString& SearchFName, const QString& FrmName,
                                 const QString& FrmKey, bool ColumnAutoWidth = false, bool Reload = false,
                                 const QList<int>& FilterColumns = {}, const QVariantMap& Params = {});
    // Up to seven key columns: KeyValues[i] is the picked row's KeyFNames[i] column as text, or
    // empty when that name is empty. A failing query deletes the form key's settings and returns
    // false without a message.
    static bool GetCodeFromQuery(const QString& SQL, const QStringList& KeyFNames, const QSqlDatabase& ConnSQl,
                                 QStringList& KeyValues, const QString& SearchFName, const QString& FrmName,
                                 const QString& FrmKey, bool ColumnAutoWidth = false,
                                 const QList<int>& FilterColumns = {}, const QVariantMap& Params = {});
    // The common entry on the company connection; QueryName names the table read.
    static bool OpenSearch(const QString& QueryName, const QString& SQL, const QString& KeyFName, QVariant& KeyValue,
                           const QString& SearchFName, const QString& FrmName, const QString& FrmKey,
                           bool ColumnAutoWidth = false, const QList<int>& FilterColumns = {},
                           const QVariantMap& Params = {});

    // Kept between searches: the rows of the last search and the last value picked.
    static platform::db::ClientDataSet& LastResult();
    static QVariant LastValue();
    // Lets go of the last result and its connection (when the program or a company ends).
    static void ReleaseLastResult();

    // The "Searchable Columns" entries for captions in grid order: "All", then every run of
    // consecutive columns, each described as its captions joined by "; ".
    static QStringList SearchableColumnEntries(const QStringList& captions);

    // What the buttons do, for screens and tests that have the file name already.
    void exportTo(const QString& path) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Search;
    bool run(Search& search);
    void buildColumns();
    void chooseSearchColumn(int entry);
    void chooseSearchableColumns(int entry);
    QString searchField() const;

    QString searchColumn_;
    std::vector<QStringList> searchableFields_;
};
