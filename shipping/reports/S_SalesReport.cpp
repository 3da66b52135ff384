/*
 * Shows the sales of jobs over a date range in a read-only grid, which can be previewed and
 * exported. The constructor prepares the query, a calculated difference and the columns but does
 * not open the dataset; cxBtnGenerateClick binds the dates and fetches the rows. Printing and
 * exporting work from the grid and run no query, so they give what the last generation loaded.
 */
#include "shipping/reports/S_SalesReport.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/PrintPreviewForm.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DisplayFormats.h"
#include "app/shared/Globals.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/DateFormat.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/money/Money.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/Messages.h"
#include "shipping/reports/SalesReportRows.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using platform::db::ClientDataSet;

// Sets the dataset up fully before the grid is attached to it: connection and SQL, then the
// calculated field and its handler, then the columns.
TS_SalesReportForm::TS_SalesReportForm(QWidget* parent)
    : QWidget(parent), cxDtFrom(new ui::DateEditor(this)), cxDtTo(new ui::DateEditor(this)),
      cxBtnGenerate(new QPushButton(QStringLiteral("Generate"), this)), cxBtnPrint(new QPushButton(QStringLiteral("&Print"), this)),
      cxBtnExport(new QPushButton(QStringLiteral("Export"), this)), cxBtnClose(new QPushButton(QStringLiteral("&Close"), this)),
      cxGrid1(new ui::DataGrid(this))
{
    setWindowTitle(QStringLiteral("Sales Report"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("From"), this));
    top->addWidget(cxDtFrom);
    top->addWidget(new QLabel(QStringLiteral("To"), this));
    top->addWidget(cxDtTo);
    for (QPushButton* button : {cxBtnGenerate, cxBtnPrint, cxBtnExport, cxBtnClose})
        top->addWidget(button);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(cxGrid1, 1);

    UseAccountsConnection(fdqSalesReport, SalesReportSql());
    fdqSalesReport.SetReadOnly(true);
    // DIFFERENCE is not part of the query. It has to be added as a field for the handler to set it
    // and for the grid's last column to show it.
    fdqSalesReport.AddCalcField(QStringLiteral("DIFFERENCE"), platform::db::FieldType::Currency);
    fdqSalesReport.OnCalcFields = [](ClientDataSet& rows) {
        // Amounts are subtracted as Money because plain doubles leave remainders: 0.30 - 0.10 -
        // 0.20 does not come out as exactly zero and would miss the test for a blank.
        const auto money = [&rows](const char* name) {
            return Money::fromDouble(rows.FieldByName(QLatin1String(name)).AsFloat());
        };
        // Credit notes and purchases both reduce the invoiced amount: 1000 invoiced, 50 credited
        // and 700 purchased give 250.
        const Money difference = money("INV_AMOUNT") - money("CR_AMOUNT") - money("PCH_AMOUNT");
        // A difference of nought is stored as null, so the cell stays empty and rows that do not
        // balance stand out.
        rows.FieldByName(QStringLiteral("DIFFERENCE")).SetValue(difference.isZero() ? QVariant() : QVariant(difference.toDouble()));
    };
    const QString amount = GetPlainFormat(dmAccounts().AC_BaseCurrencyDecimals());
    // The heading of the REF column is configurable in the control row of transaction code 1. It
    // is read once, when the form is built; a null or blank caption falls back to "Ref#".
    const QString caption =
        platform::db::selectValue(AccountsConnection(), QStringLiteral("SELECT UFLD3CAPTION FROM TRANCTRL WHERE TRAN_CODE = 1"))
            .toString()
            .trimmed();
    cxGrid1->setColumns({
        {.field = "JOB_NO", .caption = "Job No.", .readOnly = true},
        {.field = "JOB_DATE", .caption = "Job Date", .readOnly = true},
        {.field = "JOB_DESC", .caption = "Job Type", .readOnly = true},
        {.field = "JOB_CATDESCRIPTION", .caption = "Job Category", .readOnly = true},
        {.field = "CONSIGNEE", .caption = "Consignee", .readOnly = true},
        {.field = "SHIPPER", .caption = "Shipper", .readOnly = true},
        {.field = "MAWB_NO", .caption = "MAWB No", .readOnly = true},
        {.field = "MASTER_BL_NO", .caption = "Master BL No", .readOnly = true},
        {.field = "ORIGIN", .caption = "Origin", .readOnly = true},
        {.field = "DESTINATION", .caption = "Destination", .readOnly = true},
        {.field = "NO_PKGS", .caption = "No of Pkgs", .readOnly = true},
        {.field = "GROSS_WT", .caption = "Gross Wt.", .readOnly = true},
        {.field = "CHARGEABLE_WT", .caption = "Chargeable Wt.", .readOnly = true},
        {.field = "REF", .caption = caption.isEmpty() ? QStringLiteral("Ref#") : caption, .readOnly = true},
        {.field = "INV_AMOUNT", .caption = "Inv Amount", .readOnly = true, .displayFormat = amount},
        {.field = "CR_AMOUNT", .caption = "Cr. Amount", .readOnly = true, .displayFormat = amount},
        {.field = "PCH_AMOUNT", .caption = "Pch Amount", .readOnly = true, .displayFormat = amount},
        {.field = "DIFFERENCE", .caption = "Difference", .readOnly = true, .displayFormat = amount},
    });
    // The dataset is still closed here, so the grid has no rows until the user generates.
    cxGrid1->setDataSet(&fdqSalesReport);
    connect(cxBtnGenerate, &QPushButton::clicked, this, [this] { ui::Guarded([this] { cxBtnGenerateClick(); }); });
    connect(cxBtnPrint, &QPushButton::clicked, this, [this] { ui::Guarded([this] { cxBtnPrintClick(); }); });
    connect(cxBtnExport, &QPushButton::clicked, this, [this] { ui::Guarded([this] { cxBtnExportClick(); }); });
    connect(cxBtnClose, &QPushButton::clicked, this, &QWidget::close);

    // The current month while the working year has not ended, else the whole working year.
    const TdmAccounts& accounts = dmAccounts();
    const QDate today = QDate::currentDate();
    // On 14 February 2024, with the year still open, the range is 1 to 29 February, so To can lie
    // after today. For a year that ended on 31 December 2023, the whole of that year is preset.
    if (today <= accounts.AC_TrEnDate()) {
        cxDtFrom->setValue(QDate(today.year(), today.month(), 1));
        cxDtTo->setValue(QDate(today.year(), today.month(), today.daysInMonth()));
    } else {
        cxDtFrom->setValue(accounts.AC_TrStDate());
        cxDtTo->setValue(accounts.AC_TrEnDate());
    }
}

