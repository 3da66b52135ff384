#pragma once
// TdmShipping: the shipping data module. It owns the client datasets of the jobs of every family
// (header, houses, charges and, for sea jobs, containers, in master-detail), the job-number
// series sets, the job categories and milestones and the account pickers, holds the job header
// rules as their event handlers, and carries the fields through which screens hand a job, house
// and document to each other.
//
// The module exists once per run. It opens nothing for a company until the session notification
// tells it one was opened; job sets are opened by the job screens.
#include "app/shared/SingleInstance.h"
#include "platform/db/ClientDataSet.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>
#include <vector>

class TdmShippingLkp;
struct SessionValues;

// The job type of the open job screen of each family: the header rules take the job type of a new
// job from its family's value. (Their captions, which the shipping menu reads, are the shared ones.)
extern QString gvSP_SeaImpJobType, gvSP_SeaExpJobType, gvSP_AirImpJobType, gvSP_AirExpJobType, gvSP_MiscJobType;

// The five job families and what tells their tables apart.
enum class JobFamily { SeaImport, SeaExport, AirImport, AirExport, Misc };

struct JobFamilySets
{
    JobFamily family;
    platform::db::ClientDataSet* header;
    platform::db::ClientDataSet* houses;
    platform::db::ClientDataSet* charges;
    platform::db::ClientDataSet* containers;  // null for air and miscellaneous jobs
};

class TdmShipping : public QObject
{
    Q_OBJECT

public:
    explicit TdmShipping(QObject* parent = nullptr);
    ~TdmShipping() override;

    // --- Jobs of the five families -------------------------------------------------------------
    // A header set opens on the job whose key is its parameter JOB_KEY (none for 0); a screen may
    // give it another select. Houses follow the current header, charges and containers the
    // current house.
    platform::db::ClientDataSet cdsSeaImpHdr, cdsSeaImpDet, cdsSeaImpCharges, cdsSeaImpContainer;
    platform::db::ClientDataSet cdsSeaExpHdr, cdsSeaExpDet, cdsSeaExpCharges, cdsSeaExpContainer;
    platform::db::ClientDataSet cdsAirImpHdr, cdsAirImpDet, cdsAirImpCharges;
    platform::db::ClientDataSet cdsAirExpHdr, cdsAirExpDet, cdsAirExpCharges;
    platform::db::ClientDataSet cdsMiscHdr, cdsMiscDet, cdsMiscCharges;
    const JobFamilySets& SetsOf(JobFamily family) const { return families_[size_t(family)]; }
    // The header table of a family ("S_SEAHDR", "S_AIRHDR", "S_MISCHDR").
    static QString HeaderTable(JobFamily family);

    // --- Job-number series of the setup screen and the job-type picker -------------------------
    // S_JOBNO of the year in the parameter FIN_YR_CODE, by JOB_TYPE; written back with all columns
    // in the where clause. A new row is of the active year, counter 0, no prefix or suffix.
    platform::db::ClientDataSet cdsJobNoS, cdsJobNoS1;

    // --- Shipping setup (ShippingSetup.cpp) ----------------------------------------------------
    // cdsJobNoS on the open year, cdsJobNoS1 on the year before.
    void OpenJobNoSeries();
    // Gives the open year every job type of the year before that it lacks: counter 0, the old
    // prefix, the suffix "/" and the two-digit year of the open year's first day, and the old
    // description, department, form number and accounts; written at once. Types the open year
    // has already are left as they are. Returns the number of series added.
    int CarryJobNoSeries();
    // An empty JOB_CATEGORY_CAPTION becomes "Job Category", stored at once.
    void DefaultJobCategoryCaption();
    // The setup screen's save, in one transaction: the setup row, the open year's series and the
    // captions of the job screens' menu entries (each entry takes the description of the series
    // of its form number). A changed cost-of-sales posting is confirmed first; false when the
    // user declines (nothing is written). A refused row rolls everything back and leaves the
    // changes pending. Afterwards both modules read the setup row and its switches again.
    bool SaveSetup();
    // Adds the job screen's menu entry of package "SP" for a form number that has none.
    void AddJobMenuEntry(int formNo, const QString& caption);
    // Closes every job (not a cancelled one) with an invoice or cash memo dated in the range, in
    // the shipping tables and, unless shippingOnly, in the job register; one transaction.
    void CloseInvoicedJobs(const QDate& from, const QDate& to, bool shippingOnly);

