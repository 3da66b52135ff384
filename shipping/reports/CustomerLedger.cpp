/*
 * Lists a customer's active voucher lines for a period with running debit, credit and balance, and
 * lays them out in a report. Open takes the balance brought forward from the ledger view, loads
 * the period through a union of five selects, and walks the rows once to write the running figures
 * into columns the query leaves at zero. The totals stay in members that Report prints as opening
 * and closing figures, so Open must run first, for the same customer and dates that Report is
 * given. A positive balance is a debit one, a negative balance a credit one.
 */
#include "shipping/reports/CustomerLedger.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/DisplayFormat.h"
#include "platform/db/Query.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"
#include "shipping/reports/ReportDialogKit.h"

using platform::db::ClientDataSet;

namespace {

// The ledger amount of a voucher line, unsigned: its amount less discount at the header's rate,
// rounded to the base decimals as the balances take it.
const char* const LineAmount = "abs(LEDGER_AMOUNT(D.DR_CR, D.FC_AMOUNT, D.DISC_FC_AMOUNT, H.CONV_RATE, B.DECIMALS))";

// The lines of the customer's active vouchers of the period, each voucher shown by the lines on
// its other side: notes and other vouchers headed by the customer and accounting invoices with
// their sides turned; receipts, payments, journals and other accounts' vouchers by the
// customer's own lines; shipping invoices by their charges.
QString ledgerSelect()
{
    // The expression uses the aliases D, H and B, so it fits only selects that define all three.
    // The opening voucher has no line D and brings its own version below.
    const QString amount = QLatin1String(LineAmount);
    // For vouchers headed by the customer, the lines belong to the other side, so the sides are
    // swapped. An invoice line crediting income with 500 shows as 500 in the customer's debit
    // column.
    const QString turned = QStringLiteral("iif(D.DR_CR = 'C', %1, 0), iif(D.DR_CR = 'D', %1, 0)").arg(amount);
    // Where the line is the customer's own, its side is kept.
    const QString own = QStringLiteral("iif(D.DR_CR = 'D', %1, 0), iif(D.DR_CR = 'C', %1, 0)").arg(amount);
    // B is a single row, so the cross join adds the base decimals without multiplying the
    // vouchers. A line without a narration takes the header's. The last column is the tax rate, 0
    // here, so these amounts get no tax added later.
    const QString lines = QStringLiteral(
        "select H.FIN_YR_CODE, H.TRAN_CODE, H.VOUCHER_NO, D.SERIAL_NO, C.TRAN_ABBREV, cast(H.VOUCHER_DATE as date), "
        "H.REF_DOC_NO, M.AC_NAME, coalesce(nullif(D.NARRATION, ''), H.NARRATION), %1, cast(0 as double precision) "
        "from (select BASE_DECIMALS() as DECIMALS from RDB$DATABASE) B cross join TRANHEAD H "
        "join TRANDET D on D.TRAN_CODE = H.TRAN_CODE and D.TRAN_NO = H.TRAN_NO "
        "left join TRANCTRL C on C.TRAN_CODE = H.TRAN_CODE left join ACMASTER M on M.AC_CODE = D.AC_CODE "
        "where H.TRAN_STATUS = 'A' and cast(H.VOUCHER_DATE as date) between :DFROM and :DTO and %2");
    // The conditions on TRANHEAD do not overlap, because union all would show a line twice if two
    // parts took it. Codes 3, 4, 5 and 7 come only from the second part. Other codes except 0 and
    // 1 go to the first part when the customer heads the voucher and to the second when another
    // account does. Code 0 has the third part and code 1 the fourth, limited by module. The fifth
    // reads shipping invoices from their own tables, with a tax rate per charge that is applied
    // when the totals run.
    const QString parts[] = {
        lines.arg(turned, QStringLiteral("H.AC_CODE = :AC_CODE and H.TRAN_CODE not in (0, 1, 3, 4, 5, 7)")),
        // Where the customer is a line of another account's voucher, the customer's own lines.
        lines.arg(own, QStringLiteral("D.AC_CODE = :AC_CODE and (H.TRAN_CODE in (3, 4, 5, 7) "
                                      "or (H.TRAN_CODE not in (0, 1) and H.AC_CODE <> :AC_CODE))")),
        // An opening voucher stands for the balance brought forward by its header alone.
        QStringLiteral(
            "select H.FIN_YR_CODE, H.TRAN_CODE, H.VOUCHER_NO, 0, C.TRAN_ABBREV, cast(H.VOUCHER_DATE as date), "
            "H.REF_DOC_NO, M.AC_NAME, H.NARRATION, iif(H.DR_CR = 'D', %1, 0), iif(H.DR_CR = 'C', %1, 0), "
            "cast(0 as double precision) "
            "from (select BASE_DECIMALS() as DECIMALS from RDB$DATABASE) B cross join TRANHEAD H "
            "left join TRANCTRL C on C.TRAN_CODE = H.TRAN_CODE left join ACMASTER M on M.AC_CODE = H.AC_CODE "
            "where H.TRAN_STATUS = 'A' and cast(H.VOUCHER_DATE as date) between :DFROM and :DTO "
            "and H.AC_CODE = :AC_CODE and H.TRAN_CODE = 0")
            .arg(QStringLiteral("abs(LEDGER_AMOUNT(H.DR_CR, H.FC_AMOUNT, H.DISC_FC_AMOUNT, H.CONV_RATE, B.DECIMALS))")),
        lines.arg(turned, QStringLiteral("H.AC_CODE = :AC_CODE and H.TRAN_CODE = 1 "
                                         "and coalesce(H.MODULECODE, '') in ('', 'A')")),
        QStringLiteral(
            "select I.FIN_YR_CODE, I.TRAN_CODE, I.VOUCHER_NO, D.SL_KEY, C.TRAN_ABBREV, cast(I.VOUCHER_DATE as date), "
            "I.JOB_NO, G.CHARGENAME, D.NARRATION, D.TOTAL * I.EXCH_RATE, cast(0 as double precision), T.TAX_PERC "
            "from S_INVHDR I join S_INVDET D on D.INV_KEY = I.INV_KEY left join TRANCTRL C on C.TRAN_CODE = I.TRAN_CODE "
            "left join S_CHARGE G on G.CHARGEKEY = D.CHARGEKEY left join TAX T on T.TAX_CODE = D.TAX_CODE "
            "where I.TRAN_STATUS = 'A' and I.TRAN_CODE = 1 and I.AC_CODE = :AC_CODE "
            "and cast(I.VOUCHER_DATE as date) between :DFROM and :DTO")};
    // The key combines year, voucher type and number, such as 24/1/35, and the layout groups on
    // it, since a number alone can recur in another year or type. The zero columns only reserve
    // places of type double, which runningTotals fills.
    QString select = QStringLiteral(
        "select U.*, cast(U.FIN_YR_CODE as varchar(6)) || '/' || cast(U.TRAN_CODE as varchar(6)) || '/' || "
        "cast(U.VOUCHER_NO as varchar(12)) as VOUCHER_KEY, cast(0 as double precision) as ADEBIT, "
        "cast(0 as double precision) as ACREDIT, cast(0 as double precision) as CUMDEBIT, "
        "cast(0 as double precision) as CUMCREDIT, cast(0 as double precision) as BALANCE from (");
    // Union all keeps lines that happen to be equal, which a plain union would merge. A further
    // part means changing this bound and the index after the loop.
    for (int i = 0; i < 4; ++i)
        select += parts[i] + QStringLiteral(" union all ");
    // The names are assigned by position, so each part must return these twelve columns in this
    // order. The sorting matters as well: the running balance follows the row order, and a
    // voucher's lines must stay together for the grouping.
    select += parts[4] +
              QStringLiteral(") U (FIN_YR_CODE, TRAN_CODE, VOUCHER_NO, SERIAL_NO, TRAN_ABBREV, VOUCHER_DATE, JOB_NO, "
                             "ACCOUNT, NARRATION, DEBIT, CREDIT, TAX_PERC) "
                             "order by U.VOUCHER_DATE, U.FIN_YR_CODE, U.TRAN_CODE, U.VOUCHER_NO, U.SERIAL_NO");
    return select;
}

// An amount above zero with its tax added, in four-decimal fixed point; anything else none.
Money shown(double amount, double taxPercent)
{
    // Written as a negated test so that a value that is not a number also gives zero, like a
    // negative one.
    if (!(amount > 0))
        return Money();
    const Money value = Money::fromDouble(amount);
    // An amount of 200 with 5 percent tax gives 200 + 200 * 5 / 100 = 210.
    if (taxPercent > 0)
        return value + value * Money::fromDouble(taxPercent) / Money(100);
    return value;
}

QString moneyText(Money value)
{
    const int decimals = dmAccounts().AC_BaseCurrencyDecimals();
    // Two decimals give the format "#,0.00"; none gives "#,0", without a point.
    const QString format = decimals > 0 ? QStringLiteral("#,0.") + QString(decimals, QLatin1Char('0')) : QStringLiteral("#,0");
    return platform::db::formatValue(value.toDouble(), format);
}

} // namespace

