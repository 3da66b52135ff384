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

struct Column {
    const char* name;
    FieldType type;
    int size;
};

// An in-memory set whose TKey numbers the rows as they are added.
void createNumbered(ClientDataSet& set, std::initializer_list<Column> columns)
{
    set.AddField(QStringLiteral("TKey"), FieldType::Integer);
    for (const Column& c : columns)
        set.AddField(QLatin1String(c.name), c.type, c.size);
    set.CreateDataSet();
    set.OnNewRecord = [last = std::make_shared<int>(0)](ClientDataSet& s) {
        s.FieldByName(QStringLiteral("TKey")).SetAsInteger(++*last);
    };
}

report::LabelComponent* labelIn(report::ReportBand& band, const char* name)
{
    for (auto& component : band.components)
        if (component->name == QLatin1String(name))
            return dynamic_cast<report::LabelComponent*>(component.get());
    return nullptr;
}

} // namespace

void TdmFinRpt::buildJobCostSets()
{
    createNumbered(cdsTempJobCost, {{"RptType", FieldType::String, 1},     {"Job_No", FieldType::String, 15},
                                    {"Voucher_No", FieldType::Integer, 0}, {"Voucher_Date", FieldType::Date, 0},
                                    {"Amount", FieldType::Currency, 0},    {"Dr_Cr", FieldType::String, 1},
                                    {"Ref_doc_no", FieldType::String, 30}, {"Ac_code", FieldType::String, 8},
                                    {"Tran_Type", FieldType::String, 10},  {"Ac_Name", FieldType::String, 100},
                                    {"Narration", FieldType::String, 500}, {"Tran_Code", FieldType::Integer, 0}});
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
    UseAccountsConnection(
        cdsExpSumm,
        QStringLiteral("SELECT V.AC_CODE, V.AC_NAME, "
                       "SUM(CASE WHEN V.DR_CR = 'D' THEN (V.FC_AMOUNT - COALESCE(V.DISC_FC_AMOUNT, 0)) * V.CONV_RATE "
                       "ELSE 0 END) AS DEBIT, "
                       "SUM(CASE WHEN V.DR_CR = 'C' THEN (V.FC_AMOUNT - COALESCE(V.DISC_FC_AMOUNT, 0)) * V.CONV_RATE "
                       "ELSE 0 END) AS CREDIT FROM VI_LEDGER V "
                       "WHERE V.JOB_NO = :JOB_NO AND V.VOUCHER_DATE BETWEEN :FDATE AND :TDATE "
                       "AND COALESCE(V.RECONCILED, '') <> 'A' GROUP BY V.AC_CODE, V.AC_NAME ORDER BY V.AC_CODE"));
    for (auto* set : {&cdsJobCost, &cdsExpSumm})
        set->SetReadOnly(true);

    JobCostReport.setLayout(JobCostLayout());
    JobCostReport.setPipeline(QStringLiteral("TempJobCostPipeline"), &pipelineOf(cdsTempJobCost));
    JobCostReport.setPipeline(QStringLiteral("ExpSummPipeline"), &pipelineOf(cdsExpSumm));
    JobCostReport.beforePrint = [this] {
        report::ReportLayout& layout = JobCostReport.layout();
        if (auto* group = layout.group(QStringLiteral("RptTypeGroup")))
            group->header.beforePrint = [](report::ReportBand& band, const report::RenderContext& row) {
                if (auto* caption = labelIn(band, "RptTypeCaption"))
                    caption->text = row.value(QStringLiteral("RptType")).toString() == QLatin1String("A")
                                        ? QStringLiteral("Debits")
                                        : QStringLiteral("Credits");
            };
        layout.detail.beforePrint = [](report::ReportBand& band, const report::RenderContext& row) {
            if (auto* voucher = labelIn(band, "TranTypeVoucherNo"))
                voucher->text = row.value(QStringLiteral("Tran_Type")).toString() + QLatin1Char(' ')
                                + row.value(QStringLiteral("Voucher_No")).toString();
        };
    };
}
