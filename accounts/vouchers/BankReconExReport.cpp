/*
 * Prints the reconciliation of one statement sheet as a title page of figures followed by the open
 * items of the bank side and the book side. PrintReportEx drives the work: the match object
 * rebuilds its lists and totals, fillStatement flattens both lists into one set, and the built-in
 * layout, or a template loaded over it, reads that set through a named pipeline. The title figures
 * bypass the pipeline and are written by component name just before output. So the lists must be
 * rebuilt before the set is filled, and the layout must be in place before the texts are written.
 */
#include "accounts/vouchers/BankReconExReport.h"

#include "accounts/finrpt/FinRptLayouts.h"
#include "accounts/finrpt/FinRptListLayouts.h"
#include "accounts/vouchers/BankReconExMatch.h"
#include "accounts/vouchers/BankReconExSets.h"
#include "app/base/ReportOutput.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFolders.h"
#include "app/shared/ReportFormats.h"
#include "platform/db/DateFormat.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/TextComponents.h"

#include <QLocale>

using namespace report;
using finrpt::field;
using finrpt::label;
using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

// Serves as the layout's name and, with .rtm added, as the template's file name, so changing it
// also changes which template is looked for.
const QString LayoutName = QStringLiteral("rptBankRecon");
// The layout's fields and the setPipeline call must use the same name, or the fields are bound to
// no data.
const QString Pipe = QStringLiteral("StatementPipeline");
constexpr double Width = 190;

void right(TextComponent& text)
{
    text.alignment = Qt::AlignRight | Qt::AlignTop;
}

// A caption and its figure, filled at print time, in the reconciliation column.
void figure(ReportBand& band, const char* name, const QString& caption, double top)
{
    // The caption component takes the figure's name with Lbl in front, so BankBal is paired with
    // LblBankBal. PrintReportEx relies on that pairing when it writes dated captions and values.
    label(band, QStringLiteral("Lbl") + QLatin1String(name), caption, 20, top, 90).font.setBold(true);
    right(label(band, QLatin1String(name), QString(), 110, top, 40));
}

