#pragma once
// TdmFinRpt: the financial-report data module. It holds the voucher print settings that the
// voucher screens fill in before each print, the voucher datasets with their calculated fields,
// the built-in voucher and ledger layouts, the routing of a print to screen, printer or file,
// and the opening balances and report builders of the ledger screens.
//
// A template file in the accounts reports folder replaces a built-in layout of the same name
// ("TypeA", "TypeB", "TypeC", "LedgerReport1"); a template name that is neither a file nor a
// built-in layout stops the print with "Report template missing..".
#include "platform/db/ClientDataSet.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class TdmAccounts;
namespace report {
class LabelComponent;
}

// The transaction code of the ledger's balance rows.
inline constexpr int LedgerBalanceRow = 99;
// A ledger row's text: the narration, with the cheque's number, date and bank when it has one.
QString LedgerRowDescription(const QString& narration, const QString& chequeNo, const QDate& chequeDate,
                             const QString& bank);

class TdmFinRpt : public QObject
{
    Q_OBJECT

public:
    explicit TdmFinRpt(TdmAccounts& accounts, QObject* parent = nullptr);
    // The program's module: with an accounting module of its own, which follows the session as
    // every data module does.
    explicit TdmFinRpt(QObject* parent = nullptr);
    ~TdmFinRpt() override;

    // The open company's row for the report layouts (its COMPANY_LOGO among the fields), opened
    // when closed; none before a sign-in made the login module.
    report::DataPipeline* CompPipeline();

    // --- Settings of the next print (kept from one print to the next) ---------------------------
    bool PrintCompDet() const { return printCompDet_; }
    bool PrintFinYr() const { return printFinYr_; }
    bool PrintPageNo() const { return printPageNo_; }
    bool PrintDateTime() const { return printDateTime_; }
    bool PrintNarr() const { return printNarr_; }
    bool PrintAddlNarr() const { return printAddlNarr_; }
    int VchTranCode() const { return vchTranCode_; }
    int VchNo() const { return vchNo_; }
    QString VchType() const { return vchType_; }
    QString VchRtmName() const { return vchRtmName_; }
    QString SendOutput() const { return sendOutput_; }
    // The voucher type's TRAN_NAME_AC, read when the code is set.
    QString VchTranName() const { return vchTranName_; }
    QString AgainstVch() const { return againstVch_; }
    // The file the last print wrote (empty for screen and printer).
    QString LastOutputFile() const { return lastOutputFile_; }

    void SetPrintCompDet(bool value) { printCompDet_ = value; }
    void SetPrintFinYr(bool value) { printFinYr_ = value; }
    void SetPrintPageNo(bool value) { printPageNo_ = value; }
    void SetPrintDateTime(bool value) { printDateTime_ = value; }
    void SetPrintNarr(bool value) { printNarr_ = value; }
    void SetPrintAddlNarr(bool value) { printAddlNarr_ = value; }
    void SetVchNo(int value) { vchNo_ = value; }
    void SetVchType(const QString& value) { vchType_ = value; }
    void SetVchTranCode(int value);
    // The accounts reports folder + "/" + the template name.
    void SetVchRtmName(const QString& templateName);
    // The output kind; the one-argument form also turns the print dialog on for the next print.
    void SetSendOutput(const QString& value);
    void SetSendOutput(const QString& value, bool showDialog);

    // --- Voucher printing ---------------------------------------------------------------------
    // The account voucher VchNo of type Trancode in the active year, with the template VchRtmName.
    void PrintVoucher_TypeA(int tranCode, int vchNo);
    // The post-dated cheque voucher VchNo of type Trancode in the active year.
    void PrintVoucher_TypeB(int tranCode, int vchNo);
    // The periodic-journal template that is current in the accounting module's periodic-journal
    // header set (FinRptPjv.cpp).
    void PrintVoucher_TypeC(int tranCode, int vchNo);
    // A layout of the caller's, replaced by the template file VchRtmName when that file exists.
    void PrintVoucher(report::Report& report);
    // One of the module's voucher layouts, addressed for e-mail to the recipient.
    void PrintVoucher(report::Report& report, const QString& currCode, const QString& toEmailAddr,
                      const QString& toName);
    void GetAgainstVch();

    // Opens the file a print wrote; the desktop's program unless a test replaces it.
    std::function<bool(const QString&)> openWrittenFile;

    platform::db::ClientDataSet cdsTranHeadVchL;
    platform::db::ClientDataSet cdsTranDetVchL;
    report::Report AcVchReport;
    platform::db::ClientDataSet cdsPDHead;
    platform::db::ClientDataSet cdsPDDet;
    report::Report PDCVchReport;
    report::Report PJVVchReport;

