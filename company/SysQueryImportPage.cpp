// The "Import Data" page of the SQL console.
#include "company/SysQuery.h"

#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <algorithm>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace company {

using platform::db::FieldType;

namespace {

// Builds the 26 names "A" to "Z", the same letters columnOfLetter turns back into 0 to 25. The
// mapping list, the key field box and the sheet's header all draw on it, so a letter means the
// same column in each.
QStringList columnLetters()
{
    QStringList letters;
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        letters << QString(QLatin1Char(letter));
    return letters;
}

// Gives dates in ISO form whatever the system locale, such as 2024-03-05, or 2024-03-05T14:30:00
// for a timestamp, whose milliseconds are dropped. The text is for display alone; Import passes
// the values of sheet_, not the grid's texts.
QString cellText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(Qt::ISODate);
    return value.toString();
}

} // namespace

// Call it once for a form: it adds the two fields to the member cdsMapping and creates that
// dataset. The widgets are children of the returned page, while the pointers to them stay in the
// form for the handlers.
QWidget* TSysQueryForm::buildImportPage()
{
    auto* page = new QWidget(this);
    btnSelectFile = new QPushButton(QStringLiteral("Select Import File"), page);
    lblFile = new QLabel(page);
    lblFile->hide();
    cmbTable = new QComboBox(page);
    tblSheet = new QTableWidget(page);
    tblSheet->setEditTriggers(QAbstractItemView::NoEditTriggers);

    cdsMapping.AddField(QStringLiteral("FIELDNAME"), FieldType::String, 93);
    // The longest value the list offers, "(AutoInc)", has 9 characters and fits the width of 10.
    cdsMapping.AddField(QStringLiteral("XLCOLUMN"), FieldType::String, 10);
    cdsMapping.CreateDataSet();
    grdMapping = new ui::DataGrid(page);
    grdMapping->setDataSet(&cdsMapping);
    ui::GridColumn fieldColumn;
    fieldColumn.field = QStringLiteral("FIELDNAME");
    fieldColumn.caption = QStringLiteral("Field Name");
    fieldColumn.readOnly = true;
    ui::GridColumn sheetColumn;
    sheetColumn.field = QStringLiteral("XLCOLUMN");
    sheetColumn.caption = QStringLiteral("Column");
    sheetColumn.editor = ui::ColumnEditor::List;
    // 27 choices: the automatic number and the letters A to Z. A sheet column past Z is shown in
    // the grid but has no entry here.
    sheetColumn.items = QStringList{QLatin1String(AutoIncColumn)} + columnLetters();
    sheetColumn.deleteClears = true;
    grdMapping->setColumns({fieldColumn, sheetColumn});
    grdMapping->setEditingAllowed(true);

    spnStartRow = new QSpinBox(page);
    spnStartRow->setRange(1, 1048576);
    spnStartRow->setValue(2);
    spnEndRow = new QSpinBox(page);
    // No value is set, so the box stands at its minimum of 1. With the starting row at 2 the range
    // is empty until a file is loaded.
    spnEndRow->setRange(1, 1048576);
    rbInsert = new QRadioButton(QStringLiteral("Insert"), page);
    rbInsert->setChecked(true);
    rbUpdate = new QRadioButton(QStringLiteral("Update"), page);
    lblKeyField = new QLabel(QStringLiteral("Key Field"), page);
    cmbKeyField = new QComboBox(page);
    cmbKeyField->addItems(columnLetters());
    // Insert is checked above, so the key field starts hidden; the toggled handler below shows it
    // while Update is checked.
    lblKeyField->hide();
    cmbKeyField->hide();
    btnImport = new QPushButton(QStringLiteral("Import"), page);

    auto* top = new QHBoxLayout;
    top->addWidget(btnSelectFile);
    top->addWidget(lblFile, 1);
    top->addWidget(new QLabel(QStringLiteral("Table Name"), page));
    top->addWidget(cmbTable);
    auto* options = new QGridLayout;
    options->addWidget(new QLabel(QStringLiteral("Starting Row"), page), 0, 0);
    options->addWidget(spnStartRow, 0, 1);
    options->addWidget(new QLabel(QStringLiteral("Ending Row"), page), 1, 0);
    options->addWidget(spnEndRow, 1, 1);
    options->addWidget(rbInsert, 2, 0);
    options->addWidget(rbUpdate, 2, 1);
    options->addWidget(lblKeyField, 3, 0);
    options->addWidget(cmbKeyField, 3, 1);
    options->addWidget(btnImport, 4, 0, 1, 2);
    auto* right = new QVBoxLayout;
    right->addWidget(grdMapping, 1);
    right->addLayout(options);
    auto* body = new QHBoxLayout;
    body->addWidget(tblSheet, 2);
    body->addLayout(right, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(body, 1);

    ui::Guarded([this] { cmbTable->addItems(importTables(connection())); });
    // Adding items to an empty combo box selects the first one. Clearing the selection keeps the
    // box from naming a table that ChooseTable has not yet been run for.
    cmbTable->setCurrentIndex(-1);
    // textActivated comes only from a choice by the user, so the setCurrentText in ChooseTable
    // does not call ChooseTable again.
    connect(cmbTable, &QComboBox::textActivated, this, [this](const QString& table) {
        ui::Guarded([this, table] { ChooseTable(table); });
    });
    connect(rbUpdate, &QRadioButton::toggled, this, [this](bool update) {
        lblKeyField->setVisible(update);
        cmbKeyField->setVisible(update);
    });
    connect(btnSelectFile, &QPushButton::clicked, this, [this] { ui::Guarded([this] { askImportFile(); }); });
    connect(btnImport, &QPushButton::clicked, this, [this] { ui::Guarded([this] { Import(); }); });
    return page;
}

void TSysQueryForm::askImportFile()
{
    const QString file = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QStringLiteral("Excel Files (*.xls *.xlsx);;CSV Files (*.csv)"));
    // An empty name means the dialog was cancelled. Only the path label changes; the sheet read
    // earlier stays in sheet_.
    if (file.isEmpty()) {
        lblFile->hide();
        return;
    }
    LoadImportFile(file);
}

