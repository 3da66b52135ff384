#pragma once
// The lists of cheques of the post-dated cheques report, without a window: the cheque lines of
// post-dated cheque vouchers received or issued (with their posting state) or the cheques of
// receipts and payments, always with the receipts and payments entered as post-dated that still
// wait for their release; by voucher dates, cheque dates, party-wise cheque dates or a range of
// cheque numbers. Every value the user chose is bound; the choices only pick fixed query texts.
// The list prints on the built-in layout "PDTransReport" (landscape Letter), which a template of
// that name in the accounts reports folder replaces.
#include "platform/db/ClientDataSet.h"
#include "platform/report/Report.h"

#include <QDate>
#include <memory>

namespace report {
class ClientDataSetPipeline;
}

namespace pdc_report {

enum class Kind { PdcReceipts, PdcIssues, Receipts, Payments };
enum class Posted { Posted, NotPosted, Both };
enum class Page { List, DueOnDate, Partywise, ChequeNo };
enum class Parties { Debtors, Creditors, Both };

inline const QString AllBanks = QStringLiteral("*");

struct Criteria {
    Kind kind = Kind::PdcReceipts;
    Posted posted = Posted::NotPosted;  // only for the post-dated cheque kinds
    QString bank = AllBanks;            // the vouchers' bank account, or all
    Page page = Page::List;
    QDate from;                         // voucher or cheque dates of the page
    QDate to;
    Parties parties = Parties::Debtors; // the party-wise page
    QString chequeFrom;                 // the cheque-number page, compared as text
    QString chequeTo;
    bool bankWise = false;
    QString bankText;
};

// The voucher type of the kind's cheque lines: 8, 9, 3 or 4.
int TranCode(Kind kind);
QString Title(Kind kind);
// The line under the heading that says what was chosen on the page.
QString CriteriaLine(const Criteria& criteria);

} // namespace pdc_report

class TPdcTransList
{
public:
    TPdcTransList();
    ~TPdcTransList();

    // VOUCHER_NO, VOUCHER_DATE, HAC_CODE, REF_DOC_NO, DOC_CR_REF, REF_DOC_DATE, CURRENCY_CODE,
    // CHEQUE_NO, CHEQUE_DATE, EFFECT_DATE, BANK, JOB_NO, AC_CODE, AC_NAME, FC_AMOUNT, DEPTCODE,
    // NARRATION, SUBGROUP_TYPE, POSTED.
    platform::db::ClientDataSet cdsPDTrans;
    report::Report PDTransReport;

    // Reads the list of the criteria in one query; whether it has rows.
    bool GeneratePDTrans(const pdc_report::Criteria& criteria);
    // The list read last, through the report output with its mail option and the kind's title.
    void Print(const pdc_report::Criteria& criteria);

private:
    std::unique_ptr<report::ClientDataSetPipeline> pipeline_;
};
