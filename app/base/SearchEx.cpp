#include "app/base/SearchEx.h"

#include "app/base/PrintPreviewForm.h"
#include "app/shared/CurrencyLookup.h"
#include "app/shared/DisplayFormats.h"
#include "app/shared/RegistrySettings.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/TextProcs.h"
#include "platform/db/DbError.h"
#include "platform/sys/Shell.h"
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

bool hiddenByName(const QString& fieldName)
{
    const QString upper = fieldName.toUpper();
    return upper.endsWith(QLatin1String("ID")) || upper.endsWith(QLatin1String("KEY"));
}

bool isAmountField(const QString& fieldName)
{
    static const QStringList amounts = {"AMOUNT", "FC_AMOUNT", "RENT", "PRICE", "TOTAL", "NET_AMOUNT"};
    return amounts.contains(fieldName, Qt::CaseInsensitive);
}

} // namespace

struct TSearchExForm::Search {
    QString sql;
    QVariantMap params;
    QSqlDatabase connection;
    QString searchFName;
    QString frmName;
    QString frmKey;
    bool columnAutoWidth = false;
};

TSearchExForm::TSearchExForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Search "));
    setSizeGripEnabled(true);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);

    auto* layout = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    auto* normal = new QWidget(pages);
    auto* normalLayout = new QVBoxLayout(normal);
    cxgrdSearch = new ui::DataGrid(normal);
    cxgrdSearch->setObjectName(QStringLiteral("cxgrdSearch"));
    cxgrdSearch->setEditingAllowed(false);
    cxgrdSearch->setFindPanelVisible(true);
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
    connect(cbExtended, &QCheckBox::toggled, cxgrdSearch, &ui::DataGrid::setExtendedSyntax);
    connect(cbFiltered, &QCheckBox::toggled, cxgrdSearch, &ui::DataGrid::setFindFilters);
    connect(SelectCBox, &QComboBox::activated, this, &TSearchExForm::chooseSearchColumn);
    connect(icbFindFilterColumns, &QComboBox::currentIndexChanged, this, &TSearchExForm::chooseSearchableColumns);
    connect(btnExport, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, QString(), QStringLiteral("Search List"),
                                                          QStringLiteral("Excel (*.xlsx)"));
        if (path.isEmpty())
            return;
        ui::Guarded([&] {
            const QString file = path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) ? path : path + ".xlsx";
            exportTo(file);
            if (QFileInfo::exists(file))
                sys::openDocument(file);
        });
    });
    connect(btnPrint, &QPushButton::clicked, this, [this] {
        ui::Guarded([this] { PreviewGridModal(*cxgrdSearch, QStringLiteral("Search List"), QStringLiteral("Search List"), false, true); });
    });
}

ClientDataSet& TSearchExForm::LastResult()
{
    return sessionResult();
}

QVariant TSearchExForm::LastValue()
{
    return sessionLastValue();
}

void TSearchExForm::ReleaseLastResult()
{
    sessionResult().Close();
    sessionResult().SetConnection(QSqlDatabase());
    sessionLastValue() = QVariant();
}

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
    cxgrdSearch->exportXlsx(path);
}

QString TSearchExForm::searchField() const
{
    return SelectCBox->currentData().toString();
}

void TSearchExForm::buildColumns()
{
    ClientDataSet& rows = sessionResult();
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
    const QString first = searchField();
    std::stable_partition(columns.begin(), columns.end(), [&](const ui::GridColumn& c) {
        return c.field.compare(first, Qt::CaseInsensitive) == 0;
    });
    cxgrdSearch->setColumns(columns);
    // Text columns are fitted to their contents, within reason.
    cxgrdSearch->bestFit();
    QHeaderView* header = cxgrdSearch->view()->horizontalHeader();
    for (const ui::GridColumn& c : columns) {
        const int logical = cxgrdSearch->columnOf(c.field);
        if (logical >= 0 && isTextual(rows.FieldByName(c.field).DataType()) &&
            header->sectionResizeMode(logical) != QHeaderView::Stretch)
            header->resizeSection(logical, std::clamp(header->sectionSize(logical), 70, 250));
    }
    if (!first.isEmpty())
        cxgrdSearch->sortByField(first);

    const QStringList shown = cxgrdSearch->shownFields();
    QStringList captions;
    searchableFields_.assign(1, QStringList());
    for (const QString& f : shown)
        captions << CaptionFromFieldName(f);
    for (qsizetype a = 0; a < shown.size(); ++a)
        for (qsizetype b = a; b < shown.size(); ++b)
            searchableFields_.push_back(shown.mid(a, b - a + 1));
    const QSignalBlocker block(icbFindFilterColumns);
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
    if (entry >= 0 && size_t(entry) < searchableFields_.size())
        cxgrdSearch->setFindFields(searchableFields_[size_t(entry)]);
}

void TSearchExForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Tab && pages->currentIndex() == 0 && !cxgrdSearch->view()->hasFocus()) {
        cxgrdSearch->view()->setFocus();
        return;
    }
    QDialog::keyPressEvent(event);  // Enter picks (the default button), Esc cancels
}

