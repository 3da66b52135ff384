/*
 * Puts up the import page, reads a chosen statement file into memory, turns its rows into lines of
 * the current sheet, and exports the grid of statement lines. Data goes from the file into
 * statement_, which the preview grid shows in part, then through ReadStatementLines with the
 * column letters and starting row into sets.ImportLines and a save. btnImportClick comes first,
 * saving the sheet and clearing what an earlier visit left; btnImportExClick then needs a
 * statement_ filled by OpenStatementFile. The column letters are read and stored as settings apart
 * from the sheet.
 */
#include "accounts/vouchers/BankReconEx.h"

#include "app/base/Exceptions.h"
#include "app/shared/BrowserFiles.h"
#include "app/shared/FileProcs.h"
#include "app/shared/RegistrySettings.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridExport.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>

// The "Import Bank Statement" page and the export of the statement lines.

QWidget* TBankReconExForm::buildImportPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    btnOpen = button(QStringLiteral("Open"), page);
    btnImportEx = button(QStringLiteral("Import"), page);
    btnBack = button(QStringLiteral("Back"), page);
    lblFileName = new QLabel(page);
    for (QWidget* w : std::initializer_list<QWidget*>{btnOpen, btnImportEx, btnBack, lblFileName})
        top->addWidget(w);
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("Currency"), page));
    lblCurrency[1] = new QLabel(page);
    top->addWidget(lblCurrency[1]);
    layout->addLayout(top);

    // Each item's caption above its column letter, so that the map fits beside the side menu.
    auto* columns = new QGridLayout;
    const char* captions[] = {"Date", "Particulars", "Cheque No.", "Debit", "Credit", "Amount", "D/C"};
    // The leading blank entry lets a column be left unmapped; ColumnLetters then passes an empty
    // string for it.
    QStringList letters{QString()};
    for (char c = 'A'; c <= 'Z'; ++c)
        letters << QString(QLatin1Char(c));
    // The position in cmb is the position in the ColumnMap that ColumnLetters returns, so
    // captions, cmb and the map must keep the same order: index 0 is the date, index 6 the D/C
    // mark.
    for (size_t i = 0; i < cmb.size(); ++i) {
        columns->addWidget(new QLabel(QLatin1String(captions[i]), page), 0, int(i));
        cmb[i] = new QComboBox(page);
        cmb[i]->setObjectName(QStringLiteral("cmb%1").arg(i + 1));
        cmb[i]->setEditable(true);
        cmb[i]->addItems(letters);
        cmb[i]->setMinimumContentsLength(2);
        cmb[i]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        connect(cmb[i], &QComboBox::editTextChanged, cmb[i], [box = cmb[i]](const QString& t) {
            // setEditText raises editTextChanged again. The test ends that after one more pass:
            // "b" becomes "B", and "B" equals its own upper case.
            if (t != t.toUpper())
                box->setEditText(t.toUpper());
        });
        columns->addWidget(cmb[i], 1, int(i));
    }
    columns->addWidget(new QLabel(QStringLiteral("Starting Row"), page), 0, int(cmb.size()));
    edtStartRow = new QSpinBox(page);
    edtStartRow->setObjectName(QStringLiteral("edtStartRow"));
    // Rows are counted from 1 here, as a spreadsheet shows them.
    edtStartRow->setRange(1, xlsx::kMaxRows);
    columns->addWidget(edtStartRow, 1, int(cmb.size()));
    columns->setColumnStretch(int(cmb.size()) + 1, 1);
    layout->addLayout(columns);

    grdSpreadsheet = new QTableWidget(page);
    grdSpreadsheet->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(grdSpreadsheet, 1);
    bind(btnOpen, &TBankReconExForm::btnOpenClick);
    bind(btnImportEx, &TBankReconExForm::btnImportExClick);
    connect(btnBack, &QPushButton::clicked, this, [this] { pages->setCurrentIndex(LinesPage); });
    return page;
}

// ---- import and export ---------------------------------------------------------------------------

void TBankReconExForm::btnImportClick()
{
    // A value still being typed in an editor has to reach the data sets before SaveSheet, or it
    // would be left out of the save.
    ui::flushEditors(this);
    sets.SaveSheet(true);
    statement_.reset();
    grdSpreadsheet->clear();
    grdSpreadsheet->setRowCount(0);
    grdSpreadsheet->setColumnCount(0);
    lblFileName->clear();
    pages->setCurrentIndex(ImportPage);
    // Runs after the page switch, so the button states are worked out with the import page already
    // current.
    dsBankStHdrStateChange();
}

