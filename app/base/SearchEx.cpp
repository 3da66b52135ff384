/*
 * Shows the rows of a query, or a copy of a caller's data set, in a modal window and returns key
 * values of the row picked. The static entry points fill a Search and pass it to search(), which
 * builds the window, lets run() load and show the rows, and calls a "take" function to read the
 * keys while the window still exists. Query rows and the last value live in statics shared by the
 * whole program, so they outlast the window until the next search or ReleaseLastResult(). With a
 * form name given, run() starts from stored settings and writes them back.
 */
#include "app/base/SearchEx.h"

#include "app/base/PrintPreviewForm.h"
#include "app/shared/CurrencyLookup.h"
#include "app/shared/DisplayFormats.h"
#include "app/shared/RegistrySettings.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/TextProcs.h"
#include "platform/db/DbError.h"
#include "app/shared/FileProcs.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

using platform::db::ClientDataSet;
using platform::db::Field;

namespace {

// One data set for all searches by query: each new one replaces the rows LastResult() refers to.
ClientDataSet& sessionResult()
{
    static ClientDataSet result;
    return result;
}

QVariant& sessionLastValue()
{
    static QVariant value;
    return value;
}

// Only the ending counts, in any case: "PartyKey" and "ITEM_ID" are hidden, "KEY_NAME" is not.
bool hiddenByName(const QString& fieldName)
{
    const QString upper = fieldName.toUpper();
    return upper.endsWith(QLatin1String("ID")) || upper.endsWith(QLatin1String("KEY"));
}

// The whole name must match, in any case: "Net_Amount" is an amount, "AMOUNT_DUE" is not.
bool isAmountField(const QString& fieldName)
{
    static const QStringList amounts = {"AMOUNT", "FC_AMOUNT", "RENT", "PRICE", "TOTAL", "NET_AMOUNT"};
    return amounts.contains(fieldName, Qt::CaseInsensitive);
}

// One column per field: read-only, key-like names hidden, captions from the field names and the
// base currency's thousands format on amounts.
std::vector<ui::GridColumn> columnsFor(ClientDataSet& rows)
{
    // The columns keep the order of the fields; buildColumns() relies on this when it moves just
    // one of them to the front.
    std::vector<ui::GridColumn> columns;
    for (int i = 0; i < rows.FieldCount(); ++i) {
        Field& field = rows.Fields(i);
        ui::GridColumn column;
        column.field = field.FieldName();
        column.caption = CaptionFromFieldName(field.FieldName());
        column.visible = !hiddenByName(field.FieldName());
        column.readOnly = true;
        if (isAmountField(field.FieldName()))
            column.displayFormat = GetThousandsFormat(GetBaseCurrencyDecimals());
        if (!column.displayFormat.isEmpty())
            field.SetDisplayFormat(column.displayFormat);
        columns.push_back(column);
    }
    return columns;
}

// Shared by both pages so that they behave alike. The parent owns the grid.
ui::DataGrid* searchGrid(QWidget* parent, const QString& name)
{
    auto* grid = new ui::DataGrid(parent);
    grid->setObjectName(name);
    grid->setEditingAllowed(false);
    grid->setFindPanelVisible(true);
    // The window fits its columns by its own bounds.
    grid->setFitToContents(false);
    return grid;
}

} // namespace

// One search request. The entry points fill it by position, so a new member belongs at the end
// with a default; put in between, it would shift the values that follow.
struct TSearchExForm::Search {
    QString sql;
    // Given to both the normal and the advanced query.
    QVariantMap params;
    // For the normal query only; the advanced one runs on AccountsConnection().
    QSqlDatabase connection;
    // The column to start with when the settings hold no other.
    QString searchFName;
    // Empty: nothing is read from the settings or written to them.
    QString frmName;
    // Ends the names of the settings, so that several searches of one form stay apart: "PARTY"
    // gives "Key#PARTY".
    QString frmKey;
    bool columnAutoWidth = false;
    QString advancedSql{};                                // the page "Advanced"; empty: no such page
    platform::db::ClientDataSet* copyOf = nullptr;        // searched instead of a query
    bool multiSelect = false;
};