    // --- Other sets ----------------------------------------------------------------------------
    platform::db::ClientDataSet cdsSetup;      // the S_SETUP row
    platform::db::ClientDataSet cdsJobDept;    // JOB_DEPT by DEPTCODE, JOB_NO
    platform::db::ClientDataSet cdsJobCat;     // S_JOBCATEGORY; a new row takes its key from S_JOBCATKEY
    platform::db::ClientDataSet cdsJobCatL;    // the same, read-only
    platform::db::ClientDataSet cdsMilestone;  // S_MILESTONE by ID; a new row takes GEN_MILESTONE_ID
    platform::db::ClientDataSet cdsUOML;       // S_UOM, read-only
    platform::db::ClientDataSet cdsCustomerL;  // receivable accounts (AC_CODE, AC_NAME), read-only
    platform::db::ClientDataSet cdsCreditorL;  // payable accounts (AC_CODE, AC_NAME), read-only

    // --- The simple shipping masters (ShippingMasterSets.cpp) ----------------------------------
    // Each in the order its screen lists it; a new row takes its key from the table's generator.
    platform::db::ClientDataSet cdsAgent, cdsPort, cdsAirport, cdsVessel, cdsAirline, cdsCommodity;
    platform::db::ClientDataSet cdsUOM, cdsPackage;  // typed codes
    platform::db::ClientDataSet cdsPackageL;         // S_PACKAGE, read-only

    // --- Air waybill stock (AwbStock.cpp) -------------------------------------------------------
    // A batch of S_AWBSTHDR (parameter ASTKEY) with its numbers in S_AWBSTDET, the list of every
    // batch with its airline name, and the stock line of one number (parameter MAWB_NO).
    platform::db::ClientDataSet cdsAWBStHdr, cdsAWBStDet, cdsAWBStHdrL, cdsAWB;
    enum class AWBStockStep { First, Prior, Next, Last };
    // The batch key of that step from the current batch: the smallest or largest key, or the
    // neighbour below or above; the current key when there is none (0 for an empty table).
    int AWBStockKey(AWBStockStep step);
    // Opens the batch of that key with its numbers.
    void OpenAWBStock(int astKey);
    // Replaces the unsaved numbers of the batch being edited by its block: IATACODE-MNO RNO+CDIGIT
    // for NOOFAWB numbers, each one not held by the batch yet appended.
    void GenerateAWBStock();
    // Writes the batch and its numbers in one transaction. Refused (EZnException) while another
    // save holds the accounts connection; a refused row rolls all back and leaves the entry.
    void SaveAWBStock();
    // Deletes the batch and its numbers and saves; refused, with nothing changed, when one of its
    // numbers is issued.
    void DeleteAWBStock();
    // Deletes every number of the batch being edited that no job uses; written by the next save.
    void DeleteFreeAWBStockLines();
    // The stock line of the number, when there is one, marked issued for the job by the signed-in
    // user on the working date and written at once. False when the stock has no such number or it
    // is issued already.
    bool MarkAWBIssued(const QString& mawbNo, const QString& jobNo);
    // The stock holds the number and it is not issued yet (what MarkAWBIssued would mark).
    bool AWBIssuable(const QString& mawbNo);

