/*
 * Shows and edits the attendance sheet of one department for one day. The form owns a sheet object
 * whose datasets feed the date list, the attendance grid and the break panel; it passes loading,
 * recalculating, saving and clearing on to that object. Department and month decide which dates
 * are listed, while a sheet is loaded only by Refresh or by activating a listed date. The flag
 * editing_ and the sheet's Loaded state together decide which controls are enabled, so each action
 * that changes either of them ends its work through setEditing.
 */
#include "payroll/E_Timesheet.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/PrintPreviewForm.h"
#include "app/shared/Session.h"
#include "app/shared/UserRights.h"
#include "payroll/TimesheetDay.h"
#include "platform/db/DateFormat.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QVBoxLayout>

using platform::db::ClientDataSet;
using ui::ColumnEditor;
using ui::GridColumn;

namespace {

QString dateText(const QDate& date)
{
    return date.toString(platform::db::DateDisplayFormat());
}

// Builds the field name of one shift: shifted("TIME_IN", 2) gives TIME_IN2. The names have to
// match the fields of cdsTimesheet.
QString shifted(const char* stem, int shift)
{
    return QLatin1String(stem) + QString::number(shift);
}

} // namespace

// The sheet is created before the body runs, since the grids, lookups and break panel below take
// the addresses of its datasets.
TE_TimesheetForm::TE_TimesheetForm(QWidget* parent) : QWidget(parent), sheet_(std::make_unique<TTimesheetDay>())
{
    setWindowTitle(QStringLiteral("Timesheet"));
    TTimesheetDay& sheet = *sheet_;

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Date"), this));
    cxDate = new ui::DateEditor(this);
    bar->addWidget(cxDate);
    bar->addWidget(new QLabel(QStringLiteral("Department"), this));
    cxLkpDept = new QComboBox(this);
    cxLkpDept->setMinimumWidth(180);
    bar->addWidget(cxLkpDept);
    bar->addWidget(new QLabel(QStringLiteral("Month"), this));
    cxLkpPeriod = new QComboBox(this);
    cxLkpPeriod->setMinimumWidth(150);
    bar->addWidget(cxLkpPeriod);
    bar->addStretch();
    // The buttons have a row of their own, so that the screen fits beside the main window's tree.
    auto* buttons = new QHBoxLayout;
    const auto button = [this, buttons](const QString& caption) {
        auto* made = new QPushButton(caption, this);
        buttons->addWidget(made);
        return made;
    };
    btnRefresh = button(QStringLiteral("Refresh"));
    btnEdit = button(QStringLiteral("&Edit"));
    btnSave = button(QStringLiteral("&Save"));
    btnUndo = button(QStringLiteral("Undo"));
    btnClear = button(QStringLiteral("Clear"));
    btnPrint = button(QStringLiteral("Print"));
    CloseBtn = button(QStringLiteral("&Close"));
    buttons->addStretch();

    grdDates = new ui::DataGrid(this);
    grdDates->setEditingAllowed(false);
    grdDates->setDataSet(&sheet.cdsDates);
    grdDates->setColumns({GridColumn{.field = "TS_DATE", .caption = "Date"},
                          GridColumn{.field = "DAYNAME", .caption = "Day"}});

    std::vector<GridColumn> columns{
        GridColumn{.field = "ID", .caption = "ID", .readOnly = true},
        GridColumn{.field = "LEAVE_ID", .caption = "Status", .editor = ColumnEditor::Lookup, .lookup = &sheet.cdsStatuses,
                   .lookupKeyField = "LEAVE_ID", .lookupListField = "LEAVE_NAME", .immediatePost = true},
        GridColumn{.field = "NORMAL_HRS", .caption = "Scheduled", .readOnly = true},
        GridColumn{.field = "TOTAL_HRS", .caption = "Actual"},
        GridColumn{.field = "OT_HRS", .caption = "Overtime"},
        GridColumn{.field = "LEAVE_HRS", .caption = "Leave"},
        GridColumn{.field = "EMPNAME", .caption = "Employee", .readOnly = true},
        GridColumn{.field = "LEAVE_DAYS", .caption = "Leave days", .displayFormat = "0.00"},
        // Rows kept from another sheet say whose they are.
        GridColumn{.field = "DEPTNAME", .caption = "Department", .readOnly = true},
    };
    // The first band starts with a blank caption; LoadTimesheetDay later writes the loaded date
    // there and relies on this band staying at the front.
    std::vector<ui::GridBand> bands{ui::GridBand{.caption = QStringLiteral(" "),
                                                 .fields = {"ID", "LEAVE_ID", "NORMAL_HRS", "TOTAL_HRS", "OT_HRS",
                                                            "LEAVE_HRS", "EMPNAME", "LEAVE_DAYS", "DEPTNAME"}}};
    // Each shift adds five columns and one band naming the same five fields. With the nine columns
    // above, four shifts make 29 columns in five bands. A field added to the columns has to be
    // added to its band as well.
    for (int shift = 1; shift <= 4; ++shift) {
        columns.push_back(GridColumn{.field = shifted("SITE_ID", shift), .caption = "Site", .editor = ColumnEditor::Lookup,
                                     .lookup = &sheet.cdsWorkSites, .lookupKeyField = "SITE_ID",
                                     .lookupListField = "SITE_NAME"});
        columns.push_back(GridColumn{.field = shifted("JOB_NO", shift), .caption = "Job No", .editor = ColumnEditor::Lookup,
                                     .lookup = &sheet.cdsJobs, .lookupKeyField = "JOB_NO", .lookupListField = "JOB_NO",
                                     .immediatePost = true});
        columns.push_back(GridColumn{.field = shifted("LOC_ID", shift), .caption = "Location",
                                     .editor = ColumnEditor::Lookup, .lookup = &sheet.cdsLocations,
                                     .lookupKeyField = "LOC_ID", .lookupListField = "LOC_NAME"});
        columns.push_back(GridColumn{.field = shifted("TIME_IN", shift), .caption = "IN"});
        columns.push_back(GridColumn{.field = shifted("TIME_OUT", shift), .caption = "OUT"});
        bands.push_back(ui::GridBand{.caption = QStringLiteral("Site %1").arg(shift),
                                     .fields = {shifted("SITE_ID", shift), shifted("JOB_NO", shift),
                                                shifted("LOC_ID", shift), shifted("TIME_IN", shift),
                                                shifted("TIME_OUT", shift)}});
    }
    cxGrid1 = new ui::DataGrid(this);
    cxGrid1->setEditingAllowed(false);
    cxGrid1->setDataSet(&sheet.cdsTimesheet);
    cxGrid1->setColumns(std::move(columns));
    cxGrid1->setBands(std::move(bands));
    // Colours a row by its PAID_LEAVE value: 1 is red, 0 is blue, 2 is dark red, and other values
    // keep the normal colour. The value is read by row number, so the dataset's current record
    // plays no part.
    cxGrid1->setRowStyle([](const ClientDataSet& rows, int row) {
        const QVariant paid = rows.ValueAt(row, rows.FieldByName(QStringLiteral("PAID_LEAVE")));
        // A null has to be caught before toInt, which would turn it into 0 and paint the row blue.
        if (paid.isNull())
            return ui::RowStyle{};
        switch (paid.toInt()) {
        case 1: return ui::RowStyle{.text = QColor(Qt::red)};
        case 0: return ui::RowStyle{.text = QColor(Qt::blue)};
        case 2: return ui::RowStyle{.text = QColor(0x80, 0, 0)};
        default: return ui::RowStyle{};
        }
    });

    const QString timeMask = QStringLiteral("99:99");
    pnlBreaks = new ui::FieldPanel(&sheet.cdsTimesheet,
                                   {{.field = "BREAK1_FROMTIME", .caption = "Break 1 from", .inputMask = timeMask},
                                    {.field = "BREAK1_TOTIME", .caption = "Break 1 to", .inputMask = timeMask},
                                    {.field = "BREAK2_FROMTIME", .caption = "Break 2 from", .inputMask = timeMask},
                                    {.field = "BREAK2_TOTIME", .caption = "Break 2 to", .inputMask = timeMask}},
                                   this);
    pnlBreaks->setMaximumWidth(320);
    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(cxGrid1, 1);
    auto* breaks = new QGroupBox(QStringLiteral("Break Time"), right);
    auto* breaksLayout = new QVBoxLayout(breaks);
    breaksLayout->addWidget(pnlBreaks);
    rightLayout->addWidget(breaks);
    auto* split = new QSplitter(this);
    split->addWidget(grdDates);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({200, 1000});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(buttons);
    layout->addWidget(split, 1);

    // Each handler runs inside ui::Guarded, so handlers can simply throw to refuse an action and
    // need no error handling of their own.
    const auto guarded = [this](QPushButton* clicked, void (TE_TimesheetForm::*handler)()) {
        connect(clicked, &QPushButton::clicked, this,
                [this, handler] { ui::Guarded([this, handler] { (this->*handler)(); }); });
    };
    guarded(btnRefresh, &TE_TimesheetForm::LoadTimesheetDay);
    guarded(btnEdit, &TE_TimesheetForm::btnEditClick);
    guarded(btnSave, &TE_TimesheetForm::btnSaveClick);
    guarded(btnUndo, &TE_TimesheetForm::btnUndoClick);
    guarded(btnClear, &TE_TimesheetForm::btnClearClick);
    guarded(btnPrint, &TE_TimesheetForm::btnPrintClick);
    connect(CloseBtn, &QPushButton::clicked, this, &QWidget::close);
    connect(grdDates, &ui::DataGrid::rowActivated, this, [this] {
        ui::Guarded([this] {
            // While a sheet is being edited a listed date does nothing, as loading another day
            // would replace the rows in hand.
            if (sheet_->cdsDates.IsEmpty() || editing_)
                return;
            cxDate->setValue(sheet_->cdsDates.FieldByName(QStringLiteral("TS_DATE")).AsDate());
            LoadTimesheetDay();
        });
    });

    FormShow();
    // Attached only now, so that opening does not read the lists twice.
    connect(cxLkpDept, &QComboBox::currentIndexChanged, this, [this] { ui::Guarded([this] { LoadDates(); }); });
    // Choosing a month moves the date to that month's first day and lists its dates, but leaves
    // the loaded sheet as it is until Refresh or a listed date is used.
    connect(cxLkpPeriod, &QComboBox::currentIndexChanged, this, [this] {
        ui::Guarded([this] {
            if (sheet_->cdsPeriods.Locate(QStringLiteral("PERIOD"), cxLkpPeriod->currentData()))
                cxDate->setValue(sheet_->cdsPeriods.FieldByName(QStringLiteral("START_DATE")).AsDate());
            LoadDates();
        });
    });
}

