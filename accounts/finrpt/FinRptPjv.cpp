// The periodic-journal print of the financial-report module: the template that is current in the
// accounting module's periodic-journal sets, as the journal screen shows it.
#include "accounts/finrpt/dmFinRpt.h"

#include "accounts/core/PeriodicJournalSets.h"
#include "accounts/core/dmAccounts.h"
#include "accounts/finrpt/FinRptVoucherLayouts.h"
#include "app/shared/AmountInWords.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "app/shared/SystemProcs.h"

using platform::db::ClientDataSet;

namespace {

// The current record of a dataset as a pipeline of one row; the dataset's cursor never moves, so
// a screen over it keeps its place.
class CurrentRecordPipeline : public report::DataPipeline
{
public:
    explicit CurrentRecordPipeline(ClientDataSet& dataSet) : dataSet_(dataSet) {}
    void first() override { passed_ = false; }
    void next() override { passed_ = true; }
    bool eof() const override { return passed_ || !dataSet_.Active() || dataSet_.IsEmpty(); }
    QVariant fieldValue(const QString& field) const override
    {
        const platform::db::Field* f = dataSet_.FindField(field);
        return f && !eof() ? f->Value() : QVariant();
    }
    QStringList fieldNames() const override
    {
        QStringList names;
        for (int i = 0; i < dataSet_.FieldCount(); ++i)
            names << dataSet_.Fields(i).FieldName();
        return names;
    }
    qint64 bookmark() const override { return passed_ ? 1 : 0; }
    void gotoBookmark(qint64 position) override { passed_ = position != 0; }

private:
    ClientDataSet& dataSet_;
    bool passed_ = false;
};

} // namespace

void TdmFinRpt::buildPjvSets()
{
    UseAccountsConnection(cdsPJPartyVch,
                          QStringLiteral("SELECT D.SERIAL_NO, M.AC_CODE, M.PREFIX, M.AC_NAME, P.CONTACT_PERSON, P.ADDRESS1, "
                                         "P.ADDRESS2, P.ADDRESS3, P.CITY, P.COUNTRY, P.TELEPHONE1, P.EMAIL, P.REGNO1 "
                                         "FROM PJDET D JOIN ACMASTER M ON M.AC_CODE = D.AC_CODE "
                                         "LEFT JOIN PARTYMAS P ON P.AC_CODE = D.AC_CODE "
                                         "WHERE D.TRAN_CODE = :TRAN_CODE AND D.TRAN_NO = :TRAN_NO ORDER BY D.SERIAL_NO"));
    cdsPJPartyVch.SetReadOnly(true);
}

void TdmFinRpt::PrintVoucher_TypeC(int tranCode, int vchNo)
{
    vchTranCode_ = tranCode;
    vchNo_ = vchNo;
    lastOutputFile_.clear();
    TPeriodicJournalSets& journals = accounts_.PeriodicJournals();
    ClientDataSet& head = journals.cdsPJHdrTrans;
    // The screen's sets show the template when this module shares the screen's accounting module;
    // otherwise (or for another number of a printed range) the template is read by its number.
    const auto shows = [&head, tranCode, vchNo] {
        return head.Active() && !head.IsEmpty() && head.FieldByName(QStringLiteral("TRAN_CODE")).AsInteger() == tranCode &&
               head.FieldByName(QStringLiteral("VOUCHER_NO")).AsInteger() == vchNo;
    };
    const platform::db::DataSetState state = head.State();
    if (!shows() && state != platform::db::DataSetState::Edit && state != platform::db::DataSetState::Insert) {
        journals.Open();
        head.Locate(QStringLiteral("TRAN_CODE;VOUCHER_NO"), {tranCode, vchNo});
    }
    if (!shows()) {
        ShowNoRecordsFound();
        return;
    }
    // The amount in words reads the currency's names from the currency list.
    TdmAccounts::OpenWhenClosed(accounts_.cdsCurrencyL);
    loadVoucherTemplate(PJVVchReport, VoucherLayoutTypeC);
    placeFooterRegions(PJVVchReport);

    // The journal's sets belong to the accounting module: bound for this print only.
    auto headPipeline = std::make_unique<CurrentRecordPipeline>(head);
    auto linesPipeline = std::make_unique<report::ClientDataSetPipeline>(journals.cdsPJDetTrans);
    CloseDataSet(cdsPJPartyVch);
    cdsPJPartyVch.SetParam(QStringLiteral("TRAN_CODE"), head.FieldByName(QStringLiteral("TRAN_CODE")).AsInteger());
    cdsPJPartyVch.SetParam(QStringLiteral("TRAN_NO"), head.FieldByName(QStringLiteral("TRAN_NO")).AsInteger());
    cdsPJPartyVch.Open();
    report::ClientDataSetPipeline partyPipeline(cdsPJPartyVch);
    struct Unbind {
        report::Report& report;
        ClientDataSet& party;
        ~Unbind()
        {
            for (const char* name : {"PJHeadVchPipeline", "PJDetVchPipeline", "PJPartyPipeline"})
                report.setPipeline(QLatin1String(name), nullptr);
            CloseDataSet(party);
        }
    } unbind{PJVVchReport, cdsPJPartyVch};
    PJVVchReport.setPipeline(QStringLiteral("PJHeadVchPipeline"), headPipeline.get());
    PJVVchReport.setPipeline(QStringLiteral("PJDetVchPipeline"), linesPipeline.get());
    PJVVchReport.setPipeline(QStringLiteral("PJPartyPipeline"), &partyPipeline);
    bindSharedPipelines(PJVVchReport, QString());

    // The journal's lines are edited in place: the screen's cursor comes back where it was.
    const int lineRow = journals.cdsPJDetTrans.Active() ? journals.cdsPJDetTrans.RecNo() : 0;
    const QString currency = head.FieldByName(QStringLiteral("CURRENCY_CODE")).AsString();
    SetReportComponentText(QStringLiteral("AmountInWords"),
                           AmountInWords(currency, head.FieldByName(QStringLiteral("FC_AMOUNT")).AsFloat()), PJVVchReport);
    SetReportDrCrFormats(currency, PJVVchReport);
    try {
        PrintVoucher(PJVVchReport, currency, QString(), QString());
    } catch (...) {
        if (lineRow > 0)
            journals.cdsPJDetTrans.SetRecNo(lineRow);
        throw;
    }
    if (lineRow > 0)
        journals.cdsPJDetTrans.SetRecNo(lineRow);
}