    // --- Shipping customers (ShippingCustomers.cpp) -------------------------------------------
    // S_SHIPCUSTOMER by CUSTNAME with the calculated "~" + key in ac_code, and its alternate
    // address: the ACREMARKS row of that ac_code.
    platform::db::ClientDataSet cdsCustomer, cdsAcRemarks;
    // The numbered list of what the current customer lacks (its name, and the fields the setup
    // makes mandatory), ending "Please fix the above error(s), then save"; empty when complete.
    QString CustomerErrors();
    // The customer screen's save, in one transaction: the customer, its alternate address (kept
    // only with a name) and, with bookingParty, the accounts customer (InsertCustomer). Any
    // refusal rolls all of it back, keeps the entry pending and raises EZnException with the
    // database's reason. Afterwards the customer search list is read again and stands on the name.
    void SaveCustomer(bool bookingParty);
    // Makes the current customer an accounts customer of the DEBTOR_GROUP of DEFA_AC: an account
    // and its party row, inside the caller's open transaction. The new account code; empty when
    // an account or party of that name exists already or no debtor group is set.
    QString InsertCustomer();
    // Appends a shipping customer for every accounts customer whose name no customer has, and
    // writes them in one transaction. The number appended.
    int AppendCustomersFromAccounts();
    // Name, city and country (upper-cased, trimmed) and postal code of "name, city, country[,
    // postal code]"; missing parts are empty.
    struct CustomerAddress { QString name, city, country, postalCode; };
    static CustomerAddress SplitCustomerAddress(const QString& text);

    // --- Charges and customer rates (ChargeSets.cpp) -------------------------------------------
    // S_CHARGE by CHARGENAME, and the S_CUSTRATE rate card of the current charge.
    platform::db::ClientDataSet cdsCharge, cdsCustRate;
    // Route and commodity of the rate a new rate is started from.
    int OriginPortKey = 0, DestPortKey = 0, CommKey = 0;
    // The charge screen's save: the charge and its rates in one transaction; a refusal rolls both
    // back, keeps them pending and raises EZnException with the database's reason.
    void SaveCharge();
    // The descriptions of the open year's job types of the list, joined with ", " in description
    // order; empty when the year has none of them.
    QString JobTypeDescriptions(const QStringList& jobTypes);
    // S_JOBNO holds a row of one of the job types in any year.
    bool HasJobType(const QStringList& jobTypes);

    // --- Letter quotations (LetterQuotes.cpp) ------------------------------------------------
    // One letter of S_QUOTE (parameter QUOTEKEY) and the address list S_QUOMAS. A letter to a
    // company that the list does not hold adds the company when the new letter is posted.
    platform::db::ClientDataSet cdsQuote, cdsQuoteMas;
    // The highest QUOTEKEY of S_QUOTE; 0 when there is none.
    int LastLetterQuoteKey();
    // cdsQuote on the letter of that key (none for 0) and the address list, both read afresh.
    void OpenLetterQuote(int quoteKey);
    // Posts the letter, then writes the address list and the letter in one transaction. Refused
    // (EZnException) while another save holds the accounts connection. Any failure rolls both
    // back, leaves the letter and the new address rows pending and raises EZnException
    // "Error: " and the reason.
    void SaveLetterQuote();
    // Drops the pending letter and the address rows not yet written.
    void UndoLetterQuote();

    // --- Hand-over fields (set and read by screens) --------------------------------------------
    int LastJobKey = 0;      // the job handed over; also the header last applied
    QString LastJobType;
    QString LJobNo;
    int AHouseKey = 0;       // SLNO of the house handed over
    QString AInvoiceTo;      // its INVOICE_TO account
    int AVoucher = 0;        // document to open: a voucher number, -1 new from the house, 0 read
    short gvSP_ManualJobNo = 0;  // job numbers typed by hand (MANUAL_JOB_NO of S_SETUP)
    short gvSP_AWBstock = 0;     // master waybill numbers from the stock (AIRWAYBILL_STOCK)
    bool IsClonedJob = false;    // the next new header is numbered in the year of its job date
    bool dhl_api_active = false;
    double PrevInvTot = 0;

    // --- Session -------------------------------------------------------------------------------
    void SessionOpened(const SessionValues& values);
    // The open company carries the shipping package (its QUORIX row).
    static bool ShippingInstalled();
    // The company's shipping switches and its setup row, for a company with the shipping package.
    void LoadShippingSetup();
    // Ties the header lookups (department, airports) to the lookup module's lists.
    void UseLookups(TdmShippingLkp& lookups);

    // --- Account pickers -----------------------------------------------------------------------
    // Rebuilt from the account list the accounting side offers for the header of an invoice
    // (customers) or a purchase (suppliers), ordered by name.
    void OpenCustomerL();
    void OpenCreditorL();