TE_TimesheetForm::~TE_TimesheetForm()
{
    // This body runs before sheet_ is destroyed, while the grids, being child widgets, are deleted
    // only afterwards by QWidget. Without the detaching they would still point at datasets that
    // are gone.
    cxGrid1->setDataSet(nullptr);
    grdDates->setDataSet(nullptr);
}

// The order matters: Open comes before the departments and periods are read, and both boxes need a
// choice before LoadDates can list anything. The last call sets the buttons for a form that is not
// editing.
void TE_TimesheetForm::FormShow()
{
    TTimesheetDay& sheet = *sheet_;
    cxDate->setValue(gvWorkDate);
    sheet.Open();
    for (sheet.cdsDepartments.First(); !sheet.cdsDepartments.Eof(); sheet.cdsDepartments.Next())
        cxLkpDept->addItem(sheet.cdsDepartments.FieldByName(QStringLiteral("DEPTNAME")).AsString(),
                           sheet.cdsDepartments.FieldByName(QStringLiteral("DEPTCODE")).AsString());
    // With no departments the index is -1, and LoadDates and LoadTimesheetDay then return without
    // doing anything.
    cxLkpDept->setCurrentIndex(cxLkpDept->count() > 0 ? 0 : -1);
    chooseMonth();
    // The dispatcher has loaded the payroll package's group for this form: its administrators
    // may clear a whole sheet.
    btnClear->setVisible(gvIsAdmin);
    LoadDates();
    setEditing(false);
}

