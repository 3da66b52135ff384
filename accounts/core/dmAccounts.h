#pragma once
// TdmAccounts: the accounting data module. It owns the client datasets of the accounting masters
// and the read-only lookups that screens of every subsystem share, holds their rules as event
// handlers, and answers the shared procedures' currency questions from its currency lookup.
//
// Every set opens on the accounts connection as it is at the moment it opens, so one module
// serves each company the session opens. Nothing is opened when the module is created: a set
// opens with the screen that edits it, a lookup when it is first needed.
#include "accounts/core/VoucherSave.h"
#include "app/shared/CurrencyLookup.h"
#include "app/shared/Session.h"
#include "platform/money/Money.h"
#include "platform/db/ClientDataSet.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct SessionValues;
class TChartSets;
class TJobSets;
class TPeriodicJournalSets;
class TPostDatedSets;

class TdmAccounts : public QObject, public CurrencyLookup
{
    Q_OBJECT

public:
    explicit TdmAccounts(QObject* parent = nullptr);
    ~TdmAccounts() override;

    // --- Accounting session --------------------------------------------------------------------
    // Takes the open company's values when a session opens or another year opens; the user id
    // only at sign-in. What the module remembers of the company before (decimals of currencies,
    // columns of tables) is forgotten.
    void SessionOpened(const SessionValues& values);
    QString AC_UserID() const { return userId_; }
    QString AC_ActiveCompCode() const { return period_.companyCode; }
    int AC_ActiveFinYrCode() const { return period_.finYrCode; }
    int AC_ActiveNoPeriods() const { return period_.periods; }
    int AC_ActiveStMonth() const { return period_.startMonth; }
    int AC_ActiveStYear() const { return period_.startYear; }
    int AC_ActiveEnMonth() const { return period_.endMonth; }
    int AC_ActiveEnYear() const { return period_.endYear; }
    QDate AC_TrStDate() const { return period_.trStDate; }
    QDate AC_TrEnDate() const { return period_.trEnDate; }
    QString AC_FinYrStartDate() const { return period_.finYrStartDate; }
    bool InvDetails() const { return period_.invDetails; }
    QString AC_BaseCurrency() const { return period_.baseCurrency; }
    void SetAC_BaseCurrency(const QString& value) { period_.baseCurrency = value; }
    int AC_BaseCurrencyDecimals() const { return baseCurrencyDecimals_; }
    // Also sets the display format of base-currency amounts ("0.00" for two decimals).
    void SetAC_BaseCurrencyDecimals(int value);
    QString BaseAmountFormat() const { return baseAmountFormat_; }
    // The voucher type and transaction type of the screen being opened.
    int AC_ActiveTranCode = 0;
    QString AC_ActiveTranType;
    void SetAC_ActiveTranCode(int tranCode) { AC_ActiveTranCode = tranCode; }
    void SetAC_ActiveTranType(const QString& tranType) { AC_ActiveTranType = tranType; }
    // The working date range of the open year, as AC_TrStDate and AC_TrEnDate give it.
    QDate TrStDate;
    QDate TrEnDate;
    // The database's text of the last refused row of a set bound to cdsACRaiseErrorMessage.
    QString AC_ErrorMessage() const { return errorMessage_; }
    void SetAC_ErrorMessage(const QString& value) { errorMessage_ = value; }
    // Reconcile-error handler: keeps the error's text in AC_ErrorMessage, leaves the action.
    void cdsACRaiseErrorMessage(platform::db::ClientDataSet& dataSet, const platform::db::ReconcileError& error,
                                platform::db::UpdateKind kind, platform::db::ReconcileAction& action);
    // Binds cdsACRaiseErrorMessage to the set's reconcile errors.
    void KeepReconcileErrors(platform::db::ClientDataSet& set);