// Builds the layout in code: a title, a header for the later pages, a group for each SIDE value
// and a detail line for each row. Component names are a contract with PrintReportEx, and the
// capitalised field names with the columns made in the constructor, so a rename has to be made in
// both places.
std::unique_ptr<ReportLayout> statementLayout()
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = LayoutName;
    layout->pipeline = Pipe;

    ReportBand& t = layout->title;
    t.heightMm = 110;
    finrpt::companyHeader(t, Width);
    label(t, QStringLiteral("LblTitle"), QStringLiteral("BANK RECONCILIATION"), 0, 32, Width).font.setBold(true);
    label(t, QStringLiteral("LblSheetNo"), QStringLiteral("Sheet No:"), 0, 40, 25);
    label(t, QStringLiteral("SheetNo"), QString(), 25, 40, 30);
    label(t, QStringLiteral("LblBank"), QStringLiteral("Bank:"), 0, 46, 25);
    label(t, QStringLiteral("BankName"), QString(), 25, 46, 120);
    label(t, QStringLiteral("LblPeriod"), QStringLiteral("Period"), 0, 52, 25);
    label(t, QStringLiteral("Period"), QString(), 25, 52, 80);
    figure(t, "BankBal", QStringLiteral("Bank Balance as on "), 62);
    figure(t, "BankOpItems", QStringLiteral("Bank Open Items"), 68);
    figure(t, "BookOpItems", QStringLiteral("Book Open Items"), 74);
    label(t, QStringLiteral("LblRule"), QString(24, QLatin1Char('_')), 110, 78, 40);
    figure(t, "Total", QStringLiteral("Total"), 84);
    figure(t, "TBBal", QStringLiteral("TB Balance as on"), 90);
    figure(t, "Difference", QStringLiteral("Difference"), 96);

    ReportBand& head = layout->pageHeader;
    head.heightMm = 38;
    // The title band already prints the company header, bank and period on the first page, so this
    // band would repeat them there.
    head.printOnFirstPage = false;
    finrpt::companyHeader(head, Width);
    label(head, QStringLiteral("LblHeadBank"), QStringLiteral("Bank:"), 0, 30, 12);
    label(head, QStringLiteral("HeadBankName"), QString(), 12, 30, 90);
    label(head, QStringLiteral("LblFrom"), QStringLiteral("From:"), 110, 30, 12);
    label(head, QStringLiteral("HeadFrom"), QString(), 122, 30, 25);
    label(head, QStringLiteral("LblTo"), QStringLiteral("To:"), 150, 30, 8);
    label(head, QStringLiteral("HeadTo"), QString(), 158, 30, 25);

    // A new group starts when SIDE changes. That gives two groups only while the rows of a side
    // stand together, which holds because fillStatement writes side 1 in full before side 2.
    ReportGroup& group = layout->addGroup(QStringLiteral("SideGroup"), QStringLiteral("SIDE"));
    group.header.heightMm = 26;
    // Heading and opening balance are read from the side's rows like any other column, which is
    // why fillStatement repeats them on each row.
    field(group.header, QStringLiteral("Heading"), Pipe, "HEADING", 0, 1, 60).font.setBold(true);
    field(group.header, QStringLiteral("GroupText"), Pipe, "GROUP_TEXT", 0, 7, 60).font.setBold(true);
    label(group.header, QStringLiteral("LblOpening"), QStringLiteral("Opening Balance"), 100, 7, 40);
    finrpt::amount(group.header, QStringLiteral("Opening"), Pipe, "OPENING", 145, 7, 30);
    field(group.header, QStringLiteral("OpeningSide"), Pipe, "OPENING_SIDE", 176, 7, 8);
    finrpt::captionRow(group.header,
                       {{"LblDate", "Date", 0, 20}, {"LblParticulars", "Particulars", 21, 80},
                        {"LblChqNo", "Chq. No.", 102, 20}, {"LblDebit", "Debit", 123, 22, true},
                        {"LblCredit", "Credit", 146, 22, true}, {"LblBalance", "Balance", 169, 21, true}},
                       17);

    ReportBand& d = layout->detail;
    d.heightMm = 6;
    field(d, QStringLiteral("TranDate"), Pipe, "TRAN_DATE", 0, 0.5, 20);
    field(d, QStringLiteral("Particulars"), Pipe, "PARTICULARS", 21, 0.5, 80);
    field(d, QStringLiteral("ChequeNo"), Pipe, "CHEQUE_NO", 102, 0.5, 20);
    finrpt::amount(d, QStringLiteral("Debit"), Pipe, "DEBIT", 123, 0.5, 22);
    finrpt::amount(d, QStringLiteral("Credit"), Pipe, "CREDIT", 146, 0.5, 22);
    finrpt::amount(d, QStringLiteral("Balance"), Pipe, "BALANCE", 169, 0.5, 21);

    group.footer.heightMm = 16;
    label(group.footer, QStringLiteral("LblTotal"), QStringLiteral(" Total"), 102, 1, 40).font.setBold(true);
    // The sum is tied to SideGroup, so the book side starts again from zero instead of adding to
    // the bank items.
    VariableComponent& total = finrpt::total(group.footer, QStringLiteral("SideTotal"), Pipe, "BALANCE",
                                             QStringLiteral("SideGroup"), 160, 1, 30);
    total.tag = finrpt::DrCrTag;
    // The closing balance comes from the sheet header by way of the row; it is not worked out from
    // the total above it.
    field(group.footer, QStringLiteral("ClosingText"), Pipe, "CLOSING_TEXT", 0, 8, 120).font.setBold(true);
    finrpt::amount(group.footer, QStringLiteral("Closing"), Pipe, "CLOSING", 145, 8, 30);
    field(group.footer, QStringLiteral("ClosingSide"), Pipe, "CLOSING_SIDE", 176, 8, 8);

    layout->pageFooter.heightMm = 8;
    finrpt::printStamp(layout->pageFooter, Width);
    return layout;
}

