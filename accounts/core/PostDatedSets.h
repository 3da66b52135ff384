#pragma once
// The edit sets of post-dated cheque vouchers (PDHEAD, PDDET, PDADNARR) held by the accounting data
// module, with their rules as event handlers: a cheque voucher follows the voucher rules in a
// reduced form and is no posting yet; its lines become vouchers one by one when their date comes.
//
// The header is guarded like the other voucher headers: beginning one needs the add right,
// editing (and so cancelling) the edit right, deleting the delete right, and a date in a closed
// period is refused when typed and when saved.
#include "accounts/core/VoucherSave.h"
#include "platform/db/ClientDataSet.h"

class TdmAccounts;

class TPostDatedSets
{
public:
    explicit TPostDatedSets(TdmAccounts& module);

    platform::db::ClientDataSet cdsPdHdrTrans;       // PDHEAD of one voucher (parameters TRAN_CODE, TRAN_NO)
    platform::db::ClientDataSet cdsPdDetTrans;       // PDDET, detail of the header
    platform::db::ClientDataSet cdsPdAddlNarrTrans;  // PDADNARR, detail of the header

    // Opens the sets on one cheque voucher; TRAN_NO 0 opens them empty for a new one.
    void Open(int tranCode, int tranNo);

    // The header's total and side from its lines, then its base amount.
    void UpdatePDTotals();
    void CalcPDHdrBaseCurrAmount();
    // Cancels the voucher under the cursor: posted with TRAN_STATUS "C"; writing it back is the
    // screen's save.
    void PDHdrCancel();
    // Writes the voucher under the cursor in one transaction on the accounts connection: a new
    // voucher draws its VOUCHER_NO from TRANNO under the counter's lock, the log line ("Insert",
    // "Edit" or "Cancel") is written, then the narration, lines and header; a save that meets
    // another workstation's is tried again a few times. Any failure rolls all back and leaves
    // the entry pending; after the commit the sets are opened again on the saved voucher.
    VoucherSaveResult Save(const QString& remarks);
    // Display and edit formats of the cheque amounts by the currency's decimals.
    void SetPDTransDecimalFormat(const QString& currencyCode);

    void cdsPdHdrTransBeforeInsert(platform::db::ClientDataSet& dataSet);
    void cdsPdHdrTransNewRecord(platform::db::ClientDataSet& dataSet);
    void cdsPdHdrTransBeforeEdit(platform::db::ClientDataSet& dataSet);
    void cdsPdHdrTransBeforeDelete(platform::db::ClientDataSet& dataSet);
    void cdsPdHdrTransBeforePost(platform::db::ClientDataSet& dataSet);
    void cdsPdHdrTransCalcFields(platform::db::ClientDataSet& dataSet);
    void cdsPDHdrTransVOUCHER_DATEValidate(platform::db::Field& field);
    void cdsPDHdrTransAC_CODEValidate(platform::db::Field& field);
    void cdsPdHdrTransCURRENCY_CODEValidate(platform::db::Field& field);
    void cdsPdDetTransBeforeInsert(platform::db::ClientDataSet& dataSet);
    void cdsPdDetTransNewRecord(platform::db::ClientDataSet& dataSet);
    void cdsPdDetTransBeforeEdit(platform::db::ClientDataSet& dataSet);
    void cdsPdDetTransBeforePost(platform::db::ClientDataSet& dataSet);
    void cdsPdDetTransAfterPost(platform::db::ClientDataSet& dataSet);
    void cdsPdDetTransBeforeDelete(platform::db::ClientDataSet& dataSet);
    void cdsPdAddlNarrTransBeforeDelete(platform::db::ClientDataSet& dataSet);

private:
    bool isForeign() const;

    TdmAccounts& dm_;
};