    // --- Masters: the sets the master screens edit ---------------------------------------------
    platform::db::ClientDataSet cdsCountry;  // COUNTRY by code
    platform::db::ClientDataSet cdsTags;     // TAGS by description; a new row takes TAG_ID from its generator
    platform::db::ClientDataSet cdsTerms;    // TERMS; a new row takes TERMSKEY from its generator, TERMSTYPE 0

    // The chained sets of the chart of accounts, made when first asked for (ChartSets.h).
    TChartSets& Chart();

    // --- Lookups (read-only) -------------------------------------------------------------------
    platform::db::ClientDataSet cdsCurrencyL;  // CURRENCY by code
    platform::db::ClientDataSet cdsTagsL;
    platform::db::ClientDataSet cdsTermsL;
    // Lists the voucher, ledger and report screens share (AccountsLookups.cpp). Each is one
    // query, opened when first needed and closed when another company or year opens.
    platform::db::ClientDataSet cdsAcLevel3L;   // ACLEVEL3 by code
    platform::db::ClientDataSet cdsAcmasterL1;  // accounts of receivable and payable groups by code
    platform::db::ClientDataSet cdsCashBankL;   // active accounts of cash and bank groups by code
    platform::db::ClientDataSet cdsAssetL;      // ASSET rows with their account's name
    platform::db::ClientDataSet cdsBudgetL;     // BUDGET by AC_CODE, CYEAR, CMONTH
    platform::db::ClientDataSet cdsFinYrL;      // FINYEAR by FIN_YR_CODE
    platform::db::ClientDataSet cdsPDHeadL;     // PDHEAD of the open year by type and number
    platform::db::ClientDataSet cdsPDDetL;      // PDDET of the current cdsPDHeadL row
    // The spreadsheet exchange table: whoever fills it declares its fields first and calls
    // CreateDataSet; it checks no required field and writes nowhere.
    platform::db::ClientDataSet MemTable;
    // Free queries on the accounts connection: the caller sets the statement and its
    // parameters, opens, reads and closes. Statements that change rows go through the shared
    // one-statement procedures instead, which bind their values the same way.
    platform::db::ClientDataSet qryGen;
    platform::db::ClientDataSet qryTran;

    // Writes the pending changes of a master set in one transaction on its connection. A row the
    // database refuses rolls the whole save back, every change stays pending and the database's
    // text is raised. Once committed the set is read again (keeping its current row) and each
    // lookup of other screens over the same table is reopened.
    void SaveMasterSet(platform::db::ClientDataSet& set, const std::vector<platform::db::ClientDataSet*>& lookups);
    // The same for a set and its details, written in the order given (details first).
    void SaveMasterSets(const std::vector<platform::db::ClientDataSet*>& sets,
                        const std::vector<platform::db::ClientDataSet*>& lookups);
    // Opens a lookup that is not open yet; an open one stays as it is.
    static void OpenWhenClosed(platform::db::ClientDataSet& lookup);

    // --- Currencies (AccountsBalances.cpp) -----------------------------------------------------
    // Decimals of a currency from cdsCurrencyL (opened when closed); the base decimals for a code
    // that is not there. Every answer is remembered for the open company: asking a code again
    // reads nothing. A new session or CurrenciesChanged forgets them.
    int GetDecimal(const QString& currencyCode) override;
    // The currencies were changed: the decimals remembered are forgotten and the lookup reopens
    // when next needed.
    void CurrenciesChanged();
    // DECIMALS of the currency read anew each time; the base decimals for an unknown code.
    int GetTransCurrDecimal(const QString& currencyCode);
    // CONV_FACTOR of the currency; 1 for an unknown code.
    double GetCurrencyRate(const QString& currencyCode);
    // CONV_RATE of the voucher; 0 when there is no such voucher.
    double GetTransCurrencyRate(int tranCode, int tranNo);

