// Services the job screens ask of the shipping data module: cloning a job, drawing a sea import
// house's delivery-order number, the milestone screen of a job, whether a master number is used by
// another open job, and whether the parcel carrier's tracking is configured.
#include "shipping/core/S_DataModule.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/FormRegistry.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Messages.h"
#include "shipping/core/JobRuleFields.h"

#include <QApplication>
#include <QDialog>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

#include <memory>

using job_rules::field;
using platform::db::ClientDataSet;
using platform::db::DataSetState;
using platform::db::DetachHandler;

namespace {

// The TRAN_CODE of the delivery-order counter; GenerateDO finds the TRANNO row by it together with
// the financial year.
constexpr int DeliveryOrderCode = 85;

// Columns a clone takes from its new record, not from the job it copies.
bool keepsOwnValue(const QString& column)
{
    // The comparison is case-sensitive, so copyColumns passes names in upper case. DO_NO has to
    // stay out of the copy because GenerateDO refuses a house that already carries a number.
    static const QStringList own = {"JOB_KEY", "MAWB_NO", "MASTER_BL_NO", "BL_NO",  "JOB_STATUS",
                                    "USER_ID", "DO_NO",   "DO_DATE",      "CREATED_ON"};
    return own.contains(column);
}

// Copies the row's columns by name into the set's current record, except those the handler takes
// itself (true) and the clone's own.
void copyColumns(const QSqlRecord& row, ClientDataSet& target, const std::function<bool(const QString&)>& special)
{
    std::vector<std::pair<platform::db::Field*, QVariant>> copied;
    for (int i = 0; i < row.count(); ++i) {
        const QString column = row.fieldName(i).toUpper();
        // The clone's own columns are tested first, so the handler is not called for them. The
        // handler may set fields itself; its true also keeps the column out of the second pass.
        if (keepsOwnValue(column) || special(column))
            continue;
        if (platform::db::Field* f = target.FindField(column)) {
            f->SetValue(row.value(i));
            copied.emplace_back(f, row.value(i));
        }
    }
    // A rule of a later column may have changed an earlier one (a currency sets its rate): the
    // copy keeps the source's values.
    for (const auto& [f, sourceValue] : copied)
        if (f->Value() != sourceValue && !(f->IsNull() && sourceValue.isNull()))
            f->SetValue(sourceValue);
}

// A missing row gives a record without fields, which CloneJob recognises with isEmpty.
QSqlRecord firstRow(const QString& sql, int jobKey)
{
    QSqlQuery query = platform::db::execute(AccountsConnection(), sql, {jobKey});
    return query.next() ? query.record() : QSqlRecord();
}

// Table and column go into the SQL text itself, so they must be constants of the program; the key
// and the number are bound. The job's own row is left out, and jobs with a status other than 'O'
// do not count.
bool otherOpenJobHas(const char* table, const char* column, int jobKey, const QString& number)
{
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE JOB_KEY <> ? AND %2 = ? AND JOB_STATUS = 'O'")
                            .arg(QLatin1String(table), QLatin1String(column));
    return platform::db::selectValue(AccountsConnection(), sql, {jobKey, number}).toInt() > 0;
}

} // namespace

// The first letter alone does not decide: S5 is a sea import but S7 a sea export, and LI, LE and
// LA belong to Misc. An unknown code gives nullopt, on which CloneJob gives up.
std::optional<JobFamily> TdmShipping::FamilyOfJobType(const QString& jobType)
{
    static const std::pair<QStringList, JobFamily> families[] = {
        {{"SI", "SL", "S1", "S2", "S5", "S6"}, JobFamily::SeaImport},
        {{"SE", "SF", "S3", "S4", "S7", "S8"}, JobFamily::SeaExport},
        {{"AI", "A1", "A2", "A5", "A6"}, JobFamily::AirImport},
        {{"AE", "A3", "A4", "A7", "A8"}, JobFamily::AirExport},
        {{"MI", "M2", "LI", "LE", "LA", "M1", "M3", "M4"}, JobFamily::Misc},
    };
    for (const auto& [types, family] : families)
        if (types.contains(jobType))
            return family;
    return std::nullopt;
}

