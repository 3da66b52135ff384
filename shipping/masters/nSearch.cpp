/*
 * Builds one modal search dialog per lookup, keeps it in a map by its title, and hands back the
 * key of the row the user picks. CreateSearchDialog fills the map; ExecuteSearch and
 * ExecuteSearchWithNew find a dialog by its short title and run it through runSearch, so a lookup
 * has to be prepared before it can be searched. The dialog works directly on the caller's dataset:
 * choosing a default column reorders it, and a pick moves it to the chosen row. The key travels
 * from btnSelectClick back to runSearch in the global SearchResult, not in the dialog's return
 * code.
 */
#include "shipping/masters/nSearch.h"

#include "app/shared/RegistrySettings.h"
#include "app/shared/TextProcs.h"
#include "app/base/PrintPreviewForm.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <map>
#include <memory>

using platform::db::ClientDataSet;
using platform::db::Field;
using platform::db::FieldType;

QVariant SearchResult;

namespace {

const QString keySetting = QStringLiteral("Key#1");

// The prepared dialogs by title; the last prepared is the current one.
std::map<QString, std::unique_ptr<TnSearchForm>>& prepared()
{
    // The map is the sole owner, as the dialogs are created without a parent. Widgets must not
    // outlive the QApplication, so FreeSearchDialogs has to empty the map before the program ends.
    static std::map<QString, std::unique_ptr<TnSearchForm>> dialogs;
    return dialogs;
}

// One callback shared by all dialogs. ExecuteSearchWithNew sets it just before the modal run and
// clears it afterwards, so the New button tests it before calling.
std::function<void()> SearchNewProc;

// Date and time fields can still be grid columns; they are only kept out of the default-column
// chooser.
bool offeredInChooser(const Field& field)
{
    return field.Visible() && field.DataType() != FieldType::Date && field.DataType() != FieldType::Time;
}

// A caption "Shipper   List" is cut to "Shipper   " and trimmed to "Shipper", which matches the
// title "Shipper". A title longer than ten characters matches nothing.
bool matchesTitle(const QString& caption, const QString& title)
{
    return caption.left(10).trimmed() == title;
}

bool runSearch(const QString& title, QVariant& key)
{
    // Both values are cleared before the dialog is looked up, so a cancelled or unprepared search
    // can't return the key of an earlier pick.
    SearchResult = QVariant();
    key = QVariant();
    TnSearchForm* dialog = FindSearchDialog(title);
    if (!dialog)
        return false;
    ui::ExecModal(*dialog);
    // The chosen default column is written after each run, whether a row was picked or the dialog
    // was cancelled.
    RegPackageSetting(title, keySetting, QString(), dialog->FieldComboBox->currentText(), QStringLiteral("W"));
    key = SearchResult;
    // Success is judged by the key alone, so a picked row whose key field is null counts as no
    // pick.
    return !SearchResult.isNull();
}

} // namespace

