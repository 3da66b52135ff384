/*
 * Keeps the delivery rows of one job in step with its houses and lets the user plan them.
 * PrepareRows picks a query by job type, walks the houses it returns, and updates or appends the
 * matching delivery rows in fdqDelivery. Those changes stay in the dataset until Save applies
 * them, and Undo or closing drops them. The Save and Undo buttons follow a single dirty state, set
 * by edits and cleared by save, undo and refresh.
 */
#include "shipping/jobs/S_Delivery.h"

#include "app/base/Exceptions.h"
#include "app/shared/SessionConnections.h"
#include "integrations/services/IntegrationServices.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"
#include "platform/ui/TagRule.h"

#include <QHBoxLayout>
#include <QRegularExpression>
#include <QPushButton>
#include <QVBoxLayout>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace {

// One family of job types with its house query. The queries read different tables but return the
// same column aliases, which lets PrepareRows copy from any of them with the same code. A new
// query must keep those aliases.
struct HouseSource
{
    QStringList jobTypes;
    const char* sql;
    const char* hblCaption;
};

// The hbl column has a different origin in each family: sea takes the house's own bl_no, air takes
// mawb_no from the header, so all houses of an air job show the same number, and the third family
// shows the serial number as text.
const HouseSource houseSources[] = {
    {{"SI", "SL", "S1", "S2", "S5", "S6", "SE", "SF", "S3", "S4", "S7", "S8"},
     "select d.job_key, h.job_no, h.job_type, d.slno, d.bl_no as hbl, d.shipper, d.consignee, d.notify, "
     "d.desc_goods as item_desc, d.no_packages as no_of_pieces, d.gross_wt from s_seadet d "
     "join s_seahdr h on h.job_key = d.job_key where d.job_key = :job_key order by d.slno",
     "HBL / HAWB"},
    {{"AI", "A1", "A2", "A5", "A6", "AE", "A3", "A4", "A7", "A8"},
     "select d.job_key, h.job_no, h.job_type, d.slno, h.mawb_no as hbl, d.shipper, d.consignee, d.notify, "
     "d.item_desc, d.no_of_packages as no_of_pieces, d.gross_wt from s_airdet d "
     "join s_airhdr h on h.job_key = d.job_key where d.job_key = :job_key order by d.slno",
     "AWB"},
    {{"MI", "LA", "M1", "M2", "M3", "M4"},
     "select d.job_key, h.job_no, h.job_type, d.slno, cast(d.slno as varchar(10)) as hbl, d.shipper, d.consignee, "
     "d.notify, d.desc_goods as item_desc, d.no_packages as no_of_pieces, d.gross_wt from s_miscdet d "
     "join s_mischdr h on h.job_key = d.job_key where d.job_key = :job_key order by d.slno",
     "SL#"},
};

// Case and surrounding blanks do not matter: " ai " finds the AI entry. The pointer refers to the
// static table, so it stays valid; an unknown type gives null, which callers must test.
const HouseSource* sourceOf(const QString& jobType)
{
    for (const HouseSource& source : houseSources)
        if (source.jobTypes.contains(jobType.trimmed().toUpper()))
            return &source;
    return nullptr;
}

} // namespace

TS_DeliveryForm::TS_DeliveryForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Delivery"));
    // fdqDelivery is the only one of these that is written back; the other two are set read-only
    // below.
    for (ClientDataSet* set : {&fdqDelivery, &fdQuery, &fdqUser})
        set->SetConnection(SecondConnection());
    fdqDelivery.SetCommandText(QStringLiteral("select * from s_delivery where job_key=:job_key order by slno"));
    fdqDelivery.SetUpdateTable(QStringLiteral("S_DELIVERY"));
    fdqDelivery.SetKeyFields(QStringLiteral("JOB_KEY;SLNO"));
    // Guards every post to the dataset, whether it comes from the grid, from Save or from code.
    // PrepareRows does not run into it, because it skips rows whose mark is not "N".
    fdqDelivery.BeforePost = [](ClientDataSet& ds) {
        if (ds.FieldByName(QStringLiteral("DELIVERED")).AsString().trimmed() == QLatin1String("Y"))
            throw EZnException(QStringLiteral("Cannot make changes to already delivered jobs!"));
    };
    fdqDelivery.AfterEdit = [this](ClientDataSet&) { setDirty(true); };
    fdQuery.SetReadOnly(true);
    fdqUser.SetCommandText(QStringLiteral("select distinct userid from groupdet where pkgcode='SP' and not userid in "
                                          "('DBA','ADMIN', 'ADMINISTRATOR') order by userid"));
    fdqUser.SetReadOnly(true);

    grdDelivery = new ui::DataGrid(this);
    grdDelivery->setDataSet(&fdqDelivery);
    navigator = new ui::DbNavigator(this);
    navigator->setDataSet(&fdqDelivery);
    btnSave = new QPushButton(QStringLiteral("&Save"), this);
    btnUndo = new QPushButton(QStringLiteral("Undo"), this);
    CloseBtn = new QPushButton(QStringLiteral("&Close"), this);
    btnRefresh = new QPushButton(QStringLiteral("Refresh"), this);
    btnShowLocation = new QPushButton(QStringLiteral("Show Location"), this);
    // Each click goes through Guarded, so the exceptions thrown by these handlers, such as a
    // failed save, are dealt with there and do not escape into Qt's event loop.
    const std::pair<QPushButton*, void (TS_DeliveryForm::*)()> handlers[] = {
        {btnSave, &TS_DeliveryForm::btnSaveClick},       {btnUndo, &TS_DeliveryForm::btnUndoClick},
        {CloseBtn, &TS_DeliveryForm::CloseBtnClick},     {btnRefresh, &TS_DeliveryForm::btnRefreshClick},
        {btnShowLocation, &TS_DeliveryForm::btnShowLocationClick}};
    for (const auto& [button, handler] : handlers)
        connect(button, &QPushButton::clicked, this, [this, handler] { ui::Guarded([this, handler] { (this->*handler)(); }); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(navigator);
    buttons->addStretch(1);
    for (QPushButton* button : {btnRefresh, btnShowLocation, btnSave, btnUndo, CloseBtn})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdDelivery, 1);
    layout->addLayout(buttons);
    setDirty(false);
}

