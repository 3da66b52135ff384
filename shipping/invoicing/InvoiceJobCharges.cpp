// The lines of a shipping document made from its job: the house's charges in the document's
// currency ("Load from Job") and the payments posted to the job ("Load from Payments").
#include "shipping/invoicing/InvoiceJobLines.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSetEvents.h"
#include "platform/db/Query.h"
#include "platform/money/Money.h"
#include "platform/ui/Messages.h"
#include "shipping/core/S_DataModule.h"

#include <QSqlQuery>

#include <memory>
#include <vector>

using platform::db::ClientDataSet;
using platform::db::DataSetState;
using platform::db::DetachHandler;
using platform::db::FieldEvent;

namespace {

const QString NoCharges = QStringLiteral("Charges not entered in the Selected Job");
constexpr int ChequeNoWidth = 20;  // S_INVHDR.CHEQUE_NO

// A null value becomes 0 here, so an empty quantity or rate gives a zero amount instead of an
// error.
Money money(const QVariant& value)
{
    return Money::fromDouble(value.toDouble());
}

void information(const QString& text)
{
    ui::MessageDlg(text, ui::MsgType::Information, ui::MsgButton::Ok);
}

// A rate the amounts are divided by: refused when it is 0, so that no amount becomes infinite.
void requireRate(double rate, const QString& currency)
{
    if (rate == 0)
        throw EZnException(QStringLiteral("Exchange rate of %1 is 0! Please enter the exchange rate before loading the charges.")
                               .arg(currency.trimmed()));
}

// The amount fields' own rules recompute a line from each value written; the job's values are
// written as they are, so the rules are off while the lines are made.
class QuietAmounts
{
public:
    // Each guard holds one field's OnValidate handler. They belong to this object, so the scope
    // that declares it sets how long the rules are off, also when it is left by an early return or
    // an exception.
    explicit QuietAmounts(ClientDataSet& lines)
    {
        for (const char* name : {"WEIGHT", "RATE", "FREIGHT", "BAS", "AGENCY", "TOTAL", "CHARGEKEY"})
            guards_.push_back(std::make_unique<DetachHandler<FieldEvent>>(lines.FieldByName(QLatin1String(name)).OnValidate));
    }

private:
    std::vector<std::unique_ptr<DetachHandler<FieldEvent>>> guards_;
};

// Appends and posts one line; a refused line is dropped and the refusal goes on.
template <class Fill>
void appendLine(ClientDataSet& lines, Fill fill)
{
    // Lines appended before a refused one stay posted; only the line still in Insert state is
    // cancelled. The original exception then reaches the caller, which ends its loop.
    lines.Append();
    try {
        fill();
        lines.Post();
    } catch (...) {
        if (lines.State() == DataSetState::Insert)
            lines.Cancel();
        throw;
    }
}

void deleteAll(ClientDataSet& lines)
{
    // Runs until the set is empty rather than until its end, so no line is left behind wherever
    // the cursor stood.
    lines.First();
    while (!lines.IsEmpty())
        lines.Delete();
}

} // namespace

// Checks that come before the charges are read: a known kind of job, the user's consent when the
// house is already invoiced, and at least one charge in the job. The count covers the whole job,
// while LoadChargesFromJob narrows to one house and reports for itself when that house has none.
// So quietWithoutCharges silences only the message for a job without charges.
void TInvoiceJobLines::LoadFromJob(bool quietWithoutCharges)
{
    const InvoiceJobTables* tables = InvoiceJobTablesOf(Kind());
    if (!tables)
        return;
    ClientDataSet& h = header();
    const int jobKey = h.FieldByName(QStringLiteral("JOB_KEY")).AsInteger();
    if (!ConfirmJobNotInvoiced(h.FieldByName(QStringLiteral("JOB_NO")).AsString(),
                               h.FieldByName(QStringLiteral("HOUSE_KEY")).AsInteger()))
        return;
    const int count = platform::db::selectValue(AccountsConnection(),
                                                QStringLiteral("select count(*) cnt from %1 where job_key = ?").arg(QLatin1String(tables->charges)),
                                                {jobKey})
                          .toInt();
    if (count < 1) {
        if (!quietWithoutCharges)
            information(NoCharges);
        return;
    }
    LoadChargesFromJob();
}