bool TSearchExForm::run(Search& search)
{
    const bool remembers = !search.frmName.isEmpty();
    QString column = search.searchFName;
    QString lastValue;
    if (remembers) {
        column = RegPackageSetting(search.frmName, "Key#" + search.frmKey, search.searchFName, {}, "R");
        lastValue = RegPackageSetting(search.frmName, "SV#" + search.frmKey, {}, {}, "R");
    }

    ClientDataSet& rows = sessionResult();
    rows.Close();
    rows.SetConnection(search.connection);
    rows.SetCommandText(search.sql);
    for (auto it = search.params.cbegin(); it != search.params.cend(); ++it)
        rows.SetParam(it.key(), it.value());
    rows.SetReadOnly(true);
    rows.Open();

    if (rows.IsEmpty()) {
        ui::ShowInformation(QStringLiteral("No records found!"));
        return false;
    }

    const int fields = rows.FieldCount();
    struct Size { int left, width, height; };
    const Size size = fields <= 2 ? Size{100, 870, 450} : fields <= 6 ? Size{70, 900, 550}
                    : fields <= 10 ? Size{50, 1000, 650} : Size{40, 1200, 700};
    resize(size.width, size.height);
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    else
        move(size.left, y());
    cxgrdSearch->setColumnAutoWidth(fields <= 2 || search.columnAutoWidth);

    for (int i = 0; i < fields; ++i) {
        Field& field = rows.Fields(i);
        if (field.FieldName().compare(QLatin1String("TAX_AMOUNT"), Qt::CaseInsensitive) == 0 ||
            field.FieldName().compare(QLatin1String("AMOUNT"), Qt::CaseInsensitive) == 0)
            field.SetDisplayFormat(QStringLiteral(",") + GetPlainFormat(GetBaseCurrencyDecimals()));
    }
    SelectCBox->clear();
    for (int i = 0; i < fields; ++i) {
        const Field& field = rows.Fields(i);
        if (!hiddenByName(field.FieldName()) && field.Kind() == platform::db::FieldKind::Data)
            SelectCBox->addItem(field.DisplayLabel(), field.FieldName());
    }
    const int wanted = SelectCBox->findData(column, Qt::UserRole, Qt::MatchFixedString);
    SelectCBox->setCurrentIndex(wanted >= 0 ? wanted : 0);

    cxgrdSearch->setDataSet(&rows);
    buildColumns();
    if (remembers) {
        const int stored = RegPackageSetting(search.frmName, "PSI#" + search.frmKey, {}, {}, "R").toInt();
        icbFindFilterColumns->setCurrentIndex(stored >= 0 && stored < icbFindFilterColumns->count() ? stored : 0);
    }
    // A stored value that no longer fits leaves the cursor on the first row.
    const QString field = searchField();
    cxgrdSearch->view()->setCurrentIndex(cxgrdSearch->gridModel()->index(0, cxgrdSearch->columnOf(field)));
    if (!lastValue.isEmpty() && !field.isEmpty()) {
        try {
            rows.Locate(field, lastValue, {.caseInsensitive = true});
        } catch (const std::exception&) {
        }
    }
    cxgrdSearch->findEdit()->setFocus();

    const bool picked = ui::ExecModal(*this) == QDialog::Accepted && rows.RecordCount() > 0;
    if (picked && remembers)
        RegPackageSetting(search.frmName, "PSI#" + search.frmKey, {},
                          QString::number(icbFindFilterColumns->currentIndex()), "W");
    if (remembers && !search.frmKey.isEmpty() && !field.isEmpty()) {
        RegPackageSetting(search.frmName, "Key#" + search.frmKey, {}, field, "W");
        RegPackageSetting(search.frmName, "SV#" + search.frmKey, {}, rows.FieldByName(field).AsString(), "W");
    }
    return picked;
}

bool TSearchExForm::GetCodeFromQuery(const QString& SQL, const QString& KeyFName, const QSqlDatabase& ConnSQl,
                                     QVariant& KeyValue, const QString& SearchFName, const QString& FrmName,
                                     const QString& FrmKey, bool ColumnAutoWidth, bool, const QList<int>&,
                                     const QVariantMap& Params)
{
    KeyValue = QVariant();
    Search search{SQL, Params, ConnSQl, SearchFName, FrmName, FrmKey, ColumnAutoWidth};
    TSearchExForm window;
    if (!window.run(search))
        return false;
    KeyValue = sessionResult().FieldByName(KeyFName).Value();
    sessionLastValue() = KeyValue;
    return true;
}

bool TSearchExForm::GetCodeFromQuery(const QString& SQL, const QStringList& KeyFNames, const QSqlDatabase& ConnSQl,
                                     QStringList& KeyValues, const QString& SearchFName, const QString& FrmName,
                                     const QString& FrmKey, bool ColumnAutoWidth, const QList<int>&,
                                     const QVariantMap& Params)
{
    KeyValues.clear();
    Search search{SQL, Params, ConnSQl, SearchFName, FrmName, FrmKey, ColumnAutoWidth};
    TSearchExForm window;
    bool picked = false;
    try {
        picked = window.run(search);
    } catch (const platform::db::DbError&) {
        if (!FrmName.isEmpty())
            DeleteSettingKey(FrmName);
        return false;
    }
    if (!picked)
        return false;
    for (const QString& name : KeyFNames.mid(0, 7))
        KeyValues << (name.isEmpty() ? QString() : sessionResult().FieldByName(name).AsString());
    sessionLastValue() = KeyValues.value(0);
    return true;
}

bool TSearchExForm::OpenSearch(const QString&, const QString& SQL, const QString& KeyFName, QVariant& KeyValue,
                               const QString& SearchFName, const QString& FrmName, const QString& FrmKey,
                               bool ColumnAutoWidth, const QList<int>& FilterColumns, const QVariantMap& Params)
{
    return GetCodeFromQuery(SQL, KeyFName, AccountsConnection(), KeyValue, SearchFName, FrmName, FrmKey,
                            ColumnAutoWidth, false, FilterColumns, Params);
}