TSearchExForm::TSearchExForm(QWidget* parent)
    : QDialog(parent), recordCopy_(new ClientDataSet(this)), advancedRows_(new ClientDataSet(this))
{
    setWindowTitle(QStringLiteral("Search "));
    setSizeGripEnabled(true);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);

    auto* layout = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    auto* normal = new QWidget(pages);
    auto* normalLayout = new QVBoxLayout(normal);
    cxgrdSearch = searchGrid(normal, QStringLiteral("cxgrdSearch"));
    normalLayout->addWidget(cxgrdSearch, 1);
    auto* options = new QHBoxLayout;
    options->addWidget(new QLabel(QStringLiteral("Searchable Columns:"), normal));
    icbFindFilterColumns = new QComboBox(normal);
    options->addWidget(icbFindFilterColumns, 1);
    cbExtended = new QCheckBox(QStringLiteral("Extended"), normal);
    cbFiltered = new QCheckBox(QStringLiteral("Filtered"), normal);
    cbFiltered->setChecked(true);
    options->addWidget(cbExtended);
    options->addWidget(cbFiltered);
    options->addWidget(new QLabel(QStringLiteral("Default Column"), normal));
    SelectCBox = new QComboBox(normal);
    options->addWidget(SelectCBox, 1);
    normalLayout->addLayout(options);
    pages->addTab(normal, QStringLiteral("Normal"));
    cxGrdAdv = searchGrid(pages, QStringLiteral("cxGrdAdv"));
    pages->addTab(cxGrdAdv, QStringLiteral("Advanced"));
    // The tabs appear only when run() finds an advanced query.
    pages->tabBar()->hide();
    layout->addWidget(pages, 1);

    auto* buttons = new QHBoxLayout;
    btnExport = new QPushButton(QStringLiteral("Export"), this);
    btnPrint = new QPushButton(QStringLiteral("Print"), this);
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    buttons->addWidget(btnExport);
    buttons->addWidget(btnPrint);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    btnOk->setDefault(true);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cxgrdSearch, &ui::DataGrid::rowActivated, this, &QDialog::accept);
    connect(cxGrdAdv, &ui::DataGrid::rowActivated, this, &QDialog::accept);
    // Connected after both pages are added, because adding the first one already changes the
    // current page. The advanced query thus runs when its page is opened, not with the window.
    connect(pages, &QTabWidget::currentChanged, this, [this](int page) {
        ui::Guarded([&] { showAdvanced(page == 1); });
    });
    connect(cbExtended, &QCheckBox::toggled, cxgrdSearch, &ui::DataGrid::setExtendedSyntax);
    connect(cbFiltered, &QCheckBox::toggled, cxgrdSearch, &ui::DataGrid::setFindFilters);
    // "activated" fires for the user's choice only, so run() can fill the box and select an entry
    // before the grid has its rows.
    connect(SelectCBox, &QComboBox::activated, this, &TSearchExForm::chooseSearchColumn);
    // Here a change made by code must count too: run() sets the stored entry and relies on this
    // signal to pass it to the grid.
    connect(icbFindFilterColumns, &QComboBox::currentIndexChanged, this, &TSearchExForm::chooseSearchableColumns);
    connect(btnExport, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, QString(), QStringLiteral("Search List"),
                                                          QStringLiteral("Excel (*.xlsx)"));
        if (path.isEmpty())
            return;
        ui::Guarded([&] {
            // The extension is added, not replaced: "Parties" becomes "Parties.xlsx" and
            // "Parties.xls" becomes "Parties.xls.xlsx".
            const QString file = path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) ? path : path + ".xlsx";
            exportTo(file);
            if (QFileInfo::exists(file))
                HandOverWrittenFile(file);
        });
    });
    connect(btnPrint, &QPushButton::clicked, this, [this] {
        const bool advanced = pages->currentIndex() == 1;
        const QString title = advanced ? QStringLiteral("Search List - Advanced") : QStringLiteral("Search List");
        // Prints the grid of the page in front, landscape with automatic column widths.
        ui::Guarded([&] { PreviewGridModal(advanced ? *cxGrdAdv : *cxgrdSearch, title, title, false, true); });
    });
}

