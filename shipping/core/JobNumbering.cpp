// Job numbers of the shipping data module: the preview and the reservation from the type's series,
// the check that a number is not in the job register yet, and the number of a job by its key.
#include "shipping/core/S_DataModule.h"

#include "app/base/Exceptions.h"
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
    // Series reads and reservations go through the second connection: a reservation applies at
    // once, never as part of a job's save.
    const QSqlDatabase db = SecondConnection();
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