void TS_DeliveryForm::setDirty(bool dirty)
{
    btnSave->setEnabled(dirty);
    btnUndo->setEnabled(dirty);
}

// Can be called again for another job, as every dataset is closed before it is reopened. Example:
// a job has houses 1, 2 and 3 and only row 1 is stored, marked "N". Row 1 is refreshed, rows 2 and
// 3 are appended, and Save is enabled because of row 1.
void TS_DeliveryForm::PrepareRows(int jobKey, const QString& jobType)
{
    jobKey_ = jobKey;
    const HouseSource* source = sourceOf(jobType);
    // Columns are set here and not in the constructor, because the HBL caption depends on the job
    // type. The editable ones are date, location, telephone, email and delivery person; fill()
    // writes none of them, so a refresh keeps what the user planned.
    grdDelivery->setColumns({{.field = "JOB_NO", .caption = "Job No", .readOnly = true},
                             {.field = "JOB_TYPE", .caption = "Job Type", .readOnly = true},
                             {.field = "HBL", .caption = QLatin1String(source ? source->hblCaption : "HBL / HAWB"), .readOnly = true},
                             {.field = "DELIVERY_DATE", .caption = "Delivery Date"},
                             {.field = "DELIVERY_ADDRESS", .caption = "Delivery To", .readOnly = true},
                             {.field = "LOCATION", .caption = "Location"},
                             {.field = "TELEPHONE", .caption = "Telephone"},
                             {.field = "EMAIL", .caption = "Email"},
                             {.field = "DESCRIPTION", .caption = "Description", .readOnly = true},
                             {.field = "NO_OF_PIECES", .caption = "No of Pieces", .readOnly = true},
                             {.field = "GROSS_WT", .caption = "Gross Wt", .readOnly = true},
                             {.field = "DELIVERY_USER", .caption = "Delivery Person", .editor = ui::ColumnEditor::Lookup,
                              .lookup = &fdqUser, .lookupKeyField = "USERID", .lookupListField = "USERID",
                              .lookupMatch = ui::LookupMatch::Contains, .dropDownRows = 25},
                             {.field = "DELIVERED_ON", .caption = "Delivered On", .readOnly = true},
                             {.field = "RECEIVED_BY", .caption = "Received by", .readOnly = true},
                             {.field = "DELIVERED", .caption = "Delivered", .readOnly = true, .editor = ui::ColumnEditor::Check}});
    fdqUser.Close();
    fdqUser.Open();
    fdqDelivery.Close();
    // The parameter stays set after this, and btnRefreshClick reopens the dataset with it.
    fdqDelivery.SetParam(QStringLiteral("job_key"), jobKey);
    fdqDelivery.Open();
    bool refreshed = false;
    if (source) {
        fdQuery.Close();
        fdQuery.SetCommandText(QLatin1String(source->sql));
        fdQuery.SetParam(QStringLiteral("job_key"), jobKey);
        fdQuery.Open();
        // Reads from whichever house fdQuery stands on, so the value changes with each Next().
        const auto house = [this](const char* column) { return fdQuery.FieldByName(QLatin1String(column)).Value(); };
        // Copies the house data that may change until delivery. Texts are cut to 25 and 250
        // characters: a 27-character house number loses its last two.
        const auto fill = [&](ClientDataSet& row) {
            row.FieldByName(QStringLiteral("HBL")).SetValue(house("HBL").toString().left(25));
            row.FieldByName(QStringLiteral("DELIVERY_ADDRESS")).SetValue(house("CONSIGNEE").toString().trimmed().left(250));
            row.FieldByName(QStringLiteral("DESCRIPTION")).SetValue(house("ITEM_DESC").toString().trimmed().left(250));
            row.FieldByName(QStringLiteral("NO_OF_PIECES")).SetValue(house("NO_OF_PIECES"));
            row.FieldByName(QStringLiteral("GROSS_WT")).SetValue(house("GROSS_WT"));
        };
        // Controls are off during the loop so that the grid does not follow every move and post.
        // Both ways out turn them on again: the catch block before it rethrows, and the line after
        // it on success.
        fdqDelivery.DisableControls();
        try {
            for (fdQuery.First(); !fdQuery.Eof(); fdQuery.Next()) {
                const QVariant slNo = house("SLNO");
                // House and delivery row are matched by job key and serial number. A hit also
                // makes that row the current one, which the edit below depends on.
                if (fdqDelivery.Locate(QStringLiteral("JOB_KEY;SLNO"), {jobKey, slNo})) {
                    // Only an exact "N" is refreshed. A delivered row, or one with an empty mark,
                    // keeps the data it has.
                    if (fdqDelivery.FieldByName(QStringLiteral("DELIVERED")).AsString().trimmed() != QLatin1String("N"))
                        continue;
                    fdqDelivery.Edit();
                    fill(fdqDelivery);
                    fdqDelivery.Post();
                    refreshed = true;
                } else {
                    // The handler is off for the rest of this branch, so that filling a new row
                    // does not count as a user's edit.
                    platform::db::DetachHandler quiet(fdqDelivery.AfterEdit);
                    fdqDelivery.Append();
                    fdqDelivery.FieldByName(QStringLiteral("JOB_KEY")).SetValue(jobKey);
                    fdqDelivery.FieldByName(QStringLiteral("SLNO")).SetValue(slNo);
                    fdqDelivery.FieldByName(QStringLiteral("JOB_NO")).SetValue(house("JOB_NO"));
                    fdqDelivery.FieldByName(QStringLiteral("JOB_TYPE")).SetValue(house("JOB_TYPE"));
                    // Marks the row as open, which is what allows the next run to refresh it.
                    fdqDelivery.FieldByName(QStringLiteral("DELIVERED")).SetValue(QStringLiteral("N"));
                    fill(fdqDelivery);
                    fdqDelivery.Post();
                }
            }
        } catch (...) {
            fdqDelivery.EnableControls();
            throw;
        }
        fdqDelivery.EnableControls();
    }
    fdqDelivery.First();
    // Set last, so it overrides whatever the edits above did to the buttons. Appended rows alone
    // leave Save disabled; they wait in the dataset and go out with the first save after an edit.
    setDirty(refreshed);
}