// Rows of the last search by query. SearchRecord() works on a copy and leaves them alone.
ClientDataSet& TSearchExForm::LastResult()
{
    return sessionResult();
}

// What the last successful pick returned; a cancelled search leaves it as it was.
QVariant TSearchExForm::LastValue()
{
    return sessionLastValue();
}

// Also gives back the connection handle: Qt regards a connection as in use while a copy of its
// QSqlDatabase exists, so it should be called before the connection is removed.
void TSearchExForm::ReleaseLastResult()
{
    sessionResult().Close();
    sessionResult().SetConnection(QSqlDatabase());
    sessionLastValue() = QVariant();
}

// "All", then each run of neighbouring captions. A, B, C give All; A; A+B; A+B+C; B; B+C; C, which
// is 7 entries, and n captions give n(n+1)/2 + 1. buildColumns() builds its field lists with the
// same two loops, and entry and list are matched by position, so the order must change in both or
// in neither.
QStringList TSearchExForm::SearchableColumnEntries(const QStringList& captions)
{
    QStringList entries{QStringLiteral("All")};
    for (qsizetype first = 0; first < captions.size(); ++first)
        for (qsizetype last = first; last < captions.size(); ++last)
            entries << captions.mid(first, last - first + 1).join(QStringLiteral("; "));
    return entries;
}

void TSearchExForm::exportTo(const QString& path) const
{
    (pages->currentIndex() == 1 ? cxGrdAdv : cxgrdSearch)->exportXlsx(path);
}

// Runs the advanced query afresh each time its page is opened and drops the rows when it is left.
void TSearchExForm::showAdvanced(bool shown)
{
    if (!shown) {
        // The grid lets go of the rows before they are closed.
        cxGrdAdv->setDataSet(nullptr);
        advancedRows_->Close();
        return;
    }
    advancedRows_->Close();
    advancedRows_->SetConnection(AccountsConnection());
    // The text goes in before the parameters, which are set on the query by name.
    advancedRows_->SetCommandText(advancedSql_);
    for (auto it = advancedParams_.cbegin(); it != advancedParams_.cend(); ++it)
        advancedRows_->SetParam(it.key(), it.value());
    advancedRows_->SetReadOnly(true);
    advancedRows_->Open();
    const QString field = searchField();
    try {
        // Sorts by the search column of the normal page, if there is one.
        if (!field.isEmpty())
            advancedRows_->SetIndexFieldNames(field);
    } catch (const std::exception&) {
        // The advanced rows need not have the search column.
    }
    cxGrdAdv->setDataSet(advancedRows_);
    cxGrdAdv->setColumns(columnsFor(*advancedRows_));
    cxGrdAdv->bestFit();
}

// Decided by the page in front, so it must be asked while the window still exists, and only after
// run() has set rows_.
ClientDataSet& TSearchExForm::pickedRows()
{
    return pages->currentIndex() == 1 ? *advancedRows_ : *rows_;
}

// The entries show captions but carry the field name as their data. Empty when the box has no
// entry.
QString TSearchExForm::searchField() const
{
    return SelectCBox->currentData().toString();
}

