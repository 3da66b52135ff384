/*
 * Lets the user enter the milestones of one job in a grid and writes each row to the database as
 * soon as it is posted. The constructor prepares the queries, the defaults of a new row and the
 * buttons, but opens nothing. FormShow opens the lists and then the job's rows, so the opener's
 * job number, type, key and port must be set before the form is first shown. Saving posts the
 * current row, and the post itself triggers the write. F6 turns the current row into a reminder.
 */
#include "shipping/jobs/S_MilestoneEntry.h"

#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/Globals.h"
#include "integrations/services/IntegrationServices.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"
#include "shipping/core/S_LkpDataModule.h"

#include <QAction>
#include <QDate>
#include <QPushButton>
#include <QVBoxLayout>

using platform::db::ClientDataSet;
using platform::db::DataSetState;
using platform::db::FieldType;

TS_MilestoneEntryForm::TS_MilestoneEntryForm(QWidget* parent) : TBaseMasterForm(parent)
{
    setWindowTitle(QStringLiteral("Milestones"));
    UseAccountsConnection(cdsLkpMilestone, QStringLiteral("SELECT * FROM S_MILESTONE ORDER BY DESCRIPTION"));
    cdsLkpMilestone.SetReadOnly(true);
    UseAccountsConnection(cdsUserL, QStringLiteral("SELECT USERID, USERNAME FROM USERS ORDER BY USERID"));
    cdsUserL.SetReadOnly(true);
    // The job number stays a parameter here, since the opener has not set it yet when the
    // constructor runs; FormShow fills it in.
    UseAccountsConnection(cdsJobMilestone, QStringLiteral("select * from S_JOB_MILESTONE where job_no=:job_no order by MIL_DATE"));
    // CODE1 is no column of the job's own rows: it is looked up in the milestone master by
    // matching MIL_ID with ID.
    cdsJobMilestone.AddLookupField(QStringLiteral("CODE1"), FieldType::String, 15, QStringLiteral("MIL_ID"), cdsLkpMilestone,
                                   QStringLiteral("ID"), QStringLiteral("CODE1"));
    // A new row starts with its key and the job's fields filled in, so the user has only the
    // milestone and remarks left to enter. The values are read when the row is added, not when the
    // form is built, so they are those the opener set.
    cdsJobMilestone.OnNewRecord = [this](ClientDataSet& ds) {
        const auto set = [&ds](const char* column, const QVariant& value) { ds.FieldByName(QLatin1String(column)).SetValue(value); };
        set("ID", GetGenId(QStringLiteral("GEN_JOB_MILESTONE_ID")));
        set("MIL_DATE", QDate::currentDate());
        set("JOB_NO", JobNo);
        set("JOB_TYPE", JobType);
        set("MIL_PORTKEY", Portkey);
        set("FIN_YR_CODE", gvFinYrCode);
        set("JOB_KEY", JobKey);
        set("USER_ID", gvUserID);
    };
    // A milestone is written when it is posted; a refused one stays to be corrected.
    cdsJobMilestone.AfterPost = [](ClientDataSet& ds) {
        // With an error limit of 0 a single refused row counts as failure. The first error's
        // message is thrown on to whoever posted the row; if no error was recorded, the message is
        // empty.
        if (ds.ApplyUpdates(0) > 0)
            throw EZnException(ds.LastApplyErrors().empty() ? QString() : ds.LastApplyErrors().front().Message());
    };

    btnNew->setText(QStringLiteral("&Add"));
    btnFind->hide();
    cxGrid2DBTableView1 = new ui::DataGrid(pnlBody);
    cxGrid2DBTableView1->setDataSet(&cdsJobMilestone);
    bodyLayout->addWidget(cxGrid2DBTableView1, 1);
    AddReminder1 = new QAction(QStringLiteral("Reminder / Messages"), cxGrid2DBTableView1);
    AddReminder1->setShortcut(QKeySequence(Qt::Key_F6));
    // F6 acts only while the grid or a child of it has the focus, so it does not fire from the
    // rest of the form.
    AddReminder1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    cxGrid2DBTableView1->addAction(AddReminder1);
    cxGrid2DBTableView1->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(AddReminder1, &QAction::triggered, this, [this] { ui::Guarded([this] { AddReminder1Click(); }); });

    setEntrySource(&cdsJobMilestone);
    bindClick(btnNew, [this] { btnNewClick(); });
    bindClick(btnSave, [this] { btnSaveClick(); });
    bindShow([this] { FormShow(); });
}