    // --- Job numbering (JobNumbering.cpp) ------------------------------------------------------
    // The next number of the type's series in the open year (or the year given): the counter with
    // six digits between the series' prefix and suffix. With save false it is only previewed;
    // with save true the series is advanced on the accounts connection, inside the save's
    // transaction open there: the series row stays locked until that save ends, and a save that is
    // rolled back gives its number back. deptCode receives the series' department. Empty under
    // manual numbering, and after the warning when the series is at 999999. A prefix and suffix
    // that leave no room for the counter in 15 characters are refused with EZnException.
    QString NewJobNo(const QString& jobType, bool save, QString& deptCode);
    QString NewJobNo(const QString& jobType, bool save, QString& deptCode, int finYrCode);
    // The next number of the series that the job register does not hold yet, drawn inside the
    // save's transaction: numbers a job took by hand are passed over. Empty as NewJobNo.
    QString DrawFreeJobNo(const QString& jobType, QString& deptCode);
    QString DrawFreeJobNo(const QString& jobType, QString& deptCode, int finYrCode);
    // Numbers a new job's header (a row not saved yet) inside the save's transaction: the next
    // number of its type's series, of the job date's year for a clone; a number typed by hand
    // stays. A series with nothing left refuses the save with EZnException.
    void DrawNewJobNo(platform::db::ClientDataSet& header);
    // JOB_NO of the job with that key in S_AIRHDR, S_SEAHDR or S_MISCHDR; empty when there is
    // none. Another table name is refused with std::invalid_argument.
    QString GetJobNo(int jobKey, const QString& tableName);
    // Refuses a job number that the job register already holds, for any department.
    void CheckJobNoUnused(const QString& jobNo);

    // --- Job header rules (JobHeaderRules.cpp) -------------------------------------------------
    void HeaderNewRecord(JobFamily family, platform::db::ClientDataSet& header);
    void HeaderBeforePost(JobFamily family, platform::db::ClientDataSet& header);
    void HeaderBeforeEdit(platform::db::ClientDataSet& header);
    void HeaderJOB_DATEValidate(platform::db::Field& field);
    void HeaderCURR_CODEValidate(JobFamily family, platform::db::Field& field);
    // Sea and miscellaneous headers: the buy rates of the current house follow the decimals of
    // the new currency.
    void HeaderCURR_CODEChange(JobFamily family, platform::db::Field& field);
    void HeaderBeforeUpdateRecord(const platform::db::UpdateRecord& record);
    // Rebuilds ROUTE of the current air export header from its airports.
    void RouteDesc();

    // --- Houses and containers (HouseRules.cpp) -----------------------------------------------
    // Appends and posts, to the charge set of the job type's family, a line for every charge of
    // the master that is loaded automatically into new houses of that type.
    void AutoLoadCharges(const QString& jobType);
    // Another house of a live job of the sea (or miscellaneous) house table holds the bill number.
    bool CountSeaBLUse(const QString& blNo, int jobKey, int slNo);
    bool CountMiscBLUse(const QString& blNo, int jobKey, int slNo);

    // --- Job charges (JobChargeRules.cpp) -----------------------------------------------------
    struct TChargeDetails
    {
        QString narration;
        double buyamount = 0, sellamount = 0;  // to four decimals
        QString uom_code, cos_accode, tax_code;
        bool isok = false;  // the charge was found
    };
    // The charge master's defaults of a charge; isok false when there is no such charge.
    TChargeDetails GetChargeDetails(int chargeKey);
    // BUYAMOUNT and SELLAMOUNT of the family's current charge line (in edit or insert).
    void CalcBuyAmount(JobFamily family);
    void CalcSellAmount(JobFamily family);