// Gives the currency and rate the job's charges are kept in. It returns false only for a type of
// no known kind, leaving both outputs untouched. A job that is not found counts as one without a
// currency and gets the base currency at rate 1. A job with a currency but an empty rate gives 0,
// which the caller has to test before dividing.
bool TInvoiceJobLines::GetJobCurrency(int jobKey, int houseKey, QString& currency, double& rate)
{
    QString sql;
    QVariantList params{jobKey};
    switch (Kind()) {
    case InvoiceJobKind::Sea: sql = QStringLiteral("SELECT CURR_CODE, EXCHRATE FROM S_SEAHDR WHERE JOB_KEY = ?"); break;
    case InvoiceJobKind::Air:
        // Air jobs keep the currency per house, so this is the one kind that needs houseKey; the
        // others read it from the job's header table. The rate column's name differs between the
        // tables, so the result is read by position.
        sql = QStringLiteral("SELECT CURR_CODE, EXCH_RATE FROM S_AIRDET WHERE JOB_KEY = ? AND SLNO = ?");
        params.append(houseKey);
        break;
    case InvoiceJobKind::Misc: sql = QStringLiteral("SELECT CURR_CODE, EXCHRATE FROM S_MISCHDR WHERE JOB_KEY = ?"); break;
    case InvoiceJobKind::Liner: sql = QStringLiteral("SELECT CURR_CODE, EXCH_RATE FROM S_LINERHDR WHERE JOB_KEY = ?"); break;
    case InvoiceJobKind::None: return false;
    }
    QSqlQuery job = platform::db::execute(AccountsConnection(), sql, params);
    currency.clear();
    rate = 0;
    if (job.next()) {
        currency = job.value(0).toString().trimmed();
        rate = job.value(1).toDouble();
    }
    // A job that names no currency is kept in the base currency.
    if (currency.isEmpty()) {
        currency = dmAccounts().AC_BaseCurrency().trimmed();
        rate = 1;
    }
    return true;
}