    // --- Periods (AccountsBalances.cpp) --------------------------------------------------------
    // A period of the active year holds the date.
    bool GetPeriod(const QDate& vchDate);
    // PERIOD of the active year that holds the date; 0 when none does.
    int GetPeriodEx(const QDate& voucherDate);
    // The period (of any year) that holds the date is closed; false when none holds it.
    bool IsPeriodClosed(const QDate& vchDate);
    // A year after the active one exists.
    bool IsYearEndDone();
    // Refuses a voucher dated in a closed period or in no period of the active year (EZnException).
    void CheckPeriodOpen(const QDate& vchDate);
    // The VOUCHER_NO a voucher of the type would get in the active year; only a preview, the
    // save draws the number inside its transaction.
    int PreviewVoucherNo(int tranCode);

    // --- Accounts (AccountsBalances.cpp) -------------------------------------------------------
    // Balance of the account as the session sees it, debit positive, to four decimals: earlier
    // years only for balance-sheet accounts, the active year, unposted post-dated cheques of
    // active cheque vouchers up to the active year; |balance| <= 0.007 is 0.
    double GetCurrentBalance(const QString& acCode);
    // AC_NAME of the account (code trimmed and upper-cased); empty when unknown.
    QString GetAcName(const QString& acCode);
    // SUBGROUP_TYPE of the account's level-3 group; empty when unknown.
    QString GetAcType(const QString& acCode);

    // The TRANCTRL row of one voucher type, read by the voucher rules while it is open.
    platform::db::ClientDataSet cdsTranCtrlDef;
    // Reopens cdsTranCtrlDef on the voucher type of the screen being opened (AC_ActiveTranCode)
    // or on the type given.
    void GetTranControlDefaults();
    void GetTranControlDefaults(int trnCode);
    // The voucher type opens the receipt-and-payment screen (DET_VCH "Y"); false when unknown.
    bool IsNewReceiptForm(int tranCode);
    // Stores the remarks of an account (its ACREMARKS row made when missing). A failure shows
    // the database's text, then "Error: Updation to A/c Remarks failed.", and aborts silently.
    void UpdateAccRemarks(const QString& acCode, const QString& remarks);

    // --- Lookups and usage checks (AccountsChecks.cpp) -----------------------------------------
    // Conditions of Found: column = value pairs, all of which must hold.
    using Conditions = std::vector<std::pair<QString, QVariant>>;
    // The first row of the table where every column equals its value (values bound); empty when
    // none. The table and columns come from code and are checked against the table's columns
    // (read once per company); an unknown one, or no condition at all, is refused with
    // std::invalid_argument: a blank condition never means every row.
    std::optional<QSqlRecord> FindRow(const QString& table, const Conditions& where);
    bool Found(const QString& table, const Conditions& where) { return FindRow(table, where).has_value(); }
    // True when the code is in use (a master row that is must not be deleted).
    bool ValidateAccount(const QString& acCode);
    bool ValidateCurrency(const QString& currencyCode);
    bool ValidateDept(const QString& deptCode);
    bool ValidateJobNo(const QString& jobNo);
    bool ValidateCCentre(int ccKey);
    bool ValidateSalesMan(const QString& salesManCode);
    bool ValidateAreaCode(const QString& areaCode);
    // The party checks before a voucher is saved; refusals raise InitError.
    void ValidateCustomer(const QString& acCode, double newAmount, double prevAmount, double convRate);
    // The company blocks overdue parties and the account has an invoice overdue at gvWorkDate.
    bool DueDaysBlocking(const QString& acCode);
    // ID of the account's first bank statement that holds the date, its TRAN_STATUS in status;
    // 0 and status "A" when none.
    int AcReconcileStatus(const QString& acCode, const QDate& rDate, QString& status);
    // Sums of the amount field over the dataset's rows whose side field is "D" and "C"; other
    // sides count nowhere. The dataset's position is kept.
    static void GetCrDrTotal(platform::db::Field& amount, platform::db::Field& side, double& drTot, double& crTot);
    // The account lookup of one side ("H" header, "D" line) of a voucher type. The statement
    // takes the type and side as the parameters :TRAN_CODE and :CTYPE, set in params.
    struct AccountLookup
    {
        QString sql;
        QVariantMap params;
    };
    AccountLookup OpenCodeFilterAC(const QString& hdTag, int tranCode);
    // CurrencyLookup.
    int BaseCurrencyDecimals() const override { return baseCurrencyDecimals_; }
    std::optional<CurrencyRow> FindCurrency(const QString& currencyCode, bool openWhenClosed) override;