    // --- Job services (JobServices.cpp, JobMasterNumbers.cpp) --------------------------------
    // The family whose tables hold jobs of that type; none for a type the program does not know.
    static std::optional<JobFamily> FamilyOfJobType(const QString& jobType);
    // Appends to the family's sets a copy of the job of that key: a new header (its own key,
    // status, user, creation time and master numbers) dated jobDate in the year finYrCode, and one
    // house copied from the job's first, with the automatic charges of the family. Nothing is
    // saved; the caller sets IsClonedJob so that the save numbers the clone in its own year.
    // Returns the previewed number (empty under manual numbering or for an unknown type). A date
    // in a closed period is refused.
    QString CloneJob(const QString& jobType, int jobKey, int finYrCode, const QDate& jobDate);
    // Draws the next delivery-order number of the open year for the current sea import house,
    // after the user confirmed, and stores that number and the working date in the house's saved
    // row at once, in a transaction of its own that writes nothing else. False when the house has
    // a number already or the user declined. The house is left in edit with the number.
    bool GenerateDO();
    // Opens the milestone screen of the job modally.
    void MilestoneEntry(const QString& jobType, const QString& jobNo, int jobKey, int portKey);
    // Another open job (not the one of jobKey) has that master number.
    bool HaveUsedAWBNo(int jobKey, const QString& awbNo);
    bool HaveUsedMAWBNo(int jobKey, const QString& mblNo);
    bool HaveUsedMasterNo(int jobKey, const QString& masterNo);
    // The parcel carrier's tracking is configured: more than three "DHL_" settings in KEYPAIRS.
    bool CheckDHLApiStatus();

    // --- Shipping documents (InvoiceSets.cpp, InvoiceLineRules.cpp, InvoiceQueries.cpp) -------
    // The document being edited: its S_INVHDR row (by TRAN_CODE, VOUCHER_NO, FIN_YR_CODE) and its
    // S_INVDET lines. An open cdsInvHdr means a document screen is in use.
    platform::db::ClientDataSet cdsInvHdr, cdsInvDet;
    int SlNo = 0;  // SL_KEY of the next line
    // Header amount, tax and total from the lines.
    void UpdateTotal();
    // Every live house of the job (of any family) has an active document of any kind; a job
    // without houses counts as invoiced.
    bool IsInvoiced(const QString& jobNo);
    // Raise EZnException listing the vouchers that allocated against the document's voucher
    // (its line); false when none did.
    bool IsAllocated(const QString& acCode, int tranCode, int voucherNo);
    bool IsDetAllocated(const QString& acCode, int tranCode, int serialNo, int tranNo);
    // VOUCHER_NO of the house's document of that code; -1 when there is none.
    int GetInvNo(const QString& jobType, int jobKey, int tranCode, int houseKey);
    // The house's cash memo, else the job's first one; -1 when neither exists.
    int GetCashMemoNo(const QString& jobType, int jobKey, int houseKey);
    // The job number has an active document (the house takes no part).
    bool IsPosted(const QString& jobNo, int slNo);
    QString GetTaxCodeFromChargeKey(int chargeKey);
    // The party's default currency; the base currency when it has none.
    QString GetDefCurrency(const QString& acCode);

    // --- Voucher working set (VoucherWorkingSet.cpp) ------------------------------------------
    // Every shipping posting is built here: a TRANHEAD set and its TRANDET lines.
    platform::db::ClientDataSet cdsSPTranHdrTrans, cdsSPTranDetTrans;
    short SlKey = 0;  // SERIAL_NO of the next line
    // The voucher of that number of gvSP_TranCode in the active year; -1 every voucher of the
    // year; 0 none (a new voucher).
    void OpenSPTrans(int vchNo);
    // The current header's amounts and side from the lines the line set shows, then the lines
    // that balance the voucher in the base currency, which every shipping posting takes from
    // here: the header's discount on the header's side (the default sales-discount account) and
    // what the base rounding of single rows leaves over (the default rounding-difference
    // account). A second run for the same voucher replaces the balancing lines of the first.
    void UpdateAC_Totals();