// Keeps a reference to the dataset, which must therefore outlive the dialog. The order of the
// later steps matters: the chooser is filled first, then the grid columns are built, then the
// saved default is applied, and the find filter list comes last because it reads the columns the
// grid shows.
TnSearchForm::TnSearchForm(const QString& title, ClientDataSet& dataSet, const QString& keyField, bool keyVisible,
                           bool columnAutoWidth, bool cellAutoHeight, QWidget* parent)
    : QDialog(parent), cxgrdSearch(new ui::DataGrid(this)), FieldComboBox(new QComboBox(this)),
      icbFindFilterColumns(new QComboBox(this)), cbUseExtendedSyntax(new QCheckBox(QStringLiteral("Extended"), this)),
      btnSelect(new QPushButton(QStringLiteral("Ok"), this)), btnCancel(new QPushButton(QStringLiteral("Cancel"), this)),
      btnPrint(new QPushButton(this)), btnExport(new QPushButton(QStringLiteral("Export"), this)),
      btnNew(new QPushButton(this)), dataSet_(dataSet), title_(title), keyVisible_(keyVisible)
{
    Q_UNUSED(cellAutoHeight);  // rows of this grid keep one line of text
    resize(963, 492);
    btnPrint->setToolTip(QStringLiteral("Print"));
    btnNew->hide();

    auto* choosers = new QHBoxLayout;
    choosers->addWidget(new QLabel(QStringLiteral("Default Column"), this));
    choosers->addWidget(FieldComboBox);
    choosers->addWidget(new QLabel(QStringLiteral("Searchable Columns:"), this));
    choosers->addWidget(icbFindFilterColumns, 1);
    choosers->addWidget(cbUseExtendedSyntax);
    auto* navigator = new ui::DbNavigator(this);
    navigator->setDataSet(&dataSet_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(navigator);
    buttons->addStretch();
    for (QPushButton* button : {btnNew, btnPrint, btnExport, btnSelect, btnCancel})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choosers);
    layout->addWidget(cxgrdSearch, 1);
    layout->addLayout(buttons);

    // Preparing: the dataset's controls wait until the dialog is ready, also when it fails.
    dataSet_.DisableControls();
    struct Resume {
        ClientDataSet& set;
        ~Resume() { set.EnableControls(); }
    } resume{dataSet_};

    setWindowTitle(title);
    kfield = keyField;
    cxgrdSearch->setDataSet(&dataSet_);
    cxgrdSearch->setFindPanelVisible(true);
    cxgrdSearch->setEditingAllowed(false);
    cxgrdSearch->setColumnAutoWidth(columnAutoWidth);
    for (int i = 0; i < dataSet_.FieldCount(); ++i) {
        const Field& field = dataSet_.Fields(i);
        // A hidden key is left out of the chooser but rebuildColumns still gives it a grid column,
        // marked invisible.
        if (field.FieldName().compare(kfield, Qt::CaseInsensitive) == 0 && !keyVisible_)
            continue;
        if (offeredInChooser(field)) {
            FieldComboBox->addItem(field.DisplayLabel());
            // Grows in step with the chooser, so an index in FieldComboBox is also the index of
            // its field name here. Adding to one without the other would sort by the wrong field.
            FieldList1 << field.FieldName();
        }
    }
    rebuildColumns();

    const QString saved = RegPackageSetting(title, keySetting, FieldComboBox->currentText(), QString(), QStringLiteral("R"));
    const int savedIndex = FieldComboBox->findText(saved);
    // A saved label that is no longer offered gives -1 from findText and falls back to the first
    // entry; with no entries at all the index stays -1.
    FieldComboBox->setCurrentIndex(savedIndex >= 0 ? savedIndex : (FieldComboBox->count() > 0 ? 0 : -1));
    if (FieldComboBox->currentIndex() >= 0)
        FieldComboBoxPropertiesChange();
    // Connected only after the index is set, which is why the handler is called directly above:
    // the saved column would otherwise not be applied, or be applied twice.
    connect(FieldComboBox, &QComboBox::currentIndexChanged, this, [this] { ui::Guarded([this] { FieldComboBoxPropertiesChange(); }); });
    FillFindFilterColumns();
    connect(icbFindFilterColumns, &QComboBox::currentIndexChanged, this,
            [this] { ui::Guarded([this] { icbFindFilterColumnsPropertiesChange(); }); });
    connect(cbUseExtendedSyntax, &QCheckBox::toggled, this, [this](bool on) { cxgrdSearch->setExtendedSyntax(on); });
    connect(btnSelect, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnSelectClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnCancelClick(); }); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnPrintClick(); }); });
    connect(btnExport, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnExportClick(); }); });
    connect(btnNew, &QPushButton::clicked, this, [] {
        if (SearchNewProc)
            ui::Guarded(SearchNewProc);
    });
    connect(cxgrdSearch, &ui::DataGrid::rowActivated, this, [this] { ui::Guarded([this] { btnSelectClick(); }); });
    cxgrdSearch->findEdit()->installEventFilter(this);
}

TnSearchForm::~TnSearchForm() = default;

// Rebuilds the whole column list. With fields CODE, NAME, CITY and CITY as the default, the grid
// gets CITY, CODE, NAME. With no default chosen, the dataset's order stays.
void TnSearchForm::rebuildColumns()
{
    // The default column comes first, the others in the dataset's order.
    const QString first = FieldComboBox->currentIndex() >= 0 ? FieldList1.value(FieldComboBox->currentIndex()) : QString();
    std::vector<ui::GridColumn> columns;
    for (int i = 0; i < dataSet_.FieldCount(); ++i) {
        const Field& field = dataSet_.Fields(i);
        const bool key = field.FieldName().compare(kfield, Qt::CaseInsensitive) == 0;
        ui::GridColumn column{.field = field.FieldName(), .caption = CaptionFromFieldName(field.FieldName())};
        column.visible = key ? keyVisible_ : field.Visible();
        column.readOnly = true;
        if (!first.isEmpty() && field.FieldName() == first)
            columns.insert(columns.begin(), column);
        else
            columns.push_back(column);
    }
    cxgrdSearch->setColumns(std::move(columns));
}

// Sorts the dataset by the chosen field and moves its column to the front. Controls are off
// meanwhile and come back on through Resume's destructor, also when sorting throws.
void TnSearchForm::FieldComboBoxPropertiesChange()
{
    const int index = FieldComboBox->currentIndex();
    if (index < 0 || index >= FieldList1.size())
        return;
    dataSet_.DisableControls();
    struct Resume {
        ClientDataSet& set;
        ~Resume() { set.EnableControls(); }
    } resume{dataSet_};
    dataSet_.SetIndexFieldNames(FieldList1[index]);
    rebuildColumns();
}