CustomerLedger::CustomerLedger()
    : RptCustomerLedger(std::make_unique<report::Report>()),
      lines_(std::make_unique<report::ClientDataSetPipeline>(cdsLedger))
{
}

CustomerLedger::~CustomerLedger() = default;

bool CustomerLedger::Open(const QString& acCode, const QDate& from, const QDate& to)
{
    // Takes everything strictly before the first day, while the period's query includes that day,
    // so no date counts in both. A customer without earlier entries starts at 0.
    opening_ = Money::fromDouble(
        platform::db::selectValue(AccountsConnection(),
                                  QStringLiteral("select coalesce(sum(L.NET_AMOUNT), 0) from VI_LEDGER L "
                                                 "where L.AC_CODE = ? and L.VOUCHER_DATE < ?"),
                                  {acCode, from})
            .toDouble());
    cdsLedger.Close();
    UseAccountsConnection(cdsLedger, ledgerSelect());
    // The account code occurs several times in the union and is set once by name.
    cdsLedger.SetParam(QStringLiteral("AC_CODE"), acCode);
    cdsLedger.SetParam(QStringLiteral("DFROM"), from);
    cdsLedger.SetParam(QStringLiteral("DTO"), to);
    cdsLedger.Open();
    // Runs for an empty period too, so the closing figures then equal the opening ones even though
    // false is returned.
    runningTotals();
    return !cdsLedger.IsEmpty();
}