// Fills the month box and picks the month of the working date. Months are matched by their first
// day, so a working date of 17 March looks for a period starting on 1 March.
void TE_TimesheetForm::chooseMonth()
{
    ClientDataSet& periods = sheet_->cdsPeriods;
    const QDate first = QDate(gvWorkDate.year(), gvWorkDate.month(), 1);
    int chosen = -1;
    for (periods.First(); !periods.Eof(); periods.Next()) {
        cxLkpPeriod->addItem(periods.FieldByName(QStringLiteral("MonthYear")).AsString(),
                             periods.FieldByName(QStringLiteral("PERIOD")).AsInteger());
        if (periods.FieldByName(QStringLiteral("START_DATE")).AsDate() == first)
            chosen = cxLkpPeriod->count() - 1;
    }
    // The working month is not in the list: from the start of the working range onwards the last
    // entry is taken, before it the first. With January to December 2023 listed and a range from 1
    // January 2023, a working date in March 2024 gives December and one in November 2022 gives
    // January. An empty list keeps -1.
    if (chosen < 0 && cxLkpPeriod->count() > 0)
        chosen = first >= dmAccounts().AC_TrStDate() ? cxLkpPeriod->count() - 1 : 0;
    cxLkpPeriod->setCurrentIndex(chosen);
}