    // --- Allocation and edit checks (AccountsAllocation.cpp) -----------------------------------
    // An item is (TRAN_CODE, TRAN_NO, SERIAL_NO); the header's item has serial 1000 - TRAN_CODE.
    static int HeaderSerial(int tranCode) { return 1000 - tranCode; }
    // The voucher types whose header is checked as a whole.
    static bool IsInvoiceType(int tranCode);
    // Raises EZnException listing the vouchers that allocated against this voucher for the
    // account; false when none did.
    bool IsAllocated(const QString& acCode, int tranCode, int tranNo);
    // The vouchers that allocated against the voucher (against its line serialNo when given) for
    // the account, one "ABBREV  NUMBER" line each, ordered by type and number; empty when none did.
    QString AllocatingVouchers(const QString& acCode, int tranCode, int tranNo, std::optional<int> serialNo = {});
    // No allocation names the item on either side.
    bool ValidToEditTrans(int tranCode, int tranNo, int serialNo);
    bool ValidToEditTrans(int tranCode, int tranNo);
    // The allocations naming the item on either side add up to no more than the amount. The
    // amount has its own type: a whole number must never be taken for a serial number.
    struct FcAmount
    {
        double value = 0;
    };
    bool ValidToEditTrans(int tranCode, int tranNo, int serialNo, FcAmount fcAmount);
    bool ValidToEditTrans(int tranCode, int tranNo, FcAmount fcAmount);
    // The account is kept bill-wise; false when it is unknown.
    bool CheckBillwiseAlloc(const QString& acCode);
    // The item has allocated against others (its allocating side only).
    bool CheckAllocation(int tranCode, int tranNo, int serialNo);
    // The account's open item of the voucher has no more allocated than the new amount (true
    // when there is no open item).
    bool CheckNetBalance(double newAmount, const QString& acCode, int tranCode, int tranNo, int serialNo);
    // The header (not new) with the line under edit (its net before the edit in PrevTranDetNet)
    // keeps at least what is allocated of the header's item; refusals raise EZnException.
    void ValidateNetAmount(platform::db::ClientDataSet& header, platform::db::ClientDataSet& line);
    // The package registry has no row "99".
    bool ValidateAlloc();
    // Cancels the voucher under the header set's cursor unless an item of it is allocated: the
    // header of an invoice type, any line of the others. The header is posted with TRAN_STATUS
    // "C"; CancelVoucher writes it back.
    void TranHdrCancel(platform::db::ClientDataSet& header);

    // --- Voucher navigation and numbering (VoucherNavigation.cpp) ------------------------------
    // The number before (after) vchNo in the column of the header table, of the type and the
    // active year; 0 when there is none. Table and column come from code and are checked.
    int PriorVoucher(int tranCode, int vchNo, const QString& tblName, const QString& fldName);
    int NextVoucher(int tranCode, int vchNo, const QString& tblName, const QString& fldName);
    // The highest VOUCHER_NO of the type and year; 0 when the type has none in the year.
    int GetMaxVchNo(int tranCode, int finYrCode);
    // No voucher of the type (with that number, in any year) in the table.
    bool IsTranHeadEmpty(int tranCode);
    bool IsTranHeadEmpty(int tranCode, int voucherNo);
    bool IsPDHeadEmpty(int tranCode, int voucherNo);
    bool IsPJvHeadEmpty(int tranCode, int voucherNo);