QString figureText(double value, int decimals)
{
    return QStringLiteral("%1").arg(QLocale(QLocale::English).toString(value, 'f', std::max(decimals, 0)), 8);
}

} // namespace

// Creates the columns once; fillStatement afterwards only empties and refills the set. Text
// columns get a size of 120 and the other types none. The pipeline is made last, over the finished
// set.
TBankReconExReport::TBankReconExReport(TBankReconExSets& sets, TBankReconExMatch& match) : sets_(sets), match_(match)
{
    for (const auto& [name, type] : std::initializer_list<std::pair<const char*, FieldType>>{
             {"SIDE", FieldType::Integer}, {"HEADING", FieldType::String}, {"GROUP_TEXT", FieldType::String},
             {"OPENING", FieldType::Float}, {"OPENING_SIDE", FieldType::String}, {"SLNO", FieldType::Integer},
             {"TRAN_DATE", FieldType::Date}, {"PARTICULARS", FieldType::String}, {"CHEQUE_NO", FieldType::String},
             {"DEBIT", FieldType::Float}, {"CREDIT", FieldType::Float}, {"BALANCE", FieldType::Float},
             {"CLOSING_TEXT", FieldType::String}, {"CLOSING", FieldType::Float}, {"CLOSING_SIDE", FieldType::String}})
        cdsStatement.AddField(QLatin1String(name), type, type == FieldType::String ? 120 : 0);
    cdsStatement.CreateDataSet();
    pipeline_ = std::make_unique<ClientDataSetPipeline>(cdsStatement);
    rptBankRecon.documentName = QStringLiteral("Bank Reconciliation");
}

// Defined here because the header only forward-declares the pipeline class, and unique_ptr needs
// the complete type to delete it.
TBankReconExReport::~TBankReconExReport() = default;

// Balances come from the sheet's current header row, so a sheet must be loaded. Item values are
// read by view row, so the filter and order of the two lists decide what is printed and in which
// sequence.
void TBankReconExReport::fillStatement()
{
    const ClientDataSet& h = sets_.fdqBankStHdr;
    const auto value = [&h](const char* name) { return h.FieldByName(QLatin1String(name)).Value(); };
    const QString to = sets_.ToDate().toString(platform::db::DateDisplayFormat());
    cdsStatement.EmptyDataSet();
    // Writes one side. The column names passed in pick its balances from the same header row: OP_
    // and CL_ for the bank, BOP_ and BCL_ for the book.
    const auto side = [&](int sideNo, const ClientDataSet& items, const char* heading, const char* groupText,
                          const char* opening, const char* openingSide, const QString& closingText, const char* closing,
                          const char* closingSide, bool bank) {
        // Posts one row. Row -1 stands for no item: headings and balances are set while the item
        // columns stay unset.
        const auto add = [&](int row) {
            cdsStatement.Append();
            const auto set = [&](const char* name, const QVariant& v) { cdsStatement.FieldByName(QLatin1String(name)).SetValue(v); };
            set("SIDE", sideNo);
            set("HEADING", QLatin1String(heading));
            set("GROUP_TEXT", QLatin1String(groupText));
            set("OPENING", value(opening));
            set("OPENING_SIDE", value(openingSide));
            set("CLOSING_TEXT", closingText);
            set("CLOSING", value(closing));
            set("CLOSING_SIDE", value(closingSide));
            if (row >= 0) {
                const auto item = [&](const char* name) { return items.ValueAt(row, items.FieldByName(QLatin1String(name))); };
                QString particulars = item("particulars").toString();
                // A book line is identified by its voucher, so that goes before the text:
                // abbreviation BP, voucher 12 and text Rent give BP 12 Rent.
                if (!bank)
                    particulars = item("tran_abbrev").toString() + QLatin1Char(' ') + item("voucher_no").toString() +
                                  QLatin1Char(' ') + particulars;
                set("SLNO", item("slno"));
                set("TRAN_DATE", item("tran_date"));
                set("PARTICULARS", particulars);
                set("CHEQUE_NO", item("cheque_no"));
                set("DEBIT", item("debit"));
                set("CREDIT", item("credit"));
                set("BALANCE", item("balance"));
            }
            cdsStatement.Post();
        };
        // Counts rows written, not rows in the list, because a bank list holding only the skipped
        // line must still get its balance row.
        int printed = 0;
        for (int row = 0; row < items.ViewCount(); ++row) {
            // The sheet's "Remove List" line is never printed.
            if (bank && items.ValueAt(row, items.FieldByName(QStringLiteral("slno"))).toInt() == -99)
                continue;
            add(row);
            ++printed;
        }
        if (printed == 0)
            add(-1);  // the side's balances print without items
    };
    side(1, match_.cdsBankOpenItems, "BANK", "Bank Open Items", "OP_BALANCE", "OP_DR_CR",
         QStringLiteral("Bank Balance as on ") + to, "CL_BALANCE", "CL_DR_CR", true);
    side(2, match_.cdsBookOpenItems, "BOOK", "Book Open Items", "BOP_BALANCE", "BOP_DR_CR",
         QStringLiteral("Book Balance as on ") + to, "BCL_BALANCE", "BCL_DR_CR", false);
    cdsStatement.First();
}