void TE_TimesheetForm::LoadDates()
{
    TTimesheetDay& sheet = *sheet_;
    // Locate does more than test: it also moves cdsPeriods to the chosen month, and the start and
    // end dates below are read from that record. Without a department or month the dates already
    // listed stay.
    if (cxLkpDept->currentIndex() < 0 || !sheet.cdsPeriods.Locate(QStringLiteral("PERIOD"), cxLkpPeriod->currentData()))
        return;
    sheet.LoadDates(cxLkpDept->currentData().toString(), sheet.cdsPeriods.FieldByName(QStringLiteral("START_DATE")).AsDate(),
                    sheet.cdsPeriods.FieldByName(QStringLiteral("END_DATE")).AsDate());
}

void TE_TimesheetForm::LoadTimesheetDay()
{
    // The date is taken once, so the sheet loaded and the caption written below speak of the same
    // day. An invalid date leaves the present sheet untouched.
    const QDate date = cxDate->value();
    if (cxLkpDept->currentIndex() < 0 || !date.isValid())
        return;
    sheet_->LoadTimesheetDay(cxLkpDept->currentData().toString(), date);
    LoadDates();
    // Takes the grid's present bands, changes only the caption of the first and sets them again,
    // so the shift bands stay as they were. The C locale keeps the day name in English whatever
    // the system language.
    cxGrid1->setBands([this, date] {
        std::vector<ui::GridBand> bands = cxGrid1->bands();
        bands.front().caption = dateText(date) + QStringLiteral("  ") + QLocale::c().dayName(date.dayOfWeek());
        return bands;
    }());
    // Called after the load, because Edit, Print and Clear depend on whether the sheet is now
    // loaded.
    setEditing(false);
}

// The single place that changes editing_, so the flag and the controls stay in step. Date,
// department and Refresh are locked during editing, since they lead to another sheet. Clear
// depends only on a loaded sheet and works in both modes.
void TE_TimesheetForm::setEditing(bool editing)
{
    editing_ = editing;
    const bool loaded = sheet_->Loaded();
    btnRefresh->setEnabled(!editing);
    btnEdit->setEnabled(!editing && loaded);
    btnPrint->setEnabled(!editing && loaded);
    cxDate->setEnabled(!editing);
    cxLkpDept->setEnabled(!editing);
    btnSave->setEnabled(editing);
    btnUndo->setEnabled(editing);
    btnClear->setEnabled(loaded);
    cxGrid1->setEditingAllowed(editing);
    pnlBreaks->setEnabled(editing);
}

void TE_TimesheetForm::btnEditClick()
{
    TTimesheetDay& sheet = *sheet_;
    // All rows are worked out afresh before editing begins, so the user starts from hours that
    // agree with the current rules.
    sheet.RecalculateAllRows();
    setEditing(true);
    // The form goes into editing in any case, but the current row is opened only when the sheet
    // allows it; a row that may not be edited stays as it is.
    if (sheet.RowEditable())
        sheet.cdsTimesheet.Edit();
}

void TE_TimesheetForm::btnSaveClick()
{
    TTimesheetDay& sheet = *sheet_;
    // A refusal keeps the sheet as edited, in edit, with the reason shown.
    sheet.Save();
    setEditing(false);
    // A date already listed is simply made current, without reading the list again. For a sheet
    // saved for the first time the list is reloaded and the date looked up once more; if that date
    // lies outside the chosen month it is not found, and the list stays where it is.
    if (!sheet.cdsDates.Locate(QStringLiteral("TS_DATE"), sheet.Date())) {
        LoadDates();
        sheet.cdsDates.Locate(QStringLiteral("TS_DATE"), sheet.Date());
    }
}

void TE_TimesheetForm::btnUndoClick()
{
    sheet_->Undo();
    setEditing(false);
}

void TE_TimesheetForm::btnClearClick()
{
    // Anything but Yes, closing the question included, leaves the sheet alone.
    if (ui::MessageDlg(QStringLiteral("Are you sure you want to clear this timesheet entries?"),
                       ui::MsgType::Confirmation, ui::MsgButton::Yes | ui::MsgButton::No) != ui::MsgButton::Yes)
        return;
    sheet_->Clear();
    setEditing(false);
    // The dates are listed again because the cleared day may no longer belong among them.
    LoadDates();
}

void TE_TimesheetForm::btnPrintClick()
{
    TTimesheetDay& sheet = *sheet_;
    // The heading uses the sheet's own department and date, not the boxes above. The user may have
    // picked another department without pressing Refresh, and the print has to name the one whose
    // rows are in the grid.
    const QString deptName =
        sheet.cdsDepartments.Lookup(QStringLiteral("DEPTCODE"), {sheet.DeptCode()}, QStringLiteral("DEPTNAME")).toString();
    PreviewGrid(*cxGrid1, QStringLiteral("Timesheet Preview"),
                deptName.toUpper() + QStringLiteral(" - DAILY STAFF ATTENDANCE - ") + dateText(sheet.Date()), false,
                false);
}
