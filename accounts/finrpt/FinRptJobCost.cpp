// The cost sheet of a job: the rows the cost-sheet screens fill (both sides of the sheet), the
// job's voucher lines and the per-account summary of its expenses.
#include "accounts/finrpt/dmFinRpt.h"

#include "accounts/finrpt/FinRptListLayouts.h"
#include "app/shared/DataSetProcs.h"
#include "platform/report/TextComponents.h"

#include <memory>

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

// Describes one field for createNumbered. The name is a bare pointer, here to string literals, and
// the size is 0 for types that have no length.
struct Column {
    const char* name;
    FieldType type;
    int size;
};

// An in-memory set whose TKey numbers the rows as they are added.
void createNumbered(ClientDataSet& set, std::initializer_list<Column> columns)
{
    // The key comes first and is added for every set, so the column lists of the callers leave it
    // out.
    set.AddField(QStringLiteral("TKey"), FieldType::Integer);
    for (const Column& c : columns)
        set.AddField(QLatin1String(c.name), c.type, c.size);
    set.CreateDataSet();
    // The counter lives in a shared pointer inside the handler, so copies of the handler go on
    // with the same count. Every set gets its own, and the first row is number 1. Nothing here
    // resets it: if rows 1 to 3 are removed, the next row is still number 4.
    set.OnNewRecord = [last = std::make_shared<int>(0)](ClientDataSet& s) {
        s.FieldByName(QStringLiteral("TKey")).SetAsInteger(++*last);
    };
}

// Returns the first component of that name, or null when there is none or when it is not a label.
// Callers must test the result, which lets a changed layout do without the label.
report::LabelComponent* labelIn(report::ReportBand& band, const char* name)
{
    for (auto& component : band.components)
        if (component->name == QLatin1String(name))
            return dynamic_cast<report::LabelComponent*>(component.get());
    return nullptr;
}

} // namespace

// Sets up three in-memory sets that screens fill and two selects that are read from the database.
// The expense summary splits every line by its sign before adding: amounts of 100, -30 and 50 on
// one account give a debit of 150 and a credit of 30, not a net 120. The parameters left null
// match no line, because a comparison with NULL is never true.
void TdmFinRpt::buildJobCostSets()
{
    createNumbered(cdsTempJobCost, {{"RptType", FieldType::String, 1},     {"Job_No", FieldType::String, 15},
                                    {"Voucher_No", FieldType::Integer, 0}, {"Voucher_Date", FieldType::Date, 0},
                                    {"Amount", FieldType::Currency, 0},    {"Dr_Cr", FieldType::String, 1},
                                    {"Ref_doc_no", FieldType::String, 30}, {"Ac_code", FieldType::String, 8},
                                    {"Tran_Type", FieldType::String, 10},  {"Ac_Name", FieldType::String, 100},
                                    {"Narration", FieldType::String, 500}, {"Tran_Code", FieldType::Integer, 0}});
    // The two sides have identical columns but separate sets, so each side numbers its own rows
    // from 1.
    for (auto* side : {&cdsTempT1, &cdsTempT2})
        createNumbered(*side, {{"Job_No", FieldType::String, 15},     {"Tran_Code", FieldType::Integer, 0},
                               {"Voucher_No", FieldType::Integer, 0}, {"Voucher_date", FieldType::Date, 0},
                               {"amount", FieldType::Currency, 0},    {"dr_cr", FieldType::String, 1},
                               {"ref_doc_no", FieldType::String, 30}, {"ac_code", FieldType::String, 8},
                               {"tran_type", FieldType::String, 10},  {"ac_name", FieldType::String, 100},
                               {"narration", FieldType::String, 500}});
    // The screens replace this select with their own choice of the job's lines.
    UseAccountsConnection(cdsJobCost,
                          QStringLiteral("SELECT * FROM VI_LEDGER WHERE JOB_NO = :JOB_NO ORDER BY VOUCHER_DATE, TRAN_CODE, "
                                         "VOUCHER_NO, SERIAL_NO"));
    // Per line account of the job, department or salesman (the other two parameters null), the
    // ledger's own rounded amounts; accrued lines stay out whatever the sheet lists.
    UseAccountsConnection(
        cdsExpSumm,
        QStringLiteral("SELECT D.AC_CODE, M.AC_NAME, SUM(CASE WHEN %1 > 0 THEN %1 ELSE 0 END) AS DEBIT, "
                       "SUM(CASE WHEN %1 < 0 THEN -(%1) ELSE 0 END) AS CREDIT "
                       "FROM (SELECT BASE_DECIMALS() AS DECIMALS FROM RDB$DATABASE) B CROSS JOIN TRANDET D "
                       "JOIN TRANHEAD H ON H.TRAN_CODE = D.TRAN_CODE AND H.TRAN_NO = D.TRAN_NO "
                       "LEFT JOIN ACMASTER M ON M.AC_CODE = D.AC_CODE "
                       "WHERE H.TRAN_STATUS = 'A' AND H.TRAN_CODE <> 0 "
                       "AND CAST(H.VOUCHER_DATE AS DATE) BETWEEN :FDATE AND :TDATE "
                       "AND (D.JOB_NO = :job_no OR D.DEPTCODE = :deptcode OR H.SALESMAN_CODE = :salesman_code) "
                       "AND COALESCE(D.RECONCILED, '') <> 'A' GROUP BY D.AC_CODE, M.AC_NAME ORDER BY D.AC_CODE")
            .arg(QStringLiteral("LEDGER_AMOUNT(D.DR_CR, D.FC_AMOUNT, D.DISC_FC_AMOUNT, H.CONV_RATE, B.DECIMALS)")));
    // Only the two database sets are locked; the in-memory ones have to stay writable for the
    // screens.
    for (auto* set : {&cdsJobCost, &cdsExpSumm})
        set->SetReadOnly(true);

    // The report walks the rows of cdsTempJobCost, with the expense summary as a second source.
    // The two side sets are not connected to it here.
    JobCostReport.setLayout(JobCostLayout());
    JobCostReport.setPipeline(QStringLiteral("TempJobCostPipeline"), &pipelineOf(cdsTempJobCost));
    JobCostReport.setPipeline(QStringLiteral("ExpSummPipeline"), &pipelineOf(cdsExpSumm));
    // The band handlers are attached when printing starts, to the layout the report holds at that
    // moment. A layout exchanged after this setup therefore gets them as well.
    JobCostReport.beforePrint = [this] {
        report::ReportLayout& layout = JobCostReport.layout();
        // A layout without this group is printed without the caption change.
        if (auto* group = layout.group(QStringLiteral("RptTypeGroup")))
            group->header.beforePrint = [](report::ReportBand& band, const report::RenderContext& row) {
                // Only the type "A" is headed Credits; every other value, an empty one included,
                // is headed Debits.
                if (auto* caption = labelIn(band, "RptTypeCaption"))
                    caption->text = row.value(QStringLiteral("RptType")).toString() == QLatin1String("A")
                                        ? QStringLiteral("Credits")
                                        : QStringLiteral("Debits");
            };
        // Type and number are joined into one label for each row, so "JV" and 12 print as "JV 12".
        layout.detail.beforePrint = [](report::ReportBand& band, const report::RenderContext& row) {
            if (auto* voucher = labelIn(band, "TranTypeVoucherNo"))
                voucher->text = row.value(QStringLiteral("Tran_Type")).toString() + QLatin1Char(' ')
                                + row.value(QStringLiteral("Voucher_No")).toString();
        };
    };
}