// Works in a fixed order: read the charges, settle the document's currency and rate, ask about
// existing lines, then append. Nothing is written before the charges are known to exist and the
// rate to divide by is known not to be 0. The amounts depend on the header's rate, so the currency
// has to be settled before the first line is made.
void TInvoiceJobLines::LoadChargesFromJob()
{
    const InvoiceJobKind kind = Kind();
    const InvoiceJobTables* tables = InvoiceJobTablesOf(kind);
    if (!tables)
        return;
    ClientDataSet& h = header();
    ClientDataSet& l = lines();
    QuietAmounts quiet(l);
    const int jobKey = h.FieldByName(QStringLiteral("JOB_KEY")).AsInteger();
    const int houseKey = h.FieldByName(QStringLiteral("HOUSE_KEY")).AsInteger();
    // Only a null house is refused. House 0 passes, being what FirstHouseOf gives for a job
    // without houses.
    if (jobKey == 0 || h.FieldByName(QStringLiteral("HOUSE_KEY")).IsNull()) {
        information(QStringLiteral("Please select any house"));
        return;
    }
    // With cost-of-sales posting every charge carries a cost line, also one that sells nothing.
    const bool everyRow = kind == InvoiceJobKind::Liner ||
                          (shipping_.cdsSetup.Active() &&
                           shipping_.cdsSetup.FieldByName(QStringLiteral("COS_POSTING")).AsString().trimmed() == QLatin1String("Y"));
    // Table and column names cannot be bound as parameters, so they are put into the text from the
    // fixed InvoiceJobTables. The left join keeps a charge that has no S_CHARGE row; its name is
    // then null. The SELLAMOUNT condition also drops rows where that amount is null.
    QSqlQuery charges = platform::db::execute(
        AccountsConnection(),
        QStringLiteral("SELECT C.CHARGEKEY, S.CHARGENAME, C.NARRATION1, C.SELL_QTY, C.VOL_WT_NO, COALESCE(C.BUYRATE, 0) AS BUYRATE, "
                       "C.SELLRATE, C.SELL_UOM_CODE, C.BUY_EXCH_RATE, C.TAX_CODE FROM %1 C "
                       "LEFT JOIN S_CHARGE S ON S.CHARGEKEY = C.CHARGEKEY WHERE C.JOB_KEY = ? AND C.SLNO = ? %2 ORDER BY C.%3")
            .arg(QLatin1String(tables->charges), everyRow ? QString() : QStringLiteral("AND C.SELLAMOUNT > 0"),
                 QLatin1String(tables->chargeKey)),
        {jobKey, houseKey});
    struct Row
    {
        QVariant chargeKey, name, narration1, sellQty, volWtNo, buyRate, sellRate, uom, buyExchRate, taxCode;
    };
    // Read out completely first, so that an empty result is noticed before any question is asked
    // or any field written. The values are taken by position and must follow the order of the
    // SELECT list and of Row.
    std::vector<Row> rows;
    while (charges.next())
        rows.push_back({charges.value(0), charges.value(1), charges.value(2), charges.value(3), charges.value(4),
                        charges.value(5), charges.value(6), charges.value(7), charges.value(8), charges.value(9)});
    if (rows.empty()) {
        information(NoCharges);
        return;
    }

    QString jobCurrency;
    double jobRate = 0;
    GetJobCurrency(jobKey, houseKey, jobCurrency, jobRate);
    const QString currency = h.FieldByName(QStringLiteral("CURR_CODE")).AsString().trimmed();
    bool convert = false;
    // Equal currencies raise no question and leave convert false. The else branch below then still
    // copies the job's rate to the document.
    if (currency != jobCurrency) {
        const QString question = QStringLiteral("Charges entered in%1 is in %2 (@%3) !\n\rDo you want to change the invoice to %4?\n\r"
                                                "[Yes = %4, No = %2]\n\r")
                                     .arg(h.FieldByName(QStringLiteral("JOB_NO")).AsString(), jobCurrency,
                                          QString::number(jobRate, 'g', 15), currency);
        convert = ui::MessageDlg(question, ui::MsgType::Information, ui::MsgButton::Yes | ui::MsgButton::No) ==
                  ui::MsgButton::Yes;
    }
    double factor = 1;
    if (convert) {
        requireRate(h.FieldByName(QStringLiteral("EXCH_RATE")).AsFloat(), currency);
        // Takes an amount from the job's currency to the document's by way of the base currency.
        // With a job rate of 3 and a document rate of 1.5 the factor is 2, so 10 in the job's
        // currency becomes 20 in the document's.
        factor = jobRate / h.FieldByName(QStringLiteral("EXCH_RATE")).AsFloat();
    } else {
        // Tested before the header is touched, so a rate of 0 leaves the document's currency and
        // rate as they were.
        requireRate(jobRate, jobCurrency);
        editHeader();
        h.FieldByName(QStringLiteral("CURR_CODE")).SetValue(jobCurrency);
        h.FieldByName(QStringLiteral("EXCH_RATE")).SetValue(jobRate);
    }
    // Read only now, because the branch above may just have replaced the rate with the job's.
    const double documentRate = h.FieldByName(QStringLiteral("EXCH_RATE")).AsFloat();

    if (!l.IsEmpty()) {
        const ui::MsgButton answer = ui::MessageDlg(QStringLiteral("Do you want to Clear Existing Entries"), ui::MsgType::Warning,
                                                    ui::MsgButton::Yes | ui::MsgButton::No | ui::MsgButton::Cancel);
        if (answer == ui::MsgButton::Cancel)
            return;
        // Yes empties the document first; No keeps the present lines and appends the charges after
        // them.
        if (answer == ui::MsgButton::Yes)
            deleteAll(l);
    }

    const auto field = [&l](const char* name) -> platform::db::Field& { return l.FieldByName(QLatin1String(name)); };
    for (const Row& row : rows)
        appendLine(l, [&] {
            field("CHARGEKEY").SetValue(row.chargeKey);
            const QString narration = row.narration1.toString().trimmed();
            // The trimmed text serves only to find out whether there is a narration; the stored
            // one is written untrimmed. Without one the line takes the charge's name.
            field("NARRATION").SetValue(narration.isEmpty() ? row.name : row.narration1);
            field("UOM_CODE").SetValue(row.uom);
            if (!row.sellQty.isNull())
                field("WEIGHT").SetValue(row.sellQty);
            if (!row.sellRate.isNull())
                field("RATE").SetValue(row.sellRate);
            Money rate = money(row.sellRate);
            Money freight = money(row.sellQty) * rate;
            // The cost has its own exchange rate, so it is converted through that and not through
            // factor. A quantity of 2 at 50 with a buying rate of 3 is 300 in the base currency,
            // and with a document rate of 1.5 gives 200.
            field("BUYAMOUNT").SetValue((money(row.volWtNo) * money(row.buyRate) * money(row.buyExchRate) / documentRate).toDouble());
            field("TAX_CODE").SetValue(row.taxCode);
            // Such a line keeps its quantity, rate and cost, but sells for 0.
            if (row.taxCode.toString().trimmed() == QLatin1String("CV"))
                freight = Money();
            if (convert) {
                // RATE already holds the job's rate and is overwritten with the converted one. A
                // quantity of 2 at 10 gives a freight of 20; with a factor of 2 the rate becomes
                // 20 and the freight 40. A null rate stays unset here too.
                rate = rate * factor;
                freight = freight * factor;
                if (!row.sellRate.isNull())
                    field("RATE").SetValue(rate.toDouble());
            }
            field("FREIGHT").SetValue(freight.toDouble());
            field("TOTAL").SetValue(freight.toDouble());
        });
}