    // --- Posting of shipping documents (InvoicePosting.cpp, InvoicePostingLines.cpp) ----------
    // The accounts voucher of the current document of cdsInvHdr/cdsInvDet, built in the working
    // set without writing anything (the caller applies the voucher sets before the document
    // sets). A refusal raises; the working set then holds only unapplied changes.
    // First posting: the voucher takes the document's VOUCHER_NO, which the caller replaces with
    // the number it draws in its transaction, in both headers.
    void UpdateAcc_Invoice_onInsert();
    // Re-posting of an edited document; a document whose voucher is missing is posted afresh.
    void UpdateAcc_Invoice_onEdit();
    // Cancels the document and its voucher in a transaction of its own; the caller has opened
    // the working set on the document's voucher. A failure is shown ("Error: ...") and rolled
    // back; returns whether the cancel was stored.
    bool UpdateAcc_Invoice_onCancel();
    // The cost-of-sales lines with their job-control line, and the tax lines, of a posting.
    void PostCostOfSales();
    void PostInvoiceTax();
    // One more invoice on the job's register rows (CONSKEY), in the caller's transaction.
    void UpdateJobDept(const QString& jobNo);
    // The first posting of an invoice or cash memo counts on its job (UpdateJobDept); other
    // documents do not. In the caller's transaction.
    void CountFirstPostingOnJob();
    // Departments and accounts of job types and charges; empty when there is none.
    QString GetDeptCode(const QString& jobType);
    QString GetSalesAccount(const QString& jobType, int finYrCode);
    QString GetSalesAcCode(int chargeKey);
    QString GetCosAcCode(int chargeKey);
    QString GetCosAcCode(const QString& jobType);

private:
    void setUpFamily(JobFamilySets sets, const QString& houseTable, const QString& chargeTable,
                     const QString& chargeKey);
    void setUpHeaderRules(const JobFamilySets& sets);
    void setUpAirExportRules();
    void setUpHouseRules(const JobFamilySets& sets);
    void setUpContainerRules(const JobFamilySets& sets);
    void houseNewRecord(JobFamily family, platform::db::ClientDataSet& house);
    void setUpChargeRules(const JobFamilySets& sets);
    void chargesGuard(JobFamily family, const char* change);
    void chargeKeyChanged(platform::db::Field& chargeKey);
    void setUpAirTotals();
    void setUpOtherSets();
    void setUpSetupSets();
    void setUpInvoiceHeader();
    void setUpInvoiceLines();
    void setUpVoucherWorkingSet();
    bool isDocumentVoucher() const;
    void dropBalancingLines();
    void appendBalancingLines();
    void invHdrNewRecord(platform::db::ClientDataSet& header);
    void invHdrVoucherDateValidate(platform::db::Field& field);
    void invHdrCurrencyValidate(platform::db::Field& field);
    void invHdrAccountValidate(platform::db::Field& field);
    void invHdrBeforeEdit(platform::db::ClientDataSet& header);
    void invHdrBeforePost(platform::db::ClientDataSet& header);
    void fillVoucherHeader(bool firstPosting);
    void postDocumentLines(bool repost);
    void postSalesLines();
    QString postConsolidatedLines();
    void finishVoucher(const QString& consolidatedNarration, bool repost);
    void appendVoucherLine(const QString& acCode, const QString& side, const QString& jobNo, const QString& deptCode);
    QString setupText(const char* column) const;
    bool refusesBackDatedCashMemo(const platform::db::ClientDataSet& header) const;
    void setUpMasterSets();
    void setUpAWBStockSets();
    void awbStockHdrNewRecord(platform::db::ClientDataSet& batch);
    void awbStockHdrBeforeDelete(platform::db::ClientDataSet& batch);
    void awbStockDetBeforeInsert(platform::db::ClientDataSet& lines);
    bool openAWBLine(const QString& mawbNo);

    void setUpCustomerSets();
    void setUpChargeSets();
    void setUpLetterQuoteSets();
    // The working date moved into the open financial year.
    QDate workDateInYear() const;
    const QString& familyJobType(JobFamily family) const;

    std::array<JobFamilySets, 5> families_;
    // The keys of the next house and the next charge line of each family, and of the next
    // container of a sea house.
    std::array<int, 5> nextHouse_{}, nextChargeLine_{};
    int SCKey = 0;
    TdmShippingLkp* lookups_ = nullptr;
    int sessionKey_ = 0;
    int finYrCode_ = 0;
    QDate trStDate_, trEnDate_, workDate_;
    QString baseCurrency_;
    QString userId_;
    // The SERIAL_NO of the balancing lines the last totalling added, and its voucher (TRAN_CODE,
    // TRAN_NO).
    std::vector<int> balancingLines_;
    std::pair<int, int> balancedVoucher_{};
};

// The program's shipping data module. Throws std::logic_error when none was created.
TdmShipping& dmShipping();