// Offers "All" and then each unbroken run of shown columns. Columns A, B, C give A; A, B; A, B, C;
// B; B, C; C, so seven entries with "All". For n columns that is n(n+1)/2 + 1, which grows quickly
// on wide lists.
void TnSearchForm::FillFindFilterColumns()
{
    // Clearing and refilling would otherwise fire the change handler on half-built entries; the
    // find fields are reset directly at the end instead.
    const QSignalBlocker quiet(icbFindFilterColumns);
    icbFindFilterColumns->clear();
    icbFindFilterColumns->addItem(QStringLiteral("All"), QStringLiteral("All"));
    const QStringList shown = cxgrdSearch->shownFields();
    for (int i = 0; i < shown.size(); ++i) {
        QStringList captions, names;
        for (int j = i; j < shown.size(); ++j) {
            captions << cxgrdSearch->columnSpec(shown[j])->caption;
            names << shown[j];
            icbFindFilterColumns->addItem(captions.join(QStringLiteral("; ")), names.join(QLatin1Char(';')));
        }
    }
    icbFindFilterColumns->setCurrentIndex(0);
    cxgrdSearch->setFindFields({});
}

void TnSearchForm::icbFindFilterColumnsPropertiesChange()
{
    const QString value = icbFindFilterColumns->currentData().toString();
    if (value == QLatin1String("All")) {
        // An empty list stands for no restriction, the same value FillFindFilterColumns sets for
        // its "All" entry.
        cxgrdSearch->setFindFields({});
        return;
    }
    // A column takes part when its name is one of the item's names.
    cxgrdSearch->setFindFields(value.split(QLatin1Char(';')));
}

void TnSearchForm::btnSelectClick()
{
    // With no row to pick, Ok and Enter do nothing and the dialog stays open.
    if (dataSet_.IsEmpty() || cxgrdSearch->shownRowCount() == 0)
        return;
    // The key is read before the filter goes off, because that can move the current row; Locate
    // then returns to the picked one.
    SearchResult = dataSet_.FieldByName(kfield).Value();
    dataSet_.SetFiltered(false);
    dataSet_.Locate(kfield, SearchResult);
    accept();
}

void TnSearchForm::btnCancelClick()
{
    dataSet_.SetFiltered(false);
    reject();
}

void TnSearchForm::btnPrintClick()
{
    PreviewGridModal(*cxgrdSearch, windowTitle() + QStringLiteral(" Preview"), windowTitle(), false, false);
}

void TnSearchForm::btnExportClick()
{
    ExportGridWithDialog(this, *cxgrdSearch, QStringLiteral("Search List"));
}

QString TnSearchForm::ExportTo(const QString& fileName)
{
    return ExportGridXlsx(*cxgrdSearch, fileName);
}

void TnSearchForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The find box takes the focus last, so typing starts there as soon as the dialog shows.
    cxgrdSearch->setFocus();
    cxgrdSearch->findEdit()->setFocus();
}

void TnSearchForm::closeEvent(QCloseEvent* event)
{
    hideNew();
    QDialog::closeEvent(event);
}

void TnSearchForm::hideNew()
{
    btnNew->hide();
    SearchNewProc = nullptr;
}

// Enter picks and Esc cancels here instead of in QDialog, whose own Esc handling would reject
// without turning the dataset's filter off.
void TnSearchForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        ui::Guarded([this] { btnSelectClick(); });
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        ui::Guarded([this] { btnCancelClick(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TnSearchForm::eventFilter(QObject* watched, QEvent* event)
{
    // The form sees Enter and Esc before the find box does.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape) {
            // Returning true keeps the key from the find box as well, so one key press is handled
            // once.
            keyPressEvent(key);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CreateSearchDialog(const QString& title, ClientDataSet& dataSet, const QString& keyField, bool keyVisible,
                        bool columnAutoWidth, bool cellAutoHeight)
{
    // The new dialog is built completely before it replaces one of the same title; if building
    // throws, the old one stays in the map.
    auto dialog = std::make_unique<TnSearchForm>(title, dataSet, keyField, keyVisible, columnAutoWidth, cellAutoHeight);
    prepared()[title] = std::move(dialog);
}

TnSearchForm* FindSearchDialog(const QString& title)
{
    // The map is walked in title order, so of several captions with the same trimmed start the
    // first in that order is returned.
    for (const auto& [caption, dialog] : prepared())
        if (matchesTitle(caption, title))
            return dialog.get();
    return nullptr;
}

bool ExecuteSearch(const QString& title, QVariant& key)
{
    return runSearch(title, key);
}

// The button is shown only for this run. Without a prepared dialog the callback isn't set, and
// runSearch returns false with a null key.
bool ExecuteSearchWithNew(const QString& title, QVariant& key, const std::function<void()>& quickAdd)
{
    TnSearchForm* dialog = FindSearchDialog(title);
    if (dialog) {
        dialog->btnNew->setText(QStringLiteral("New ") + title);
        dialog->btnNew->show();
        SearchNewProc = quickAdd;
    }
    const bool picked = runSearch(title, key);
    if (dialog)
        dialog->btnNew->hide();
    SearchNewProc = nullptr;
    return picked;
}

// Destroys the dialogs, so pointers obtained from FindSearchDialog are invalid afterwards. The
// dialogs refer to their datasets and should go before them.
void FreeSearchDialogs()
{
    prepared().clear();
    SearchResult = QVariant();
}