// Run at the start and again for each newly chosen search column. The grid must have its data set
// by then, because widths, sorting and searchable columns are all worked out from it.
void TSearchExForm::buildColumns()
{
    ClientDataSet& rows = *rows_;
    std::vector<ui::GridColumn> columns = columnsFor(rows);
    const QString first = searchField();
    // Brings the search column to the front and keeps the others in order: CODE, NAME, CITY with
    // CITY chosen become CITY, CODE, NAME. Without a search column nothing moves.
    std::stable_partition(columns.begin(), columns.end(), [&](const ui::GridColumn& c) {
        return c.field.compare(first, Qt::CaseInsensitive) == 0;
    });
    cxgrdSearch->setColumns(columns);
    // Text columns are fitted to their contents, within reason.
    cxgrdSearch->bestFit();
    QHeaderView* header = cxgrdSearch->view()->horizontalHeader();
    for (const ui::GridColumn& c : columns) {
        const int logical = cxgrdSearch->columnOf(c.field);
        // A text column fitted to 400 pixels is cut to 250, one of 40 widened to 70. Stretched
        // columns are left out, since the header sets their width itself.
        if (logical >= 0 && isTextual(rows.FieldByName(c.field).DataType()) &&
            header->sectionResizeMode(logical) != QHeaderView::Stretch)
            header->resizeSection(logical, std::clamp(header->sectionSize(logical), 70, 250));
    }
    if (!first.isEmpty())
        cxgrdSearch->sortByField(first);

    // Read back from the grid after the re-ordering, so that neighbours in the list are neighbours
    // on screen.
    const QStringList shown = cxgrdSearch->shownFields();
    QStringList captions;
    // Entry 0 is an empty list, the partner of "All"; the runs of fields follow in the order of
    // SearchableColumnEntries().
    searchableFields_.assign(1, QStringList());
    for (const QString& f : shown)
        captions << CaptionFromFieldName(f);
    for (qsizetype a = 0; a < shown.size(); ++a)
        for (qsizetype b = a; b < shown.size(); ++b)
            searchableFields_.push_back(shown.mid(a, b - a + 1));
    // Clearing and filling the box would otherwise call chooseSearchableColumns() for passing
    // states. That is why the call is made by hand at the end.
    const QSignalBlocker block(icbFindFilterColumns);
    // The choice is kept by position, not by field: entry 1 remains the first column alone,
    // whichever column is first now.
    const int chosen = icbFindFilterColumns->currentIndex();
    icbFindFilterColumns->clear();
    icbFindFilterColumns->addItems(SearchableColumnEntries(captions));
    icbFindFilterColumns->setCurrentIndex(chosen >= 0 && chosen < icbFindFilterColumns->count() ? chosen : 0);
    chooseSearchableColumns(icbFindFilterColumns->currentIndex());
}

void TSearchExForm::chooseSearchColumn(int)
{
    // Re-ordered by the chosen field and shown first; a cursor on a record stays on it.
    buildColumns();
}

void TSearchExForm::chooseSearchableColumns(int entry)
{
    // An entry of -1, which an empty box reports, or one beyond the lists changes nothing.
    if (entry >= 0 && size_t(entry) < searchableFields_.size())
        cxgrdSearch->setFindFields(searchableFields_[size_t(entry)]);
}

void TSearchExForm::keyPressEvent(QKeyEvent* event)
{
    // Once the rows have the focus, Tab gets its usual handling again.
    if (event->key() == Qt::Key_Tab && pages->currentIndex() == 0 && !cxgrdSearch->view()->hasFocus()) {
        cxgrdSearch->view()->setFocus();
        return;
    }
    QDialog::keyPressEvent(event);  // Enter picks (the default button), Esc cancels
}