    // The voucher counters of one year (parameter FIN_YR_CODE), types below 100; calculated
    // "tranname" (40). Written back with all columns in the where clause.
    platform::db::ClientDataSet cdsTranNo;
    platform::db::ClientDataSet cdsTranCtrlL;  // TRANCTRL with TRAN_CODE > 0 by MENUORDER, TRAN_CODE
    // A counter below the highest voucher number of its type and year asks which to keep.
    void cdsTranNoBeforePost(platform::db::ClientDataSet& dataSet);
    // Every pending change of the counters is discarded.
    void cdsTranNoAfterCancel(platform::db::ClientDataSet& dataSet);
    // Counters are never deleted: refused silently.
    void cdsTranNoBeforeDelete(platform::db::ClientDataSet& dataSet);
    void cdsTranNoCalcFields(platform::db::ClientDataSet& dataSet);

    // --- Voucher edit sets (VoucherHeaderRules.cpp, VoucherLineRules.cpp) -----------------------
    // The voucher being edited: its header (TRANHEAD), lines (TRANDET, detail of the header; the
    // generated lines hidden by the filter), a line's sub-lines (TRANDETD) and the extra
    // narration (ADDLNARR). The rules are the sets' event handlers, so every screen over them
    // gets them. They are written back only by SaveVoucher and CancelVoucher below.
    platform::db::ClientDataSet cdsTranHdrTrans;
    platform::db::ClientDataSet cdsTranDetTrans;
    platform::db::ClientDataSet cdsTranDetDTrans;
    platform::db::ClientDataSet cdsAddlNarrTrans;
    // Opens the sets on one voucher; a voucher that does not exist (TRAN_NO 0) opens them empty
    // for a new one.
    void OpenVoucher(int tranCode, int tranNo);
    // Opens the sets on the voucher of the type with that VOUCHER_NO in the active year; false,
    // with the sets open empty, when the year has none.
    bool OpenVoucherByNo(int tranCode, int voucherNo);

    // --- Saving and cancelling the voucher of the edit sets (VoucherSave.h/.cpp) ----------------
    // The save of every voucher, in one transaction (the steps are told in VoucherSave.h). The
    // remarks (the screen's menu caption) go to the log line after the workstation's name.
    VoucherSaveResult SaveVoucher(const QString& remarks = {});
    // The same save with writes of the caller that belong to the voucher (a posting run marking
    // the rows it posted, the allocations of an allocating screen), made inside the save's
    // transaction after the voucher's rows and narration, on the accounts connection; what they
    // throw rolls the voucher back with them and becomes the answer's error.
    using VoucherSideWrites = std::function<void(const QSqlDatabase&, const VoucherSaveResult&)>;
    VoucherSaveResult SaveVoucher(const QString& remarks, const VoucherSideWrites& alsoWrite);
    // The same save with writes the voucher stands on made first, inside its transaction before
    // its number is drawn and its rows are applied (an importing run writing the new account that
    // the voucher posts to); they run again at each new attempt, and what they throw rolls all
    // back as the other writes do. The result they are given carries only the TRAN_NO.
    VoucherSaveResult SaveVoucher(const QString& remarks, const VoucherSideWrites& writeFirst,
                                  const VoucherSideWrites& alsoWrite);
    // Cancels the saved voucher under the header set's cursor (TranHdrCancel, with its refusal
    // of an allocated voucher) and saves it, logged "Cancel". A refused or failed cancel leaves
    // the voucher as it was, active.
    VoucherSaveResult CancelVoucher(const QString& remarks = {});

    // Header totals from the lines the line set shows, then the base amounts.
    void UpdateTotals();
    void CalcHdrBaseCurrAmount();
    // Refuses (error box, then a silent abort) a reference another voucher already carries when
    // the voucher type keeps its references unique.
    void ValidateREF_DOC_NO(int trCode, int vchNo, const QString& aCode, const QString& refNo);
    // The ceiling of a purchase voucher by its purchase order; 0 (no ceiling) in this program.
    double AmountMoreThanLPO(int poNo);
    // The serial for the next new line of the set: its last SERIAL_NO + 1, 1 when it is empty.
    void SetTranDetSNo(platform::db::ClientDataSet& dataSet);