// The running debit starts with a debit balance brought forward, the running credit with a credit
// one, and the balance with either.
void CustomerLedger::runningTotals()
{
    cumDebit_ = opening_ > Money() ? opening_ : Money();
    cumCredit_ = opening_ < Money() ? -opening_ : Money();
    balance_ = opening_;
    const auto value = [this](const char* name) { return cdsLedger.FieldByName(QLatin1String(name)).AsFloat(); };
    const auto set = [this](const char* name, Money amount) {
        cdsLedger.FieldByName(QLatin1String(name)).SetValue(amount.toDouble());
    };
    // After each row the balance equals running debit less running credit. From an opening of
    // -150, the totals start at debit 0 and credit 150; a debit of 210 then gives 210, 150 and a
    // balance of 60.
    for (cdsLedger.First(); !cdsLedger.Eof(); cdsLedger.Next()) {
        const Money debit = shown(value("DEBIT"), value("TAX_PERC"));
        const Money credit = shown(value("CREDIT"), value("TAX_PERC"));
        cumDebit_ += debit;
        cumCredit_ += credit;
        balance_ += debit - credit;
        // The taxed amounts go to ADEBIT and ACREDIT, while DEBIT and CREDIT keep the values from
        // the query.
        cdsLedger.Edit();
        set("ADEBIT", debit);
        set("ACREDIT", credit);
        set("CUMDEBIT", cumDebit_);
        set("CUMCREDIT", cumCredit_);
        set("BALANCE", balance_);
        cdsLedger.Post();
    }
    // The loop leaves the set at its end, so it is put back on the first row.
    cdsLedger.First();
}