// Loads the rows, sets the window up and shows it; true only when a row was picked. The order
// matters: the search column is selected before buildColumns() reads it, and the stored searchable
// columns are restored after it has filled their box.
bool TSearchExForm::run(Search& search)
{
    const bool remembers = !search.frmName.isEmpty();
    QString column = search.searchFName;
    QString lastValue;
    if (remembers) {
        // Under the form's name, "Key#" holds the search column, "SV#" the value last stood on and
        // "PSI#" the entry of the searchable columns.
        column = RegPackageSetting(search.frmName, "Key#" + search.frmKey, search.searchFName, {}, "R");
        lastValue = RegPackageSetting(search.frmName, "SV#" + search.frmKey, {}, {}, "R");
    }

    ClientDataSet& rows = loadRows(search);
    rows_ = &rows;
    advancedSql_ = search.advancedSql;
    advancedParams_ = search.params;
    pages->tabBar()->setVisible(!advancedSql_.isEmpty());
    cxgrdSearch->setMultiSelect(search.multiSelect);

    // The window is not shown and no setting is written, but a query's empty result stays open, so
    // LastResult() still has its fields.
    if (rows.IsEmpty()) {
        ui::ShowInformation(QStringLiteral("No records found!"));
        return false;
    }

    const int fields = rows.FieldCount();
    struct Size { int left, width, height; };
    // The size grows with the number of fields: 2 give 870 x 450, 6 give 900 x 550, 8 give 1000 x
    // 650 and 11 give 1200 x 700. "left" is used only for a window without a parent.
    const Size size = fields <= 2 ? Size{100, 870, 450} : fields <= 6 ? Size{70, 900, 550}
                    : fields <= 10 ? Size{50, 1000, 650} : Size{40, 1200, 700};
    resize(size.width, size.height);
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    else
        move(size.left, y());
    // With one or two fields automatic width is on whatever the caller asked.
    cxgrdSearch->setColumnAutoWidth(fields <= 2 || search.columnAutoWidth);

    for (int i = 0; i < fields; ++i) {
        Field& field = rows.Fields(i);
        // For TAX_AMOUNT this is the only format, as isAmountField() does not know it; AMOUNT gets
        // the thousands format of columnsFor() when the columns are built.
        if (field.FieldName().compare(QLatin1String("TAX_AMOUNT"), Qt::CaseInsensitive) == 0 ||
            field.FieldName().compare(QLatin1String("AMOUNT"), Qt::CaseInsensitive) == 0)
            field.SetDisplayFormat(QStringLiteral(",") + GetPlainFormat(GetBaseCurrencyDecimals()));
    }
    SelectCBox->clear();
    for (int i = 0; i < fields; ++i) {
        const Field& field = rows.Fields(i);
        // The chosen column is sorted by and located in, so only visible fields of the kind Data
        // are offered. A label set on the field goes before the caption made from its name.
        if (!hiddenByName(field.FieldName()) && field.Kind() == platform::db::FieldKind::Data)
            SelectCBox->addItem(field.DisplayLabel() == field.FieldName() ? CaptionFromFieldName(field.FieldName())
                                                                          : field.DisplayLabel(),
                                field.FieldName());
    }
    // MatchFixedString ignores case, so a stored "party_name" finds PARTY_NAME. An unknown column
    // falls back to the first entry.
    const int wanted = SelectCBox->findData(column, Qt::UserRole, Qt::MatchFixedString);
    SelectCBox->setCurrentIndex(wanted >= 0 ? wanted : 0);

    cxgrdSearch->setDataSet(&rows);
    buildColumns();
    if (remembers) {
        // A missing or unreadable number becomes 0, "All"; so does one beyond the list, for
        // instance after the query lost columns.
        const int stored = RegPackageSetting(search.frmName, "PSI#" + search.frmKey, {}, {}, "R").toInt();
        icbFindFilterColumns->setCurrentIndex(stored >= 0 && stored < icbFindFilterColumns->count() ? stored : 0);
    }
    // A stored value that no longer fits leaves the cursor on the first row.
    const QString field = searchField();
    // Puts the cursor on the first row, in the search column, before the stored value is looked
    // up.
    cxgrdSearch->view()->setCurrentIndex(cxgrdSearch->gridModel()->index(0, cxgrdSearch->columnOf(field)));
    if (!lastValue.isEmpty() && !field.isEmpty()) {
        try {
            rows.Locate(field, lastValue, {.caseInsensitive = true});
        } catch (const std::exception&) {
        }
    }
    // Typing goes straight into the find panel.
    cxgrdSearch->findEdit()->setFocus();

    // OK alone is not enough: on an advanced page whose query failed to open or returned no rows
    // it counts as no pick.
    const bool picked = ui::ExecModal(*this) == QDialog::Accepted && pickedRows().Active() &&
                        pickedRows().RecordCount() > 0;
    // The searchable columns are stored for a pick only, while the column and value below are
    // stored after Cancel too.
    if (picked && remembers)
        RegPackageSetting(search.frmName, "PSI#" + search.frmKey, {},
                          QString::number(icbFindFilterColumns->currentIndex()), "W");
    if (remembers && !search.frmKey.isEmpty() && !field.isEmpty()) {
        RegPackageSetting(search.frmName, "Key#" + search.frmKey, {}, field, "W");
        // Read from the normal page's rows even when the pick was made on the advanced page.
        RegPackageSetting(search.frmName, "SV#" + search.frmKey, {}, rows.FieldByName(field).AsString(), "W");
    }
    return picked;
}