    // --- Jobs (JobRegister.cpp) ----------------------------------------------------------------
    // The next job number of the department into jobNo; with save it is drawn in the save's
    // transaction open on the accounts connection (JobNumbers.h). A counter at 999999 warns
    // "Max. Job No allowed is 999999, reset Job No" and gives no number.
    void NewJobNo(const QString& deptCode, bool save, QString& jobNo);
    // The highest value of the column in the table plus one; 1 for an empty table, and 1 after
    // showing the database's text when the read fails. Table and column come from code.
    int GetNextJobNo(const QSqlDatabase& connection, const QString& table, const QString& fieldName);
    // The job's used cost (the given cost, the other lines of the set on the job and the job's
    // posted expenses but this voucher's) does not exceed its budgeted cost (its charges; kept as
    // given when it has none); both are returned. The cost-of-sales account is not consulted.
    bool ValidateBudgetedCost(platform::db::ClientDataSet& lines, int tranCode, double& budgetedCost,
                              double& usedCost, const QString& jobNo, const QString& cosAcCode, int tranNo);
    // The job's payment applications, and its receipts (code 3, active) at their vouchers' rates.
    double GetJobCC_PaymtAppAmount(const QString& jobNo);
    double GetJobCC_ReceiptAmount(const QString& jobNo);
    // The job register's sets, made when first asked for (JobSets.h).
    TJobSets& Jobs();
    // The post-dated cheque and periodic-journal sets, made when first asked for.
    TPostDatedSets& PostDated();
    TPeriodicJournalSets& PeriodicJournals();

    // --- Tax (VoucherTax.cpp) -------------------------------------------------------------------
    // TAX_PERC of the tax code; 0 for an unknown code.
    double GetTaxPerc(const QString& taxCode);
    // The tax in an amount, to four decimals: in it ("Y") or on top of it.
    static Money GetTaxAmount(Money amount, double taxPerc, const QString& taxInclusive);
    // Every change of a voucher's tax-inclusive choice is accepted.
    bool RecalculateTax(const QString& taxInclusive);
    // Rebuilds the generated lines (TRAN_TYPE_ID 99) of the voucher in the edit sets: one line
    // per tax code, account and side for every voucher type, the reverse lines of tax-inclusive
    // vouchers, and the line of a header discount (on the sales discount account for a debit
    // header, the purchase discount account otherwise, on the header's side) in every tax mode.
    // Last, a voucher whose rows, each taken at the rate and rounded to the base decimals, miss
    // each other by rounding (half a unit a row at most) gets the difference as a line on the
    // rounding-difference account. A refusal restores the generated lines as they were and raises. Returns false.
    bool PostTaxEntry();
    // Tax totals by tax code, account and side while PostTaxEntry runs.
    platform::db::ClientDataSet cdsTaxPosting;

    // Amount formats of the voucher sets by the currency's decimals; SetDecimal makes the
    // currency's decimals those every currency field shows.
    void SetDecimal(const QString& currencyCode);
    void SetTransDecimalFormat(const QString& currencyCode);

    // Lookups the voucher rules read.
    platform::db::ClientDataSet cdsAcmasterL;  // accounts with their groups
    platform::db::ClientDataSet cdsTaxL;       // TAX by code
    platform::db::ClientDataSet cdsDefAcMasL;  // the DEFA_AC row
    platform::db::ClientDataSet cdsCCentreL;   // cost centres
    platform::db::ClientDataSet fdqJobDeptL;   // JOB_DEPT rows of status STATUS1 or STATUS2

