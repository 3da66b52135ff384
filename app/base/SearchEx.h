#pragma once
// TSearchExForm: the program-wide modal search window. A caller hands it a select with bound
// values and the key column; the window runs the query afresh at every call, shows the rows with
// a find panel, and returns the key of the row picked. Each use (caller's form name and key
// text) remembers the search column, the last value picked and the searchable columns.
#include "platform/db/ClientDataSet.h"

#include <QDialog>
#include <QVariantMap>
#include <array>
#include <functional>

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
    ~TSearchExForm() override;

    QTabWidget* pages;
    ui::DataGrid* cxgrdSearch;
    ui::DataGrid* cxGrdAdv;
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
    // The common entry that also hands the rows of the search to the caller in cds (a second
    // cursor over them), picked or not.
    static bool GetCodeFromQuery(const QString& SQL, const QString& KeyFName, const QSqlDatabase& ConnSQl,
                                 QVariant& KeyValue, const QString& SearchFName, const QString& FrmName,
                                 const QString& FrmKey, platform::db::ClientDataSet& cds,
                                 bool ColumnAutoWidth = false, bool Reload = false,
                                 const QList<int>& FilterColumns = {}, const QVariantMap& Params = {});
    // A second query SQL2 for the page "Advanced", read on the company connection each time the
    // page is shown; OK there returns the key of the advanced row. A failing first query deletes
    // the form key's settings and returns false without a message.
    static bool GetCodeFromQuery(const QString& SQL1, const QString& SQL2, const QString& KeyFName,
                                 const QSqlDatabase& ConnSQl, QVariant& KeyValue, const QString& SearchFName,
                                 const QString& FrmName, const QString& FrmKey, bool ColumnAutoWidth = false,
                                 bool Reload = false, const QList<int>& FilterColumns = {},
                                 const QVariantMap& Params = {});
    // Four key columns; a key whose name is empty stays null. Errors as the common entry.
    static bool GetCodeFromQuery(const QString& SQL, const std::array<QString, 4>& KeyFNames,
                                 const QSqlDatabase& ConnSQl, std::array<QVariant, 4>& KeyValues,
                                 const QString& SearchFName, const QString& FrmName, const QString& FrmKey,
                                 bool ColumnAutoWidth = false, bool Reload = false,
                                 const QList<int>& FilterColumns = {}, const QVariantMap& Params = {});
    // No key: the picked row's values of the fields numbered (from 0) in FilterColumns, each
    // followed by ";", double quotes made blanks. Empty when nothing was picked.
    static QString GetCodeFromQuery(const QString& SQL, const QSqlDatabase& ConnSQl, const QString& SearchFName,
                                    const QString& FrmName, const QString& FrmKey, const QList<int>& FilterColumns,
                                    const QVariantMap& Params = {});
    // Several rows may be selected; AKeyValues gets their "PRODKEY" values in the order shown.
    static bool GetCodeFromQuery_Ex(const QString& SQL, const QSqlDatabase& ConnSQl, QList<int>& AKeyValues,
                                    const QString& SearchFName, const QString& FrmName, const QString& FrmKey,
                                    bool ColumnAutoWidth = false, const QList<int>& FilterColumns = {},
                                    const QVariantMap& Params = {});
    // The common entry on the company connection; QueryName names the table read.
    static bool OpenSearch(const QString& QueryName, const QString& SQL, const QString& KeyFName, QVariant& KeyValue,
                           const QString& SearchFName, const QString& FrmName, const QString& FrmKey,
                           bool ColumnAutoWidth = false, const QList<int>& FilterColumns = {},
                           const QVariantMap& Params = {});
    static bool OpenSearch(const QString& QueryName, const QString& SQL, const std::array<QString, 4>& KeyFNames,
                           std::array<QVariant, 4>& KeyValues, const QString& SearchFName, const QString& FrmName,
                           const QString& FrmKey, bool ColumnAutoWidth = false, const QList<int>& FilterColumns = {},
                           const QVariantMap& Params = {});
    // Searches a second cursor over the rows of the open dataset Ds instead of a query; on OK
    // Ds is positioned on the picked KeyFName value.
    static bool SearchRecord(platform::db::ClientDataSet& Ds, const QString& KeyFName, const QString& SearchFName,
                             const QString& FrmName, const QString& FrmKey, bool ColumnAutoWidth = false);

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
    // What a pick takes from the window (its picked row current); the result is the value kept
    // as the session's last value.
    using Take = std::function<QVariant(TSearchExForm& window, const platform::db::ClientDataSet& picked)>;
    static bool search(Search& search, const Take& take);
    static bool searchForgettingOnError(Search& search, const Take& take);
    static bool searchKeys(Search& search, const QStringList& keyNames, QVariantList& keyValues);
    bool run(Search& search);
    platform::db::ClientDataSet& loadRows(const Search& search);
    void showAdvanced(bool shown);
    platform::db::ClientDataSet& pickedRows();
    void buildColumns();
    void chooseSearchColumn(int entry);
    void chooseSearchableColumns(int entry);
    QString searchField() const;

    QString searchColumn_;
    std::vector<QStringList> searchableFields_;
    platform::db::ClientDataSet* rows_ = nullptr;      // the rows of the page "Normal"
    platform::db::ClientDataSet* recordCopy_;          // a second cursor over a caller's dataset
    platform::db::ClientDataSet* advancedRows_;
    QString advancedSql_;
    QVariantMap advancedParams_;
};