// Fills a new header and one house from the stored job with that key and leaves applying them to
// the caller. The result is the previewed number; it is empty when the type is unknown or the job
// is not found, and also when job numbers are entered by hand.
QString TdmShipping::CloneJob(const QString& jobType, int jobKey, int finYrCode, const QDate& jobDate)
{
    const std::optional<JobFamily> family = FamilyOfJobType(jobType);
    if (!family)
        return {};
    const JobFamilySets& sets = SetsOf(*family);
    const QString headerTable = HeaderTable(*family);
    const QSqlRecord source = firstRow(QStringLiteral("SELECT * FROM %1 WHERE JOB_KEY = ?").arg(headerTable), jobKey);
    if (source.isEmpty())
        return {};
    // A clone may go into another year; only a closed period refuses its date.
    if (dmAccounts().IsPeriodClosed(jobDate))
        throw EZnException(QStringLiteral("Period is Closed, Can't create/alter transaction."));

    ClientDataSet& header = *sets.header;
    header.Append();
    QString jobNo;
    try {
        copyColumns(source, header, [&](const QString& column) {
            if (column == QLatin1String("JOB_DATE")) {
                platform::db::Field& date = field(header, "JOB_DATE");
                // The field's own validation is detached for this assignment, as the period check
                // above has already decided whether the date is allowed.
                DetachHandler off(date.OnValidate);
                date.SetValue(jobDate);
            } else if (column == QLatin1String("FIN_YR_CODE")) {
                field(header, "FIN_YR_CODE").SetValue(finYrCode);
            } else if (column == QLatin1String("JOB_NO")) {
                // Passing false asks for a preview, so cloning uses up no number; DrawNewJobNo
                // later sets the reserved one. The series' department is dropped here, and
                // DEPTCODE is copied from the source like an ordinary column.
                QString deptCode;
                jobNo = NewJobNo(jobType, false, deptCode, finYrCode);
                field(header, "JOB_NO").SetValue(jobNo);
            } else {
                return false;
            }
            return true;
        });
    } catch (...) {
        // Without the cancel, a failed copy would leave a half-filled new record in the header
        // set.
        header.Cancel();
        throw;
    }

    const QString houseTable = *family == JobFamily::Misc ? QStringLiteral("S_MISCDET")
                               : job_rules::isAir(*family) ? QStringLiteral("S_AIRDET")
                                                           : QStringLiteral("S_SEADET");
    const QSqlRecord house = firstRow(QStringLiteral("SELECT * FROM %1 WHERE JOB_KEY = ?").arg(houseTable), jobKey);
    if (house.isEmpty())
        return jobNo;
    ClientDataSet& houses = *sets.houses;
    houses.Append();
    // The automatic charges of the new house post it; the copy then edits it again.
    if (houses.State() == DataSetState::Browse)
        houses.Edit();
    try {
        // Answering true without setting anything leaves SLNO as the new house record has it.
        copyColumns(house, houses, [](const QString& column) { return column == QLatin1String("SLNO"); });
        houses.Post();
    } catch (...) {
        houses.Cancel();
        throw;
    }
    return jobNo;
}