    // Working fields of the voucher rules.
    QString BankAbbrev;
    QString PrevHAcCode;
    QString PrevDAcCode;
    QString TrandetAcCode;
    void SetPrevHAcCode(const QString& acCode) { PrevHAcCode = acCode; }
    void SetPrevDAcCode(const QString& acCode) { PrevDAcCode = acCode; }
    void SetTrandetAcCode(const QString& acCode) { TrandetAcCode = acCode; }
    QString PrevAcCode;
    QString PrevTranDetDrCr;
    QString PrevJobNo;
    QString PrevNarration;
    QString PrevChequeNo;
    QString PrevBank;
    QDateTime PrevCheqDate;
    int VarTranDetSNo = 0;
    int TranDetDSlNo = 0;
    bool TranDetInsFlag = false;
    bool CurrencyChanged = false;
    double Amount = 0;
    double FcAmt = 0;  // FcAmount: the name is the FC amount type's
    double DiscAmt = 0;
    double DiscFcAmt = 0;

    // Header rules.
    void cdsTranHdrTransBeforeOpen(platform::db::ClientDataSet& dataSet);
    void cdsTranHdrTransBeforeInsert(platform::db::ClientDataSet& dataSet);
    void cdsTranHdrTransNewRecord(platform::db::ClientDataSet& dataSet);
    void cdsTranHdrTransBeforeEdit(platform::db::ClientDataSet& dataSet);
    void cdsTranHdrTransBeforePost(platform::db::ClientDataSet& dataSet);
    void cdsTranHdrTransCalcFields(platform::db::ClientDataSet& dataSet);
    void cdsTranHdrTransVOUCHER_DATEValidate(platform::db::Field& field);
    void cdsTranHdrTransAC_CODEValidate(platform::db::Field& field);
    void cdsTranHdrTransREF_DOC_NOValidate(platform::db::Field& field);
    void cdsTranHdrTransCURRENCY_CODEChange(platform::db::Field& field);
    void cdsTranHdrTransCURRENCY_CODEValidate(platform::db::Field& field);
    void cdsTranHdrTransCONV_RATEValidate(platform::db::Field& field);
    void cdsTranHdrTransFC_AMOUNTValidate(platform::db::Field& field);
    void cdsTranHdrTransDISC_PERCValidate(platform::db::Field& field);
    void cdsTranHdrTransDISC_AMOUNTValidate(platform::db::Field& field);
    void cdsTranHdrTransTRAN_TYPE_IDValidate(platform::db::Field& field);
    void cdsTranHdrTransREF_DOC_DATEChange(platform::db::Field& field);
    // Line rules.
    void cdsTranDetTransBeforeOpen(platform::db::ClientDataSet& dataSet);
    void cdsTranDetTransBeforeInsert(platform::db::ClientDataSet& dataSet);
    void cdsTranDetTransNewRecord(platform::db::ClientDataSet& dataSet);
    void cdsTranDetTransBeforeEdit(platform::db::ClientDataSet& dataSet);
    void cdsTranDetTransAfterEdit(platform::db::ClientDataSet& dataSet);
    void cdsTranDetTransBeforePost(platform::db::ClientDataSet& dataSet);
    void cdsTranDetTransAfterPost(platform::db::ClientDataSet& dataSet);
    void cdsTranDetTransAfterCancel(platform::db::ClientDataSet& dataSet);
    void cdsTranDetTransBeforeDelete(platform::db::ClientDataSet& dataSet);
    void cdsTranDetTransCalcFields(platform::db::ClientDataSet& dataSet);
    void cdsTranDetTransAC_CODEValidate(platform::db::Field& field);
    void cdsTranDetTransDR_CRValidate(platform::db::Field& field);
    void cdsTranDetTransJOB_NOValidate(platform::db::Field& field);
    void cdsTranDetTransDEPTCODEValidate(platform::db::Field& field);
    void cdsTranDetTransFC_AMOUNTValidate(platform::db::Field& field);
    void cdsTranDetTransFC_AMOUNTChange(platform::db::Field& field);
    void cdsTranDetTransDISC_PERCValidate(platform::db::Field& field);
    void cdsTranDetTransDISC_FC_AMOUNTValidate(platform::db::Field& field);
    void cdsTranDetDTransBeforeInsert(platform::db::ClientDataSet& dataSet);
    void cdsTranDetDTransBeforeDelete(platform::db::ClientDataSet& dataSet);
    void cdsTranDetDTransNewRecord(platform::db::ClientDataSet& dataSet);
    void cdsTranDetDTransCalcFields(platform::db::ClientDataSet& dataSet);
    void cdsAddlNarrTransBeforeDelete(platform::db::ClientDataSet& dataSet);

