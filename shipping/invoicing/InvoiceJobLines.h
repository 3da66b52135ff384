#pragma once
// Taking a job and one of its houses into the shipping document being edited (the invoice sets
// of the shipping data module), and turning the house's charges, or the payments posted to the
// job, into the document's lines. The rules run without a window; the invoice screen's buttons
// (InvoiceJobButtons.h) call them and show the searches.
//
// Jobs come in four kinds by the document's job type, each with its own header, house and charge
// tables; a job type of no kind makes every operation do nothing.
#include <QString>

#include <optional>

class TdmShipping;

namespace platform::db {
class ClientDataSet;
}

enum class InvoiceJobKind { None, Sea, Air, Misc, Liner };

struct InvoiceJobTables
{
    const char* header;
    const char* houses;
    const char* charges;
    const char* chargeKey;  // the charge table's row key, which orders the lines
};

InvoiceJobKind InvoiceJobKindOf(const QString& jobType);
// The tables of a kind; null for InvoiceJobKind::None.
const InvoiceJobTables* InvoiceJobTablesOf(InvoiceJobKind kind);
// The shipping setup's column of the sales account used when the job type's series names none,
// by the job-type catalogue's import and export families; empty for liner and unknown types.
QString FallbackSalesAccountColumn(const QString& jobType);

class TInvoiceJobLines
{
public:
    explicit TInvoiceJobLines(TdmShipping& shipping);

    InvoiceJobKind Kind() const;

    // True when no other document (any code, year or status) bills the job's house, or the user
    // answered Yes to the question that names the first one found.
    bool ConfirmJobNotInvoiced(const QString& jobNo, int houseKey);

    // The header loader of the document's kind for the job and house.
    void LoadJobHeader(int jobKey, int houseKey);
    // False only when the already-invoiced question was answered No (then nothing changed).
    bool LoadSeaJobHeader(int jobKey, int houseKey);
    bool LoadAirJobHeader(int jobKey, int houseKey);
    bool LoadMiscJobHeader(int jobKey, int houseKey);
    void LoadLinerJobHeader(int jobKey, int houseKey);

    // The first house of the job; 0 when it has none.
    int FirstHouseOf(int jobKey);
    // Writes the picked house of the house search (a row of HouseSearchSql) into the header:
    // party, house, quantities and port codes. Asks nothing and leaves the lines as they are.
    void TakeHouse(const platform::db::ClientDataSet& house);

    // "Load from Job": the already-invoiced question, the count of the job's charges, then
    // LoadChargesFromJob. A document handed over by a job screen loads quietly: a job without
    // any charges yet gives an empty document, not a message.
    void LoadFromJob(bool quietWithoutCharges = false);
    void LoadChargesFromJob();
    // The currency and rate the job's charges are in; false for a document of no kind.
    bool GetJobCurrency(int jobKey, int houseKey, QString& currency, double& rate);

    // "Load from Payments": a line for each active payment line posted to the job, and the
    // cheque numbers collected into the header.
    void LoadFromPayments();

    // A new document whose job type changed loses the job it named.
    void JobTypeChanged();

    // The searches of the document's kind: open jobs of the type (parameter JOB_TYPE) and the
    // houses of a job (parameter JOB_KEY). Empty for a document of no kind (and the house search
    // of sea types "S7" and "S8", which it does not list).
    QString JobSearchSql() const;
    QString HouseSearchSql() const;

private:
    platform::db::ClientDataSet& header() const;
    platform::db::ClientDataSet& lines() const;
    QString jobType() const;
    void editHeader();
    void setSalesAccount(bool withFallback);
    bool loadFromView(const char* view, const char* houseColumn, int jobKey, int houseKey);

    TdmShipping& shipping_;
};