report::Report& CustomerLedger::Report(const QString& customerName, const QDate& from, const QDate& to)
{
    report::Report& report = *RptCustomerLedger;
    report_dialogs::LoadDialogLayout(report, QStringLiteral("RptCustomerLedger"));
    report.setPipeline(QStringLiteral("plCustLedger"), lines_.get());
    report::ReportLayout& layout = report.layout();
    // These bands are added only when no template file is in use; a template is left with the
    // groups and labels it defines.
    if (report.templateFile().isEmpty()) {
        // The balance brought forward heads each financial year; the closing figures end the report.
        if (report::ReportGroup* vouchers = layout.group(QStringLiteral("VOUCHER_KEY")))
            vouchers->header.visible = false;
        report::ReportGroup year;
        year.name = year.field = QStringLiteral("FIN_YR_CODE");
        year.header.heightMm = 7;
        const auto label = [](report::ReportBand& band, const QString& name, const QString& text, double left,
                              double width, bool right) {
            // The labels stand 1 mm from the top and are 5 mm high, which fits both the 7 mm year
            // header and the 8 mm summary.
            auto& c = band.add<report::LabelComponent>(name, QRectF(left, 1, width, 5));
            c.text = text;
            c.font.setPointSizeF(8);
            c.font.setBold(true);
            if (right)
                c.alignment = Qt::AlignRight | Qt::AlignTop;
        };
        label(year.header, QStringLiteral("lblOpeningCaption"), QStringLiteral("Opening Balance:"), 117, 50, false);
        // The amount labels start empty and are filled by name further down. The opening and
        // closing figures share the left edges 176, 202 and 228, so they line up.
        label(year.header, QStringLiteral("lblDebit"), QString(), 176, 23, true);
        label(year.header, QStringLiteral("lblCredit"), QString(), 202, 23, true);
        label(year.header, QStringLiteral("lblBalance"), QString(), 228, 25, true);
        // Placed first among the groups, so the year encloses the voucher group.
        layout.groups.insert(layout.groups.begin(), std::move(year));
        layout.summary.heightMm = 8;
        label(layout.summary, QStringLiteral("lblClosingCaption"), QStringLiteral("Closing Balance:"), 117, 50, false);
        label(layout.summary, QStringLiteral("lblCumDebit"), QString(), 176, 23, true);
        label(layout.summary, QStringLiteral("lblCumCredit"), QString(), 202, 23, true);
        label(layout.summary, QStringLiteral("lblClosing"), QString(), 228, 25, true);
    }
    report_dialogs::ShowCompanyLogo(report);
    report_dialogs::SetAmountFormats(report, {"dbADEBIT", "dbACREDIT", "GroupADEBIT", "GroupACREDIT"}, true);
    report_dialogs::SetAmountFormats(report, {"dbBALANCE"}, false);
    // Worked out again from the opening balance, because the running members already hold the
    // closing totals by now.
    const Money startDebit = opening_ > Money() ? opening_ : Money();
    const Money startCredit = opening_ < Money() ? -opening_ : Money();
    // A zero opening figure is left blank, whereas the closing figures below are printed even when
    // zero. An opening of -150 shows 150 under credit and -150 as the balance.
    SetReportComponentText(QStringLiteral("lblDebit"), startDebit > Money() ? moneyText(startDebit) : QString(), report);
    SetReportComponentText(QStringLiteral("lblCredit"), startCredit > Money() ? moneyText(startCredit) : QString(), report);
    SetReportComponentText(QStringLiteral("lblBalance"), opening_.isZero() ? QString() : moneyText(opening_), report);
    SetReportComponentText(QStringLiteral("lblCumDebit"), moneyText(cumDebit_), report);
    SetReportComponentText(QStringLiteral("lblCumCredit"), moneyText(cumCredit_), report);
    SetReportComponentText(QStringLiteral("lblClosing"), moneyText(balance_), report);
    SetReportComponentText(QStringLiteral("lblCustomer"), customerName, report);
    // The name and dates are only printed here; the rows and totals remain those of the last Open.
    SetReportComponentText(QStringLiteral("lblFromTo"),
                           report_dialogs::DateText(from) + QStringLiteral(" - ") + report_dialogs::DateText(to), report);
    return report;
}