// Otherwise a page change during destruction would call showAdvanced() on members already
// destroyed.
TSearchExForm::~TSearchExForm()
{
    // The pages let go of their widgets while the window goes; no advanced rows are read then.
    pages->disconnect(this);
}

// Opens the rows read-only, from one of two sources. A copied data set belongs to the window and
// ends with it; a query's rows are the shared ones and stay open afterwards.
ClientDataSet& TSearchExForm::loadRows(const Search& search)
{
    if (search.copyOf) {
        recordCopy_->CloneCursor(*search.copyOf);
        recordCopy_->SetReadOnly(true);
        return *recordCopy_;
    }
    ClientDataSet& rows = sessionResult();
    // The previous result ends here, even if the new query then fails.
    rows.Close();
    rows.SetConnection(search.connection);
    rows.SetCommandText(search.sql);
    for (auto it = search.params.cbegin(); it != search.params.cend(); ++it)
        rows.SetParam(it.key(), it.value());
    rows.SetReadOnly(true);
    rows.Open();
    return rows;
}

// "take" must run before the window is destroyed, since copied and advanced rows belong to it.
// What it returns becomes LastValue().
bool TSearchExForm::search(Search& search, const Take& take)
{
    TSearchExForm window;
    if (!window.run(search))
        return false;
    sessionLastValue() = take(window, window.pickedRows());
    return true;
}

// A database error counts as no pick. The settings stored under the form name are dropped with it,
// so the next search starts from the caller's column rather than a stored one. Other exceptions
// reach the caller.
bool TSearchExForm::searchForgettingOnError(Search& search, const Take& take)
{
    try {
        return TSearchExForm::search(search, take);
    } catch (const platform::db::DbError&) {
        if (!search.frmName.isEmpty())
            DeleteSettingKey(search.frmName);
        return false;
    }
}

// The values stand at the places of their names, and an empty name leaves a null there:
// {"PARTYKEY", "", "CODE"} gives key, null, code. The list gets its full size first, so a
// cancelled search returns nulls. The first value becomes LastValue().
bool TSearchExForm::searchKeys(Search& search, const QStringList& keyNames, QVariantList& keyValues)
{
    keyValues = QVariantList(keyNames.size());
    return TSearchExForm::search(search, [&](TSearchExForm&, const ClientDataSet& picked) {
        for (qsizetype i = 0; i < keyNames.size(); ++i)
            if (!keyNames[i].isEmpty())
                keyValues[i] = picked.FieldByName(keyNames[i]).Value();
        return keyValues.value(0);
    });
}

// The two unnamed parameters have no effect. KeyValue is null unless a row was picked.
bool TSearchExForm::GetCodeFromQuery(const QString& SQL, const QString& KeyFName, const QSqlDatabase& ConnSQl,
                                     QVariant& KeyValue, const QString& SearchFName, const QString& FrmName,
                                     const QString& FrmKey, bool ColumnAutoWidth, bool, const QList<int>&,
                                     const QVariantMap& Params)
{
    KeyValue = QVariant();
    Search search{SQL, Params, ConnSQl, SearchFName, FrmName, FrmKey, ColumnAutoWidth};
    QVariantList keys;
    const bool picked = searchKeys(search, {KeyFName}, keys);
    KeyValue = keys.value(0);
    return picked;
}