void TSysQueryForm::LoadImportFile(const QString& path)
{
    // The file is read into a local first. When reading fails or the sheet is too large, the
    // exception leaves the earlier sheet, label and grid as they were. The size is multiplied in
    // 64 bits because 1048576 rows by 16384 columns make 17179869184 cells, more than an int
    // holds.
    xlsx::Sheet sheet = readImportSheet(path);
    // The grid holds every cell of the range, filled or not: a few values far apart would make
    // billions of them.
    if (qint64(sheet.rowCount()) * sheet.columnCount() > xlsx::kMaxCells)
        throw std::runtime_error(QStringLiteral("The sheet of %1 spans %2 rows by %3 columns, more than can be shown.")
                                     .arg(path)
                                     .arg(sheet.rowCount())
                                     .arg(sheet.columnCount())
                                     .toStdString());
    // From here on the new sheet replaces the old one; sheetLoaded_ is what lets Import run.
    sheet_ = std::move(sheet);
    sheetLoaded_ = true;
    lblFile->setText(path);
    lblFile->show();
    tblSheet->clear();
    tblSheet->setRowCount(sheet_.rowCount());
    tblSheet->setColumnCount(sheet_.columnCount());
    QStringList letters = columnLetters();
    // Past Z the header shows the column's number counted from 1: index 26 becomes "27".
    for (int column = letters.size(); column < sheet_.columnCount(); ++column)
        letters << QString::number(column + 1);
    // Cuts the labels to the sheet's width, so a sheet of 3 columns gets A, B and C.
    tblSheet->setHorizontalHeaderLabels(letters.mid(0, sheet_.columnCount()));
    // Only the cells present in the sheet get an item, which the table then owns. The places count
    // from 0, so grid row 0 is row 1 of the import range.
    for (const auto& [place, value] : sheet_.cells)
        tblSheet->setItem(place.first, place.second, new QTableWidgetItem(cellText(value)));
    // Starting at 2 passes over the first row of the sheet, and the user can set it back to 1.
    spnStartRow->setValue(2);
    // An empty sheet has 0 rows, below the box's minimum, so the end becomes 1. The range 2 to 1
    // then names no row.
    spnEndRow->setValue(std::max(1, sheet_.rowCount()));
}

void TSysQueryForm::ChooseTable(const QString& table)
{
    // Import takes the table from importTable_, not from the combo box, so the name and the
    // mapping rows filled below must change together.
    importTable_ = table;
    cmbTable->setCurrentText(table);
    // Drops the previous mapping, also when the same table is chosen again.
    cdsMapping.EmptyDataSet();
    for (const QString& field : importFields(connection(), table)) {
        // Only the field name is filled in. The column stays empty, which means the field is not
        // mapped, until the user picks one.
        cdsMapping.Append();
        cdsMapping.FieldByName(QStringLiteral("FIELDNAME")).SetValue(field);
        cdsMapping.Post();
    }
    cdsMapping.First();
}

void TSysQueryForm::Import()
{
    // Without a loaded sheet the button does nothing and shows no message.
    if (!sheetLoaded_)
        return;
    // Settles a mapping row still being edited before the loop below moves through the dataset and
    // reads it.
    cdsMapping.CheckBrowseMode();
    ImportRequest request;
    request.table = importTable_;
    request.firstRow = spnStartRow->value();
    request.lastRow = spnEndRow->value();
    request.mode = rbUpdate->isChecked() ? ImportMode::Update : ImportMode::Insert;
    // Filled in for both modes; an insert has no use for it.
    request.keyColumn = cmbKeyField->currentText();
    // Passes on the unmapped fields too, with an empty column.
    for (cdsMapping.First(); !cdsMapping.Eof(); cdsMapping.Next())
        request.fields.push_back({cdsMapping.FieldByName(QStringLiteral("FIELDNAME")).AsString(),
                                  cdsMapping.FieldByName(QStringLiteral("XLCOLUMN")).AsString()});
    // A request that cannot run throws and leaves through the click handler. Refused rows come
    // back as a list and are shown together, while an import without refusals ends without a
    // message.
    const std::vector<RefusedRow> refused = importRows(connection(), sheet_, request);
    if (!refused.empty())
        ui::ShowError(refusedRowsMessage(refused));
}

} // namespace company