void TBankReconExForm::btnOpenClick()
{
    QFileDialog dialog(this, QStringLiteral("Open"), QString(), QStringLiteral("Excel Files (*.xlsx);;CSV Files (*.csv)"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (ui::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        lblFileName->setVisible(false);
        return;
    }
    OpenStatementFile(dialog.selectedFiles().front());
}

void TBankReconExForm::OpenStatementFile(const QString& fileName)
{
    const WaitCursor wait;
    // If reading throws, the assignment does not happen and statement_ keeps its former content.
    statement_ = bankst::ReadStatementFile(fileName);
    lblFileName->setText(QFileInfo(fileName).fileName());
    // A cancelled dialog in btnOpenClick hides this label, so it has to be shown again.
    lblFileName->setVisible(true);
    const int rows = std::min(statement_->rowCount(), 5000);  // the view shows the start of a long file
    grdSpreadsheet->clear();
    grdSpreadsheet->setRowCount(rows);
    grdSpreadsheet->setColumnCount(std::min(statement_->columnCount(), 26));
    // The limits apply to the preview alone: a file of 8,000 rows shows rows 0 to 4999, while
    // statement_ keeps the rest for the import.
    for (const auto& [at, value] : statement_->cells)
        if (at.first < rows && at.second < 26)
            grdSpreadsheet->setItem(at.first, at.second, new QTableWidgetItem(value.toString()));
}

bankst::ColumnMap TBankReconExForm::ColumnLetters() const
{
    bankst::ColumnMap columns;
    for (size_t i = 0; i < cmb.size(); ++i)
        columns[i] = cmb[i]->currentText().trimmed().toUpper();
    return columns;
}

void TBankReconExForm::btnImportExClick()
{
    if (!statement_)
        throw EZnException(QStringLiteral("Open a bank statement file first."));
    btnImportEx->setEnabled(false);
    btnOpen->setEnabled(false);
    // Runs on any way out, so the two buttons disabled above do not stay that way after an
    // exception. On success it runs last, with the lines page current and statement_ empty.
    const auto restore = qScopeGuard([this] { dsBankStHdrStateChange(); });
    int count = 0;
    {
        // The inner block ends the hourglass before the message box appears.
        const WaitCursor wait;
        const std::vector<bankst::ImportedLine> lines =
            bankst::ReadStatementLines(*statement_, ColumnLetters(), edtStartRow->value(), sets.ToDate());
        count = sets.ImportLines(lines);
        // A file that yields no lines leaves the sheet unsaved.
        if (count > 0)
            sets.SaveSheet(true);
    }
    ui::ShowMessage(QString::number(count) + QStringLiteral(" records imported"));
    pages->setCurrentIndex(LinesPage);
    // Reached only on success. After an exception the file stays loaded, so the columns or
    // starting row can be changed and the import run again.
    statement_.reset();
    grdSpreadsheet->clear();
}

void TBankReconExForm::btnExportClick()
{
    QFileDialog dialog(this, QStringLiteral("Save As"), QString(), QStringLiteral("Excel File (*.xlsx)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (ui::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().front();
    ui::writeGridXlsx(cxGrid1->snapshot(), file);
    // HandOverWrittenFile is the fallback when SendFileToBrowser returns false; neither is called
    // if no file was written.
    if (QFileInfo::exists(file) && !SendFileToBrowser(file))
        HandOverWrittenFile(file);
}

void TBankReconExForm::loadColumnLetters()
{
    const bankst::ColumnMap& defaults = bankst::DefaultColumns();
    // The names count from 1: cmb[0] uses BRSCol1 and cmb[6] uses BRSCol7. storeColumnLetters must
    // use the same names.
    for (size_t i = 0; i < cmb.size(); ++i)
        cmb[i]->setEditText(RegReadString(QStringLiteral("BRSCol%1").arg(i + 1), defaults[i]));
}

void TBankReconExForm::storeColumnLetters()
{
    for (size_t i = 0; i < cmb.size(); ++i)
        RegWriteString(QStringLiteral("BRSCol%1").arg(i + 1), cmb[i]->currentText().trimmed().toUpper());
}