    // --- Sets around the printed voucher (FinRptVoucherSets.cpp) ---------------------------------
    platform::db::ClientDataSet cdsTranDetDVchL;   // TRANDETD of the current line
    platform::db::ClientDataSet cdsAddlNarrVchL;   // ADDLNARR of the header
    platform::db::ClientDataSet cdsBillAlloVchL;   // allocations of the current line
    platform::db::ClientDataSet cdsBillAlloVchHL;  // allocations of the header's own open item
    platform::db::ClientDataSet cdsAcRptTemplateL; // RPTTEMPLATES of package "AC"
    platform::db::ClientDataSet cdsFinYearVchL;    // the active financial year
    platform::db::ClientDataSet cdsBranchVchL;     // the printed voucher's branch
    platform::db::ClientDataSet cdsPJPartyVch;     // the accounts of the printed periodic journal

    // --- Opening balances (FinRptBalances.cpp) ------------------------------------------------
    // Absolute balance of the active year before the date, side "D" or "C" in balDrCr.
    double GetOpeningBalance(const QString& acCode, const QDate& asOnDate, QString& balDrCr);
    // Signed balance before the date from the start of the year holding it; |balance| in the
    // total of its side, the other 0.
    double GetOpeningBalance(const QString& acCode, const QDate& asOnDate, double& debitTotal, double& creditTotal);
    // Signed balance before the date from the first year's opening, restricted to the
    // department, job and branch given (an empty one does not restrict).
    double GetOpeningBalance(const QString& acCode, const QString& deptCode, const QString& jobNo,
                             const QString& branchCode, const QDate& asOnDate, double& debitTotal,
                             double& creditTotal);
    // BUDGETAMT of the job and account; 0 when there is none.
    double GetBudgetAmount(const QString& acCode, const QString& jobNo);

    // --- Salesman commission (FinRptCommission.cpp) -------------------------------------------
    double SmanCommPerc = 0;
    platform::db::ClientDataSet cdsSManComm;
    report::Report SManCommReport;
    void GenerateSManCommissionReport(const QDate& sDate, const QDate& eDate, const QString& smanCode,
                                      double commPerc);

    // --- Ledger (FinRptLedger.cpp) --------------------------------------------------------------
    // In-memory rows the ledger screen fills, and the per-account current-period totals.
    platform::db::ClientDataSet cdsLedgMas;
    platform::db::ClientDataSet cdsLedgSumm;
    report::Report LedgerReport1;
    // Adds the accounts' ledgers for the dates, in the order given (each account once): each
    // one's opening balance (type 0, as GetOpeningBalance gives it), its rows of the ledger view,
    // and the "Closing Balance" row (type 99) with the balance on the side that balances the
    // columns; and each account's current-period totals. The names, openings and rows of all the
    // accounts are read with one statement each (the accounts put in TMPCUST).
    void AddLedgerAccount(const std::vector<QString>& acCodes, const QDate& fromDate, const QDate& toDate);

    // --- Chart of accounts, party list, assets, contracts (FinRptChart.cpp, FinRptParties.cpp,
    //     FinRptAssets.cpp) -----------------------------------------------------------------------
    // The four levels of the chart, each ordered by parent and code.
    platform::db::ClientDataSet cdsAcLevel1L;
    platform::db::ClientDataSet cdsAcLevel2L;
    platform::db::ClientDataSet cdsAcLevel3L;
    platform::db::ClientDataSet cdsAcLevel4L;
    report::Report COARpt;
    // 0: the level-2 groups open, 1: the level-3 groups too, 2: the accounts too; any other
    // value keeps the drill-downs as they stand.
    void PrintCOAReport(int acLevel);
    platform::db::ClientDataSet cdsPartyList;
    report::Report PartyListReport;  // portrait
    report::Report rptPartyList;     // landscape
    // drCr 0 customers, 1 suppliers, other both; loParty 0 local, 1 overseas, other all;
    // rptType 1 the portrait layout, other the landscape one.
    void GeneratePartyList(int drCr, int loParty, int rptType);
    report::Report AssetReport;
    void GenerateAssetReport(platform::db::ClientDataSet& cdsRptAsset, const QString& rptTitle);
    platform::db::ClientDataSet cdsContCost;
    report::Report ContCostAnalyzReport;
    void GenerateContCostAnalyzReport(const QString& jobNo);
    // The party's name, address, telephone and fax, and contact into the four labels.
    void GetPartyAddress(const QString& acCode, report::LabelComponent& nameLabel, report::LabelComponent& addressLabel,
                         report::LabelComponent& phoneLabel, report::LabelComponent& contactLabel);