void TBankReconExReport::PrintReportEx()
{
    // Has to come first: it refreshes the lists that fillStatement copies and the totals written
    // into the title further down.
    match_.BuildOpenItems();
    sets_.fdqBank.Locate(QStringLiteral("AC_CODE"), sets_.AcCode());
    fillStatement();

    // The built-in layout goes in first, so it remains in use when no reports folder is set. The
    // pipeline is bound afterwards, to whichever layout is then in place.
    rptBankRecon.setLayout(statementLayout());
    if (!gvACReportsPath.isEmpty())
        rptBankRecon.loadTemplate(gvACReportsPath, LayoutName + QStringLiteral(".rtm"));
    rptBankRecon.setPipeline(Pipe, pipeline_.get());

    const int decimals = sets_.CurDecimals();
    const QString format = platform::db::DateDisplayFormat();
    const QString to = sets_.ToDate().toString(format);
    // Components are found by name in the current layout, so these calls must follow setLayout and
    // loadTemplate.
    const auto text = [this](const char* name, const QString& value) {
        SetReportComponentText(QLatin1String(name), value, rptBankRecon);
    };
    text("SheetNo", QString::number(sets_.SheetNo()));
    text("BankName", sets_.BankName());
    text("HeadBankName", sets_.BankName());
    text("Period", sets_.FromDate().toString(format) + QStringLiteral(" - ") + to);
    text("HeadFrom", sets_.FromDate().toString(format));
    text("HeadTo", to);
    // The layout holds these two captions without their date; the sheet's last day is added here.
    text("LblBankBal", QStringLiteral("Bank Balance as on ") + to);
    text("LblTBBal", QStringLiteral("TB Balance as on ") + to);
    text("BankBal", figureText(match_.bankbal, decimals));
    text("BankOpItems", figureText(match_.obankbal, decimals));
    text("BookOpItems", figureText(match_.obookbal, decimals));
    text("Total", figureText(match_.ototal, decimals));
    text("TBBal", figureText(match_.tbbal, decimals));
    text("Difference", figureText(match_.bdiff, decimals));
    const QString currency = sets_.fdqBank.Lookup(QStringLiteral("AC_CODE"), {sets_.AcCode()}, QStringLiteral("CURRENCY_CODE")).toString();
    SetReportDrCrFormats(currency, rptBankRecon);
    ::PrintReportEx(rptBankRecon, false);
}