TS_MilestoneEntryForm::~TS_MilestoneEntryForm()
{
    cdsJobMilestone.Close();
    cdsLkpMilestone.Close();
}

void TS_MilestoneEntryForm::FormShow()
{
    // Showing the form again keeps the open rows and any edit in progress. It also means that the
    // job's fields count only at the first show.
    if (cdsJobMilestone.Active())
        return;
    ReopenDataSet(cdsLkpMilestone);
    ReopenDataSet(cdsUserL);
    TdmShippingLkp& lkp = dmShippingLkp();
    // The job type decides what a location is: a type starting with A picks from the airports, any
    // other, an empty one included, from the sea ports.
    ClientDataSet& places = JobType.startsWith(QLatin1Char('A')) ? lkp.cdsAirportL2 : lkp.cdsPortL2;
    // The place lists belong to the shared lookup module, so one that is already open is used as
    // it is.
    if (!places.Active())
        places.Open();
    // The columns are set here and not in the constructor because the Location column needs the
    // place list just chosen by job type.
    cxGrid2DBTableView1->setColumns(
        {{.field = "MIL_DATE", .caption = "Date"},
         {.field = "MIL_ID", .caption = "Milestone", .width = 220, .editor = ui::ColumnEditor::Lookup,
          .lookup = &cdsLkpMilestone, .lookupKeyField = "ID", .lookupListField = "DESCRIPTION", .dropDownRows = 15,
          .immediatePost = true},
         {.field = "CODE1", .caption = "Code", .readOnly = true},
         {.field = "MIL_PORTKEY", .caption = "Location", .width = 160, .editor = ui::ColumnEditor::Lookup,
          .lookup = &places, .lookupKeyField = "PORTKEY", .lookupListField = "PORTNAME",
          .lookupMatch = ui::LookupMatch::Contains},
         {.field = "MIL_REASON_CODE", .caption = "Reason Code", .visible = false},
         {.field = "MIL_REMARKS", .caption = "Remarks", .width = 240},
         {.field = "USER_ID", .caption = "User", .editor = ui::ColumnEditor::Lookup, .lookup = &cdsUserL,
          .lookupKeyField = "USERID", .lookupListField = "USERNAME", .lookupMatch = ui::LookupMatch::Contains,
          .immediatePost = true}});
    cdsJobMilestone.Close();
    cdsJobMilestone.SetParam(QStringLiteral("job_no"), JobNo);
    cdsJobMilestone.Open();
}

void TS_MilestoneEntryForm::btnNewClick()
{
    TBaseMasterForm::btnNewClick();
    cxGrid2DBTableView1->setFocus();
}

void TS_MilestoneEntryForm::btnSaveClick()
{
    // A value still being typed in a cell must reach the dataset first, or the state tested below
    // would not show the edit and the post would miss it.
    ui::flushEditors(this);
    const DataSetState state = cdsJobMilestone.State();
    // With no edit pending there is nothing to post, and Save only moves the focus. Otherwise Post
    // runs the AfterPost handler above, and an error thrown there leaves before the focus moves.
    if ((state == DataSetState::Insert || state == DataSetState::Edit) &&
        !cdsJobMilestone.FieldByName(QStringLiteral("ID")).IsNull())
        cdsJobMilestone.Post();
    btnNew->setFocus();
}

QString TS_MilestoneEntryForm::ReminderDescription() const
{
    const ClientDataSet& row = cdsJobMilestone;
    // The row holds only the milestone's key, so the description comes from the master list; a
    // null result adds empty text to the reminder.
    const QVariant description = cdsLkpMilestone.Lookup(QStringLiteral("ID"), {row.FieldByName(QStringLiteral("MIL_ID")).Value()},
                                                        QStringLiteral("DESCRIPTION"));
    return QStringLiteral("JOB# ") + row.FieldByName(QStringLiteral("JOB_NO")).AsString() + QStringLiteral(": ") +
           description.toString() + QStringLiteral(";  ") + row.FieldByName(QStringLiteral("MIL_REMARKS")).AsString();
}

void TS_MilestoneEntryForm::AddReminder1Click()
{
    if (!cdsJobMilestone.Active() || cdsJobMilestone.IsEmpty())
        return;
    const ClientDataSet& row = cdsJobMilestone;
    // The row's own ID goes along with the text, and the milestone's date is passed as the
    // reminder's date.
    integrationServices().ShowQuickReminder(ReminderDescription(), QString(), QStringLiteral("SP"), 0,
                                            row.FieldByName(QStringLiteral("ID")).AsInteger(), 0,
                                            row.FieldByName(QStringLiteral("MIL_DATE")).AsDate());
}