// Makes one line per payment posted to the job, with only a narration and a total, and gathers the
// cheque numbers for the header. Payments are found by the job's number, not its key, so the
// header must already name a job. Answering No to the question does not stop the load: the
// payments are then added after the existing lines.
void TInvoiceJobLines::LoadFromPayments()
{
    ClientDataSet& h = header();
    ClientDataSet& l = lines();
    const QString jobNo = h.FieldByName(QStringLiteral("JOB_NO")).AsString().trimmed();
    if (jobNo.isEmpty()) {
        information(QStringLiteral("Please select Job No!"));
        return;
    }
    if (!l.IsEmpty() &&
        ui::MessageDlg(QStringLiteral("Do you want to clear the current entries and reload from payments"), ui::MsgType::Information,
                       ui::MsgButton::Yes | ui::MsgButton::No) == ui::MsgButton::Yes)
        deleteAll(l);
    QSqlQuery payments = platform::db::execute(
        AccountsConnection(),
        QStringLiteral("SELECT A.AC_NAME, D.NARRATION, D.CHEQUE_NO, D.CHEQUE_DATE, D.AMOUNT FROM TRANDET D "
                       "JOIN TRANHEAD H ON H.TRAN_CODE = D.TRAN_CODE AND H.TRAN_NO = D.TRAN_NO "
                       "LEFT JOIN ACMASTER A ON A.AC_CODE = D.AC_CODE "
                       "WHERE D.JOB_NO = ? AND H.TRAN_STATUS = 'A' ORDER BY D.TRAN_NO, D.SERIAL_NO"),
        {jobNo});
    QString cheques;
    QDate chequeDate = QDate::currentDate();
    while (payments.next()) {
        if (!cheques.isEmpty())
            cheques += QStringLiteral(", ");
        const QString chequeNo = payments.value(2).toString().trimmed();
        if (!chequeNo.isEmpty()) {
            cheques += chequeNo;
            // Overwritten by each payment with a cheque number, so the header ends up with the
            // date of the last one in TRAN_NO and SERIAL_NO order.
            chequeDate = payments.value(3).toDate();
        }
        const QString narration = payments.value(0).toString().trimmed() + QLatin1Char(' ') + payments.value(1).toString().trimmed();
        const double amount = money(payments.value(4)).toDouble();
        appendLine(l, [&] {
            l.FieldByName(QStringLiteral("NARRATION")).SetValue(narration);
            l.FieldByName(QStringLiteral("TOTAL")).SetValue(amount);
        });
    }
    editHeader();
    // Without any cheque number the header's cheque fields keep what they had. The cut goes by
    // characters, not by numbers: with eight-digit numbers, two of them and their two separators
    // fill the twenty exactly, and a third is lost.
    if (!cheques.isEmpty()) {
        // The column holds twenty characters: a longer list keeps its first cheques.
        h.FieldByName(QStringLiteral("CHEQUE_NO")).SetValue(cheques.left(ChequeNoWidth));
        // Qt takes midnight when a valid date comes with a null time.
        h.FieldByName(QStringLiteral("CHEQUE_DATE")).SetValue(QDateTime(chequeDate, QTime()));
    }
}