    // --- Event handlers ------------------------------------------------------------------------
    void cdsTagsNewRecord(platform::db::ClientDataSet& dataSet);
    void cdsTermsNewRecord(platform::db::ClientDataSet& dataSet);
    // A term is either cash or due at the end of the month, never both.
    void cdsTermsTERMSTYPEChange(platform::db::Field& field);
    void cdsTermsENDOFMONTHChange(platform::db::Field& field);

    // Working fields of the decimals service.
    QString TranCurrencyCode;
    int TranCurrencyDecimals = 0;
    // Working fields of the line rules: a line is being edited and not settled; its net amount
    // when its edit began.
    bool TranDetEditFlag = false;
    double PrevTranDetNet = 0;

private:
    void setUpVoucherCounters();
    void setUpVoucherHeader();
    void setUpVoucherLines();
    void setUpVoucherLookups();
    void setUpListLookups();
    // The lookups whose rows belong to the company and year that are open.
    std::vector<platform::db::ClientDataSet*> sessionLookups();
    void setUpTaxPosting();
    // Voucher-rule checks shared by header and lines.
    void checkBankNotReconciled(const QString& acCode, const QDate& date);
    // The job-budget refusal of a payment line (its labels led by the blanks); empty when none.
    QString jobBudgetExcess(platform::db::ClientDataSet& line, const QString& blanks);
    bool headerIsForeign();
    // The due date of the header after the credit days.
    static QDateTime dueDate(const platform::db::ClientDataSet& header, int creditDays);
    // The tax a user line charges on top of its amount, as its tax line carries it: none for a
    // tax-inclusive voucher; what the line's net amount adds for the types that total net
    // amounts; the tax to the voucher currency's decimals for the others.
    Money chargedTax(platform::db::ClientDataSet& line);
    // The rounding-difference line of the generated lines, when the voucher needs one.
    void appendRoundingLine();
    // A line's AMOUNT and DISC_AMOUNT: its FC amounts at the header's rate.
    void setLineBaseAmounts(platform::db::ClientDataSet& line);
    void forgetDecimals();
    int neighbourVoucher(int tranCode, int vchNo, const QString& tblName, const QString& fldName, bool before);
    // The columns of a table, read from the catalogue once per company.
    const QStringList& columnsOf(const QString& table);

    int sessionKey_ = 0;
    QString userId_;
    OpenPeriod period_;
    int baseCurrencyDecimals_ = 0;
    QString baseAmountFormat_;
    QString errorMessage_;
    QHash<QString, int> decimals_;
    QHash<QString, QStringList> columns_;
    std::unique_ptr<TChartSets> chart_;
    std::unique_ptr<TJobSets> jobs_;
    std::unique_ptr<TPostDatedSets> postDated_;
    std::unique_ptr<TPeriodicJournalSets> periodicJournals_;
};

// The header of the voucher when its edit began, for the screens' log lines.
extern QString gvPrevHeaderAcCode;
extern QDateTime gvPrevVoucherDate;
extern double gvPrevAmount;
extern double gvPrevFcAmount;

// The program's accounting data module. Throws std::logic_error when none was created.
TdmAccounts& dmAccounts();