TS_SalesReportForm::~TS_SalesReportForm() = default;

// Runs the query for the dates now in the editors and replaces the rows in the grid.
void TS_SalesReportForm::cxBtnGenerateClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every way out; an exception from Open would otherwise leave the wait
    // cursor on the whole application.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // Closed first so that Open runs the query again with the new dates; this also makes repeated
    // clicks work.
    fdqSalesReport.Close();
    fdqSalesReport.SetParam(QStringLiteral("fromdate"), cxDtFrom->value());
    fdqSalesReport.SetParam(QStringLiteral("todate"), cxDtTo->value());
    fdqSalesReport.Open();
    // The widths are fitted after opening, when there are rows to measure.
    cxGrid1->bestFit();
}

// Hands the grid itself to the preview, under a title built from the dates in the editors.
void TS_SalesReportForm::cxBtnPrintClick()
{
    const QString format = platform::db::DateDisplayFormat();
    PreviewGrid(*cxGrid1, QStringLiteral("Sales Report Preview"),
                QStringLiteral("Sales Report ") + cxDtFrom->value().toString(format) + QStringLiteral(" - ") +
                    cxDtTo->value().toString(format),
                false, false);
}

// Passes the grid to the shared export dialog with this form as the parent.
void TS_SalesReportForm::cxBtnExportClick()
{
    ExportGridWithDialog(this, *cxGrid1, QStringLiteral("Sales Report"));
}