// True only when this call drew and stored a number. A house that has one, a refusal by the user,
// and a number found to come from another workstation give false; a house not yet in the database
// throws.
bool TdmShipping::GenerateDO()
{
    ClientDataSet& house = cdsSeaImpDet;
    if (!field(house, "DO_NO").IsNull() && field(house, "DO_NO").AsInteger() != 0)
        return false;
    if (ui::MessageDlg(QStringLiteral("Do you want to Generate Delivery Order"), ui::MsgType::Confirmation,
                       ui::MsgButton::Yes | ui::MsgButton::No) != ui::MsgButton::Yes)
        return false;
    const int jobKey = field(house, "JOB_KEY").AsInteger();
    const int slNo = field(house, "SLNO").AsInteger();
    const QSqlDatabase db = AccountsConnection();
    // Only the house's number is written here; the rest of the job waits for its own save.
    int doNo = 0;
    bool stored = false;
    {
        // Draw and update share one transaction, so the counter and the house change together;
        // leaving the block without the commit, also through an exception, gives the number back.
        platform::db::Transaction draw(db);
        try {
            doNo = DrawNextNo(db, QStringLiteral("TRANNO"), QStringLiteral("VR_NO"),
                              QStringLiteral(" WHERE TRAN_CODE = :TRAN_CODE AND FIN_YR_CODE = :FIN_YR_CODE"),
                              DeliveryOrderCode, QString(), finYrCode_,
                              {{QStringLiteral("TRAN_CODE"), DeliveryOrderCode}, {QStringLiteral("FIN_YR_CODE"), finYrCode_}});
        } catch (const platform::db::DbError&) {
            throw EZnException(QStringLiteral("DO No Updation Failed"));
        }
        // The last condition guards against a second workstation. Say both saw an empty DO_NO and
        // the other has committed 57: the update with the 58 drawn here matches no row, stored
        // stays false, and 57 is read back below.
        QSqlQuery update = platform::db::execute(db, QStringLiteral("UPDATE S_SEADET SET DO_NO = ?, DO_DATE = ? "
                                                                    "WHERE JOB_KEY = ? AND SLNO = ? "
                                                                    "AND COALESCE(DO_NO, 0) = 0"),
                                                 {doNo, workDate_, jobKey, slNo});
        stored = update.numRowsAffected() == 1;
        if (stored)
            draw.commit();
    }
    // Otherwise the draw was rolled back: the house is not saved yet, or another workstation gave
    // it a number meanwhile, which the house then shows.
    if (!stored) {
        QSqlQuery saved = platform::db::execute(db, QStringLiteral("SELECT DO_NO, DO_DATE FROM S_SEADET "
                                                                   "WHERE JOB_KEY = ? AND SLNO = ?"),
                                                {jobKey, slNo});
        if (!saved.next())
            throw EZnException(QStringLiteral("Save the job before generating its delivery order."));
        if (house.State() == DataSetState::Browse)
            house.Edit();
        field(house, "DO_NO").SetValue(saved.value(0));
        field(house, "DO_DATE").SetValue(saved.value(1));
        return false;
    }
    // The set is brought in line with the row just stored. A house already being edited stays in
    // that edit, and the values are not posted here.
    if (house.State() == DataSetState::Browse)
        house.Edit();
    field(house, "DO_NO").SetValue(doNo);
    field(house, "DO_DATE").SetValue(workDate_);
    return true;
}

void TdmShipping::MilestoneEntry(const QString& jobType, const QString& jobNo, int jobKey, int portKey)
{
    const QString screenClass = QStringLiteral("TS_MilestoneEntryForm");
    const QString caption = QStringLiteral("Milestone - ") + jobNo;
    // The active window is the parent, but the unique_ptr holds the screen, so it is destroyed on
    // return instead of living as long as that window.
    std::unique_ptr<QWidget> screen(Forms().Create(screenClass, QApplication::activeWindow()));
    if (!screen)
        throw EZnException(FormNotBuiltMessage(screenClass, caption));
    screen->setWindowTitle(caption);
    // The screen gets its job through properties found by exact name, so the spelling here,
    // Portkey included, must match what it reads.
    screen->setProperty("JobNo", jobNo);
    screen->setProperty("JobType", jobType);
    screen->setProperty("Portkey", portKey);
    screen->setProperty("JobKey", jobKey);
    if (auto* dialog = qobject_cast<QDialog*>(screen.get())) {
        ui::ExecModal(*dialog);
        return;
    }
    QDialog frame(QApplication::activeWindow());
    frame.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&frame);
    // addWidget makes the frame the parent of a screen that is no dialog, so the unique_ptr has to
    // let go here or the screen would be deleted twice.
    layout->addWidget(screen.release());
    ui::ExecModal(frame);
}

// Air imports and exports share S_AIRHDR, so an open job of either kind counts.
bool TdmShipping::HaveUsedAWBNo(int jobKey, const QString& awbNo)
{
    return otherOpenJobHas("S_AIRHDR", "MAWB_NO", jobKey, awbNo);
}

// This one looks at sea jobs: the number is compared with MASTER_BL_NO, not with MAWB_NO.
bool TdmShipping::HaveUsedMAWBNo(int jobKey, const QString& mblNo)
{
    return otherOpenJobHas("S_SEAHDR", "MASTER_BL_NO", jobKey, mblNo);
}

bool TdmShipping::HaveUsedMasterNo(int jobKey, const QString& masterNo)
{
    return otherOpenJobHas("S_MISCHDR", "MBL_NO", jobKey, masterNo);
}

// At least four rows must have a name with this prefix: three give false, four give true. Their
// values are not looked at.
bool TdmShipping::CheckDHLApiStatus()
{
    return platform::db::selectValue(AccountsConnection(),
                                     QStringLiteral("SELECT COUNT(*) FROM KEYPAIRS WHERE KEY_NAME STARTING WITH 'DHL_'"))
               .toInt() > 3;
}