// The order matters: editor text goes into the row, the row is posted, and only then are the held
// changes applied. On an error the throw skips setDirty, so Save and Undo stay enabled for another
// try.
void TS_DeliveryForm::btnSaveClick()
{
    ui::flushEditors(this);
    fdqDelivery.CheckBrowseMode();
    if (fdqDelivery.ApplyUpdates(0) > 0)
        throw EZnException(fdqDelivery.LastApplyErrors().empty() ? QString()
                                                                 : fdqDelivery.LastApplyErrors().front().Message());
    setDirty(false);
}

void TS_DeliveryForm::btnUndoClick()
{
    // A row still being edited is cancelled first, as its changes are not yet among the posted
    // ones that CancelUpdates drops.
    if (fdqDelivery.State() == DataSetState::Edit || fdqDelivery.State() == DataSetState::Insert)
        fdqDelivery.Cancel();
    fdqDelivery.CancelUpdates();
    setDirty(false);
}

// Reads the stored rows again without going through the houses, so house data is not copied here;
// PrepareRows does that.
void TS_DeliveryForm::btnRefreshClick()
{
    fdqDelivery.Close();
    fdqDelivery.Open();
    setDirty(false);
}

void TS_DeliveryForm::CloseBtnClick()
{
    // What was not saved is dropped with the window.
    for (ClientDataSet* set : {&fdqDelivery, &fdQuery, &fdqUser})
        set->Close();
    reject();
}

void TS_DeliveryForm::btnShowLocationClick()
{
    if (fdqDelivery.IsEmpty())
        return;
    // Trimming comes before the split below: a leading line break would otherwise make the first
    // line empty.
    const QString address = fdqDelivery.FieldByName(QStringLiteral("DELIVERY_ADDRESS")).AsString().trimmed();
    const QString location = fdqDelivery.FieldByName(QStringLiteral("LOCATION")).AsString().trimmed();
    if (address.isEmpty() || location.isEmpty())
        return;
    // Only the first line of the address is passed on: "Main Store", line break, "Port Road" gives
    // "Main Store".
    ShowGoogleMap(address.section(QRegularExpression(QStringLiteral("[\r\n]")), 0, 0), location, this);
}

// The screen is a local object, so it and its datasets are gone when the modal run ends.
void ShowDelivery(int Job_Key, const QString& Job_Type)
{
    TS_DeliveryForm screen;
    screen.PrepareRows(Job_Key, Job_Type);
    ui::ExecModal(screen);
}