bool TSearchExForm::GetCodeFromQuery(const QString& SQL, const QString& KeyFName, const QSqlDatabase& ConnSQl,
                                     QVariant& KeyValue, const QString& SearchFName, const QString& FrmName,
                                     const QString& FrmKey, ClientDataSet& cds, bool ColumnAutoWidth, bool Reload,
                                     const QList<int>& FilterColumns, const QVariantMap& Params)
{
    const bool picked = GetCodeFromQuery(SQL, KeyFName, ConnSQl, KeyValue, SearchFName, FrmName, FrmKey,
                                         ColumnAutoWidth, Reload, FilterColumns, Params);
    // Done after a cancelled or empty search as well, as long as the rows are open; the result
    // tells whether a row was picked.
    if (sessionResult().Active())
        cds.CloneCursor(sessionResult());
    return picked;
}

// The pick may come from either page, so both queries must return KeyFName.
bool TSearchExForm::GetCodeFromQuery(const QString& SQL1, const QString& SQL2, const QString& KeyFName,
                                     const QSqlDatabase& ConnSQl, QVariant& KeyValue, const QString& SearchFName,
                                     const QString& FrmName, const QString& FrmKey, bool ColumnAutoWidth, bool,
                                     const QList<int>&, const QVariantMap& Params)
{
    KeyValue = QVariant();
    Search search{SQL1, Params, ConnSQl, SearchFName, FrmName, FrmKey, ColumnAutoWidth, SQL2};
    return searchForgettingOnError(search, [&](TSearchExForm&, const ClientDataSet& picked) {
        KeyValue = picked.FieldByName(KeyFName).Value();
        return KeyValue;
    });
}

bool TSearchExForm::GetCodeFromQuery(const QString& SQL, const std::array<QString, 4>& KeyFNames,
                                     const QSqlDatabase& ConnSQl, std::array<QVariant, 4>& KeyValues,
                                     const QString& SearchFName, const QString& FrmName, const QString& FrmKey,
                                     bool ColumnAutoWidth, bool, const QList<int>&, const QVariantMap& Params)
{
    // Emptied first; names left empty and a cancelled search give nulls.
    KeyValues = {};
    Search search{SQL, Params, ConnSQl, SearchFName, FrmName, FrmKey, ColumnAutoWidth};
    QVariantList keys;
    const bool picked = searchKeys(search, QStringList(KeyFNames.begin(), KeyFNames.end()), keys);
    for (size_t i = 0; i < KeyValues.size(); ++i)
        KeyValues[i] = keys.value(qsizetype(i));
    return picked;
}

// Values as text, for the first seven names at most; an empty name adds an empty text so that the
// later values keep their places.
bool TSearchExForm::GetCodeFromQuery(const QString& SQL, const QStringList& KeyFNames, const QSqlDatabase& ConnSQl,
                                     QStringList& KeyValues, const QString& SearchFName, const QString& FrmName,
                                     const QString& FrmKey, bool ColumnAutoWidth, const QList<int>&,
                                     const QVariantMap& Params)
{
    KeyValues.clear();
    Search search{SQL, Params, ConnSQl, SearchFName, FrmName, FrmKey, ColumnAutoWidth};
    return searchForgettingOnError(search, [&](TSearchExForm&, const ClientDataSet& picked) {
        for (const QString& name : KeyFNames.mid(0, 7))
            KeyValues << (name.isEmpty() ? QString() : picked.FieldByName(name).AsString());
        return QVariant(KeyValues.value(0));
    });
}

