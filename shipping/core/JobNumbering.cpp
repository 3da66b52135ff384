// Job numbers of the shipping data module: the preview and the reservation from the type's series,
// the check that a number is not in the job register yet, and the number of a job by its key.
#include "shipping/core/S_DataModule.h"

#include "app/base/Exceptions.h"
#include "app/shared/FinYearProcs.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"
#include "shipping/core/JobNoSeries.h"

#include <stdexcept>

QString TdmShipping::NewJobNo(const QString& jobType, bool save, QString& deptCode)
{
    return NewJobNo(jobType, save, deptCode, finYrCode_);
}

QString TdmShipping::NewJobNo(const QString& jobType, bool save, QString& deptCode, int finYrCode)
{
    // A preview reads on the second connection; a reservation belongs to the save that uses it.
    const QSqlDatabase db = save ? AccountsConnection() : SecondConnection();
    if (gvSP_ManualJobNo != 0) {
        deptCode = jobno::SeriesDepartment(db, jobType, finYrCode);
        return {};
    }
    const jobno::Issued issued = save ? jobno::Reserve(db, jobType, finYrCode) : jobno::Preview(db, jobType, finYrCode);
    if (issued.exhausted)
        ui::MessageDlg(QStringLiteral("Max. Job No allowed is 999999, reset Job No"), ui::MsgType::Warning,
                       ui::MsgButton::Ok);
    deptCode = issued.deptCode;
    return issued.jobNo;
}

QString TdmShipping::DrawFreeJobNo(const QString& jobType, QString& deptCode)
{
    return DrawFreeJobNo(jobType, deptCode, finYrCode_);
}

QString TdmShipping::DrawFreeJobNo(const QString& jobType, QString& deptCode, int finYrCode)
{
    QString jobNo;
    do
        jobNo = NewJobNo(jobType, true, deptCode, finYrCode);
    while (!jobNo.isEmpty()
           && platform::db::selectValue(AccountsConnection(), QStringLiteral("SELECT FIRST 1 1 FROM JOB_DEPT WHERE JOB_NO = ?"),
                                        {jobNo})
                  .isValid());
    return jobNo;
}

void TdmShipping::DrawNewJobNo(platform::db::ClientDataSet& header)
{
    if (header.RecordStatus() != platform::db::UpdateStatus::Inserted || (!IsClonedJob && gvSP_ManualJobNo != 0))
        return;
    const QString jobType = header.FieldByName(QStringLiteral("JOB_TYPE")).AsString();
    // A clone is numbered in the year of its date; a save tried again keeps the year it took.
    const platform::db::Field& headerYear = header.FieldByName(QStringLiteral("FIN_YR_CODE"));
    int year = headerYear.IsNull() ? finYrCode_ : headerYear.AsInteger();
    if (IsClonedJob) {
        year = GetFinYearOfDate(header.FieldByName(QStringLiteral("JOB_DATE")).AsDate());
        if (year == 0)
            throw EZnException(QStringLiteral("The job date lies in no financial year."));
        IsClonedJob = false;
    }
    QString deptCode;  // the department stays as the new record set it
    const QString jobNo = DrawFreeJobNo(jobType, deptCode, year);
    if (jobNo.isEmpty()) {
        // The series had nothing left to issue (the warning said so): a job is never saved
        // without its number.
        if (gvSP_ManualJobNo == 0)
            throw EZnException(QStringLiteral("The job was not saved: job type '%1' has no job number left.").arg(jobType));
        return;
    }
    header.Edit();
    header.FieldByName(QStringLiteral("JOB_NO")).SetValue(jobNo);
    header.Post();
}

QString TdmShipping::GetJobNo(int jobKey, const QString& tableName)
{
    static const QStringList tables = {QStringLiteral("S_AIRHDR"), QStringLiteral("S_SEAHDR"), QStringLiteral("S_MISCHDR")};
    if (!tables.contains(tableName))
        throw std::invalid_argument("GetJobNo: not a job header table: " + tableName.toStdString());
    return platform::db::selectValue(SecondConnection(),
                                     QStringLiteral("SELECT JOB_NO FROM %1 WHERE JOB_KEY = ?").arg(tableName), {jobKey})
        .toString();
}

void TdmShipping::CheckJobNoUnused(const QString& jobNo)
{
    const QVariant found = platform::db::selectValue(
        AccountsConnection(), QStringLiteral("SELECT FIRST 1 1 FROM JOB_DEPT WHERE JOB_NO = ?"), {jobNo});
    if (!found.isNull())
        throw EZnException(QStringLiteral("Job No: '%1' already entered!").arg(jobNo));
}