    // --- Ledger with voucher lines, transaction lists, cost sheet (FinRptLedgerSets.cpp,
    //     FinRptTransList.cpp, FinRptJobCost.cpp) ------------------------------------------------
    // The lines of the vouchers dated in the range; printed under their ledger row.
    platform::db::ClientDataSet cdsLedgerDet;
    void OpenLedgerDetails(const QDate& fromDate, const QDate& toDate);
    platform::db::ClientDataSet SelectedList;
    platform::db::ClientDataSet qryLedger;
    platform::db::ClientDataSet qryLedgerDisc;
    platform::db::ClientDataSet cdsLedgAcL;
    report::Report LedgerReport2;
    platform::db::ClientDataSet cdsTransListVI;
    // The lines of the vouchers dated in the range; printed under their voucher of the list.
    platform::db::ClientDataSet cdsTransDetailsL;
    void OpenTransDetails(const QDate& fromDate, const QDate& toDate);
    platform::db::ClientDataSet cdsAcTransSumm;
    platform::db::ClientDataSet cdsACTranCtrlL;
    report::Report TransSummReport;
    report::Report TransDetReport;
    platform::db::ClientDataSet cdsTempJobCost;
    platform::db::ClientDataSet cdsTempT1;
    platform::db::ClientDataSet cdsTempT2;
    platform::db::ClientDataSet cdsJobCost;
    platform::db::ClientDataSet cdsExpSumm;
    report::Report JobCostReport;
    // Text of a total for templates: its absolute value as "0.000".
    static QString TotalText(double value);
    // As TotalText; the report's "pplblTrSummTotal" reads "Debit Total" for a value >= 0, else
    // "Credit Total".
    static QString TrSummTotalText(report::Report& report, double value);

    TdmAccounts& accounts() const { return accounts_; }

private:
    void buildVoucherSets();
    void buildPdcSets();
    void buildCommissionSet();
    void buildLedgerSets();
    // GetOpeningBalance of every account in TMPCUST as on the date, by code (one statement).
    QHash<QString, double> openingBalancesOfTempCustomers(const QDate& asOnDate);
    void buildVoucherDetailSets();
    void buildPjvSets();
    // Sub-lines, extra narration and allocations of the voucher, read once for all its lines.
    void openVoucherDetailSets(int tranCode, int tranNo);
    void closeVoucherDetailSets();
    // Company, year, branch and signatory pipelines of a voucher layout, the branch's row read.
    void bindSharedPipelines(report::Report& report, const QString& branchCode);
    // The footer regions of a loaded layout print on the pages their names say.
    static void placeFooterRegions(report::Report& report);
    void buildChartSets();
    void buildPartySets();
    void buildAssetSets();
    void buildLedgerDetailSets();
    void buildTransListSets();
    void buildJobCostSets();
    // The template VchRtmName, or the built-in layout of its name; EZnException otherwise.
    void loadVoucherTemplate(report::Report& report, const std::function<std::unique_ptr<report::ReportLayout>()>& builtIn);
    void showPrintComponents(report::Report& report) const;
    // Device and file of SendOutput; PDF, spreadsheet and rich text go without dialog.
    void routeOutput(report::Report& report, const QString& excelDevice) const;
    void openFileOutput(const report::Report& report);
    void calcVoucherHeader(platform::db::ClientDataSet& header);
    void calcVoucherLine(platform::db::ClientDataSet& line);
    void readAllocations(int tranCode, int tranNo);

    // What the calculated fields of the voucher being printed read besides its rows.
    struct PrintedVoucher {
        QDateTime moment;
        double currentBalance = 0;
        double allocatedTotal = 0;
        QString allocatedCurrency;
        QHash<int, double> allocatedBySerial;
    };
    PrintedVoucher printed_;

    void build();

    std::unique_ptr<TdmAccounts> ownAccounts_;
    TdmAccounts& accounts_;
    bool printCompDet_ = false;
    bool printFinYr_ = false;
    bool printPageNo_ = false;
    bool printDateTime_ = false;
    bool printNarr_ = false;
    bool printAddlNarr_ = false;
    int vchTranCode_ = 0;
    int vchNo_ = 0;
    QString vchType_;
    QString vchRtmName_;
    QString sendOutput_;
    bool showDialog_ = false;
    QString vchTranName_;
    QString againstVch_;
    QString lastOutputFile_;
    std::unique_ptr<report::ClientDataSetPipeline> headPipeline_;
    std::unique_ptr<report::ClientDataSetPipeline> detPipeline_;
    std::unique_ptr<report::ClientDataSetPipeline> pdcHeadPipeline_;
    std::unique_ptr<report::ClientDataSetPipeline> pdcDetPipeline_;
    std::unique_ptr<report::ClientDataSetPipeline> commPipeline_;
    std::unique_ptr<report::ClientDataSetPipeline> ledgPipeline_;
    std::unique_ptr<report::ClientDataSetPipeline> summPipeline_;
    std::vector<std::unique_ptr<report::DataPipeline>> voucherPipelines_;
    std::unique_ptr<report::ClientDataSetPipeline> signatoriesPipeline_;
    const QObject* signatoriesOwner_ = nullptr;
    // Pipelines of the chart, list and cost-sheet layouts, detail pipelines after their masters.
    std::vector<std::unique_ptr<report::DataPipeline>> listPipelines_;
    std::unique_ptr<report::ClientDataSetPipeline> assetPipeline_;  // over the caller's dataset
    report::DataPipeline& keepPipeline(std::unique_ptr<report::DataPipeline> pipeline);
    report::DataPipeline& pipelineOf(platform::db::ClientDataSet& dataSet);
};

// The program's financial-report module (the first one made); throws std::logic_error before it exists.
TdmFinRpt& dmFinRpt();