// FilterColumns are the numbers, from 0, of the fields to return, each value followed by a
// semicolon. Quotes become spaces: {0, 2} on the row 12, Steel, 5"X gives "12;5 X;". Numbers out
// of range are skipped without a placeholder, and a cancelled search gives an empty text.
QString TSearchExForm::GetCodeFromQuery(const QString& SQL, const QSqlDatabase& ConnSQl, const QString& SearchFName,
                                        const QString& FrmName, const QString& FrmKey,
                                        const QList<int>& FilterColumns, const QVariantMap& Params)
{
    Search search{SQL, Params, ConnSQl, SearchFName, FrmName, FrmKey, false};
    QString text;
    TSearchExForm::search(search, [&](TSearchExForm&, const ClientDataSet& picked) {
        for (int column : FilterColumns)
            if (column >= 0 && column < picked.FieldCount())
                text += picked.Fields(column).AsString().replace(QLatin1Char('"'), QLatin1Char(' ')) + ';';
        return QVariant(text);
    });
    return text;
}

// Returns the PRODKEY of each row selected, so the query must have that field. LastValue() gets
// the key of the current row.
bool TSearchExForm::GetCodeFromQuery_Ex(const QString& SQL, const QSqlDatabase& ConnSQl, QList<int>& AKeyValues,
                                        const QString& SearchFName, const QString& FrmName, const QString& FrmKey,
                                        bool ColumnAutoWidth, const QList<int>&, const QVariantMap& Params)
{
    AKeyValues.clear();
    Search search{SQL, Params, ConnSQl, SearchFName, FrmName, FrmKey, ColumnAutoWidth};
    search.multiSelect = true;
    return TSearchExForm::search(search, [&](TSearchExForm& window, const ClientDataSet& picked) {
        const Field& key = picked.FieldByName(QStringLiteral("PRODKEY"));
        std::vector<int> rows = window.cxgrdSearch->selectedDataRows();
        if (rows.empty())
            rows.push_back(picked.CurrentViewRow());  // OK on the current row without a selection
        // Reads by row number, which leaves the cursor where it is; a null key gives 0.
        for (int row : rows)
            AKeyValues << picked.ValueAt(row, key).toInt();
        return picked.FieldByName(QStringLiteral("PRODKEY")).Value();
    });
}

// The first parameter has no effect. Always searches on AccountsConnection().
bool TSearchExForm::OpenSearch(const QString&, const QString& SQL, const QString& KeyFName, QVariant& KeyValue,
                               const QString& SearchFName, const QString& FrmName, const QString& FrmKey,
                               bool ColumnAutoWidth, const QList<int>& FilterColumns, const QVariantMap& Params)
{
    return GetCodeFromQuery(SQL, KeyFName, AccountsConnection(), KeyValue, SearchFName, FrmName, FrmKey,
                            ColumnAutoWidth, false, FilterColumns, Params);
}

// As above for four keys; names may be left empty.
bool TSearchExForm::OpenSearch(const QString&, const QString& SQL, const std::array<QString, 4>& KeyFNames,
                               std::array<QVariant, 4>& KeyValues, const QString& SearchFName, const QString& FrmName,
                               const QString& FrmKey, bool ColumnAutoWidth, const QList<int>& FilterColumns,
                               const QVariantMap& Params)
{
    return GetCodeFromQuery(SQL, KeyFNames, AccountsConnection(), KeyValues, SearchFName, FrmName, FrmKey,
                            ColumnAutoWidth, false, FilterColumns, Params);
}

// Searches the rows Ds already holds, without a query. The caller's cursor is moved by the key's
// value after a pick, not by row number, so KeyFName must identify one record; Cancel leaves Ds
// where it was.
bool TSearchExForm::SearchRecord(ClientDataSet& Ds, const QString& KeyFName, const QString& SearchFName,
                                 const QString& FrmName, const QString& FrmKey, bool ColumnAutoWidth)
{
    Search search{{}, {}, {}, SearchFName, FrmName, FrmKey, ColumnAutoWidth};
    search.copyOf = &Ds;
    return TSearchExForm::search(search, [&](TSearchExForm&, const ClientDataSet& picked) {
        const QVariant key = picked.FieldByName(KeyFName).Value();
        Ds.Locate(KeyFName, key);
        return key;
    });
}
