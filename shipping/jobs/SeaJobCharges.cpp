// The charges page of the sea job screens: the charge lines of the house with the customer's
// rates, the documents generated for the house and its hand-over to the invoice screen.
#include "shipping/jobs/SeaJobForm.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/SearchEx.h"
#include "app/shared/FormHost.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"
#include "shipping/core/JobRuleFields.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/jobs/SeaJobParts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using platform::db::ClientDataSet;
using platform::db::DataSetState;
using namespace sea_job;

namespace {

// The narration and the invoices under the charge lines: a few lines of each.
constexpr int kBelowLinesHeight = 120;

} // namespace

// Describes the twenty columns of the charge grid without touching the grid itself. Buying and
// selling repeat captions such as Qty, UOM and Tax, and the two base-currency amounts and the
// profit share one caption, so a column is told apart by its field name and by the band
// ShowSellingCurrency puts over it. The tax columns are hidden rather than left out when tax is
// off, so the field list stays the same in both cases.
std::vector<ui::GridColumn> SeaChargeColumns(bool taxEnabled, const QString& baseCurrency, const QString& chargeTag)
{
    TdmShippingLkp& lkp = dmShippingLkp();
    TdmShipping& dm = dmShipping();
    const QString base = QStringLiteral("(") + baseCurrency + QLatin1Char(')');
    // With job-wise charges the drop-down lists only the charges of the job's family.
    const bool jobWise = job_rules::setupSwitch(dm.cdsSetup, "JOBWISE_CHARGES_FILTER");
    // The lambdas below run long after this function has returned, so they capture this pointer,
    // the switch and the tag by value. The switch is read once here: a changed setup shows only
    // when the columns are built again.
    ClientDataSet* charges = &lkp.cdsChargesL2;
    return {
        {.field = "CHARGEKEY", .caption = "Charge", .width = 180, .editor = ui::ColumnEditor::Lookup,
         .lookup = charges, .lookupKeyField = "CHARGEKEY", .lookupListField = "CHARGENAME",
         .lookupMatch = ui::LookupMatch::Contains, .dropDownRows = 15,
         .onEditStart = [jobWise, charges, chargeTag](ui::DataGrid&) {
             if (!jobWise)
                 return;
             // chargeTag is used as a column name: with SITAG the filter reads (SITAG='Y'). The
             // set belongs to the lookup module and not to this grid, so onLeave has to lift the
             // filter again; left on, it would still hide charges from whatever reads the set
             // next.
             charges->SetFilter(QStringLiteral("(%1='Y')").arg(chargeTag));
             charges->SetFiltered(true);
         },
         .onLeave = [charges](ui::DataGrid&) { charges->SetFiltered(false); },
         .immediatePost = true,
         .hint = [](const ClientDataSet& ds, int row) {
             // Reads the row the hint is asked for, which need not be the current record. An
             // allocated line with voucher P100 gives "PCH# P100"; other lines give an empty hint.
             const QVariant voucher = ds.ValueAt(row, ds.FieldByName(QStringLiteral("ALLOC_VOUCHER_NO")));
             return ds.ValueAt(row, ds.FieldByName(QStringLiteral("ALLOCATED"))).toString().trimmed() == QLatin1String("1")
                        ? QStringLiteral("PCH# ") + voucher.toString()
                        : QString();
         }},
        {.field = "NARRATION1", .caption = "Narration", .width = 160},
        {.field = "VOL_WT_NO", .caption = "Qty", .summary = ui::SummaryKind::None},
        {.field = "BUYRATE", .caption = "Buy Rate"},
        {.field = "BUYAMOUNT", .caption = "Buy Amount", .readOnly = true, .summary = ui::SummaryKind::Sum},
        {.field = "BAMOUNT", .caption = base, .readOnly = true, .summary = ui::SummaryKind::Sum},
        {.field = "BUY_CURR_CODE", .caption = "Currency", .editor = ui::ColumnEditor::Lookup, .lookup = &lkp.cdsCurrencyL,
         .lookupKeyField = "CURRENCY_CODE", .lookupListField = "CURRENCY_CODE"},
        {.field = "BUY_EXCH_RATE", .caption = "Exch.Rate"},
        {.field = "CR_AC_CODE", .caption = "Creditor Account", .width = 160, .editor = ui::ColumnEditor::Lookup,
         .lookup = &dm.cdsCreditorL, .lookupKeyField = "AC_CODE", .lookupListField = "AC_NAME",
         .lookupMatch = ui::LookupMatch::Contains},
        {.field = "BUY_UOM_CODE", .caption = "UOM"},
        {.field = "TAX_CODEB", .caption = "Tax", .visible = taxEnabled},
        {.field = "tax_amountb", .caption = "Tax Amount", .visible = taxEnabled, .readOnly = true},
        {.field = "SELL_QTY", .caption = "Qty"},
        {.field = "SELLRATE", .caption = "Sell Rate"},
        {.field = "SELLAMOUNT", .caption = "Sell Amount", .readOnly = true, .summary = ui::SummaryKind::Sum},
        {.field = "SAMOUNT", .caption = base, .readOnly = true, .summary = ui::SummaryKind::Sum},
        {.field = "SELL_UOM_CODE", .caption = "UOM"},
        {.field = "TAX_CODE", .caption = "Tax", .visible = taxEnabled},
        {.field = "tax_amount", .caption = "Tax Amount", .visible = taxEnabled, .readOnly = true},
        {.field = "profit", .caption = base, .readOnly = true, .summary = ui::SummaryKind::Sum},
    };
}

void TS_SeaJobForm::buildChargesPage()
{
    // The order matters on this page: the grid needs its data set and columns before
    // ShowSellingCurrency lays bands over them, and the screen's sources and layout_ must be set
    // before the page is built, as both are read here.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    btnChargesAdd = smallButton(QStringLiteral("Add"), "btnChargesAdd", page);
    btnChargesDel = smallButton(QStringLiteral("Delete"), "btnChargesDel", page);
    btnCustomerRate = smallButton(QStringLiteral("Customer Rate"), "btnCustomerRate", page);
    layout->addLayout(buttonRow({btnChargesAdd, btnChargesDel, btnCustomerRate}));
    grdCharges = new ui::DataGrid(page);
    grdCharges->setObjectName(QStringLiteral("grdCharges"));
    grdCharges->setDataSet(SubDetSource());
    grdCharges->setColumns(SeaChargeColumns(gvTaxEnabled, dmAccounts().AC_BaseCurrency(), layout_.chargeTag));
    // A charge a supplier's invoice covers is drawn in blue.
    grdCharges->setRowStyle([](const ClientDataSet& ds, int row) {
        // ALLOCATED is compared as trimmed text, so a padded "1 " counts as well. The hint of the
        // charge column uses the same test, so blue lines and lines with a voucher hint are the
        // same ones.
        const bool allocated =
            ds.ValueAt(row, ds.FieldByName(QStringLiteral("ALLOCATED"))).toString().trimmed() == QLatin1String("1");
        return allocated ? ui::RowStyle{.text = Qt::blue} : ui::RowStyle{};
    });
    ShowSellingCurrency();
    // The selling currency comes from the house or from the header, depending on the layout. The
    // choice is made once, and ShowSellingCurrency makes the same one, so the two must stay in
    // step or the caption would follow the wrong set.
    ClientDataSet* named = layout_.houseCurrencySelling ? DetSource() : ActiveSource();
    // Both signals are needed: one covers a move to another record, the other a change within the
    // record, such as a newly chosen currency.
    connect(named, &ClientDataSet::currentChanged, this, [this] { ShowSellingCurrency(); });
    connect(named, &ClientDataSet::rowChanged, this, [this] { ShowSellingCurrency(); });
    layout->addWidget(grdCharges, 1);
    // The charge line's own narration and the house's invoices side by side below the lines, a
    // few lines high: the lines keep the page's height.
    auto* below = new QHBoxLayout;
    // The memo is bound to the same set as the grid, so it follows the current charge line without
    // any code of its own.
    auto* narration = new ui::FieldPanel(
        SubDetSource(), {{.field = "NARRATION", .caption = "Narration", .kind = ui::EditorKind::Memo}}, page);
    narration->setMaximumHeight(kBelowLinesHeight);
    below->addWidget(narration, 1, Qt::AlignTop);
    auto* documents = new QGroupBox(QStringLiteral("Generated Invoices"), page);
    documents->setMaximumHeight(kBelowLinesHeight);
    auto* docLayout = new QHBoxLayout(documents);
    docLayout->setContentsMargins(4, 2, 4, 2);
    grdInvoices = new ui::DataGrid(documents);
    ui::setTag(grdInvoices, 1);
    docLayout->addWidget(grdInvoices, 1);
    btnGenerateCashMemo = smallButton(QStringLiteral("Cash Memo"), "btnGenerateCashMemo", documents);
    btnGenerateInvoice = smallButton(QStringLiteral(" Invoice"), "btnGenerateInvoice", documents);
    btnRefreshInvoices = smallButton(QStringLiteral("Refresh"), "btnRefreshInvoices", documents);
    auto* docButtons = new QVBoxLayout;
    for (QPushButton* button : {btnGenerateCashMemo, btnGenerateInvoice, btnRefreshInvoices}) {
        ui::setTag(button, 1);
        docButtons->addWidget(button);
    }
    docButtons->addStretch(1);
    docLayout->addLayout(docButtons);
    below->addWidget(documents, 1);
    layout->addLayout(below);
    blPageControl->addTab(page, QStringLiteral("Charges"));
    bindClick(btnChargesAdd, [this] { btnChargesAddClick(); });
    bindClick(btnChargesDel, [this] { btnChargesDelClick(); });
    bindClick(btnCustomerRate, [this] { btnCustomerRateClick(); });
    // 1 stands for an invoice and 21 for a cash memo; GenerateDocument derives the caption and the
    // form number from this code.
    bindClick(btnGenerateInvoice, [this] { GenerateDocument(1); });
    bindClick(btnGenerateCashMemo, [this] { GenerateDocument(21); });
    bindClick(btnRefreshInvoices, [this] { RefreshInvoiceList(); });
}

void TS_SeaJobForm::ShowSellingCurrency()
{
    const QString currency = text(layout_.houseCurrencySelling ? DetSource() : ActiveSource(), "CURR_CODE");
    // Skips the work while the currency is unchanged, as this runs on every row change. The test
    // for bands lets the first call through: with no currency yet, both strings are empty and
    // equal, but the grid still has to get its bands.
    if (currency == shownSellingCurrency_ && !grdCharges->bands().empty())
        return;
    shownSellingCurrency_ = currency;
    // The bands name the same fields, in the same order, as SeaChargeColumns. A column added,
    // renamed or removed there needs the same change here. With USD the third band reads "Selling
    // (USD)", with no currency just "Selling".
    grdCharges->setBands({{.caption = QStringLiteral("Particulars"), .fields = {"CHARGEKEY", "NARRATION1"}},
                          {.caption = QStringLiteral("Buying"),
                           .fields = {"VOL_WT_NO", "BUYRATE", "BUYAMOUNT", "BAMOUNT", "BUY_CURR_CODE", "BUY_EXCH_RATE",
                                      "CR_AC_CODE", "BUY_UOM_CODE", "TAX_CODEB", "tax_amountb"}},
                          {.caption = currency.isEmpty() ? QStringLiteral("Selling")
                                                         : QStringLiteral("Selling (") + currency + QLatin1Char(')'),
                           .fields = {"SELL_QTY", "SELLRATE", "SELLAMOUNT", "SAMOUNT", "SELL_UOM_CODE", "TAX_CODE", "tax_amount"}},
                          {.caption = QStringLiteral("Profit"), .fields = {"profit"}}});
}

void TS_SeaJobForm::RefreshInvoiceList()
{
    // Must come before the list is opened, because it sets amountFormat_, which the last line
    // uses. Without house-currency amounts the format from the last SetAmountFormats call stays in
    // force.
    if (layout_.houseCurrencyAmounts)
        SetAmountFormats(text(DetSource(), "CURR_CODE"));
    // Closing and opening again makes the query run with the job and house that are current now.
    // The list does not follow a move to another house by itself; this method has to be called.
    cdsInvoices.Close();
    cdsInvoices.SetParam(QStringLiteral("job_no"), text(ActiveSource(), "JOB_NO"));
    // With the house set closed or empty there is no SLNO to read, so house 0 is passed.
    cdsInvoices.SetParam(QStringLiteral("house_key"), DetSource()->Active() && !DetSource()->IsEmpty()
                                                          ? DetSource()->FieldByName(QStringLiteral("SLNO")).AsInteger()
                                                          : 0);
    cdsInvoices.Open();
    // Set again after the Open, since SetAmountFormats ran before it, or did not run at all.
    cdsInvoices.FieldByName(QStringLiteral("TOTAL_AMOUNT")).SetDisplayFormat(amountFormat_);
}

void TS_SeaJobForm::SetAmountFormats(const QString& currCode)
{
    // The index is the number of decimals. Entry 0 only keeps the positions aligned, as the range
    // check below never picks it.
    static const char* const formats[] = {"", "0.0", "0.00", "0.000", "0.0000"};
    // No currency counts as two decimals, giving "0.00". A currency with three gives "0.000"; 0 or
    // anything above 4 gives an empty format.
    const int decimals = currCode.isEmpty() ? 2 : dmAccounts().GetDecimal(currCode);
    const QString format = decimals >= 1 && decimals <= 4 ? QLatin1String(formats[decimals]) : QString();
    amountFormat_ = format;
    ClientDataSet& charges = *SubDetSource();
    // FindField is used so that a set without one of these fields is passed over instead of
    // stopping the loop.
    for (const char* amount : {"BUYAMOUNT", "BAMOUNT", "SELLAMOUNT", "SAMOUNT", "profit"})
        if (platform::db::Field* f = charges.FindField(QLatin1String(amount))) {
            f->SetDisplayFormat(format);
            f->SetEditFormat(format);
        }
    if (platform::db::Field* total = cdsInvoices.FindField(QStringLiteral("TOTAL_AMOUNT")))
        total->SetDisplayFormat(format);
    // The waybill's own amounts in the same currency.
    const auto formatAll = [&format](ClientDataSet* set, const std::vector<QString>& fields, bool edited) {
        for (const QString& name : fields)
            if (platform::db::Field* f = set->FindField(name)) {
                // Fields that are merely shown get the display format alone; those the user types
                // into get the edit format too, so the number keeps its decimals while being
                // edited.
                f->SetDisplayFormat(format);
                if (edited)
                    f->SetEditFormat(format);
            }
    };
    formatAll(ActiveSource(), layout_.headerAmounts, true);
    formatAll(ActiveSource(), layout_.headerShownAmounts, false);
    formatAll(DetSource(), layout_.houseAmounts, true);
    grdCharges->update();
}

void TS_SeaJobForm::btnChargesAddClick()
{
    SubDetSource()->Append();
    grdCharges->setFocus();
}

void TS_SeaJobForm::btnChargesDelClick()
{
    deleteAfterAsking(*SubDetSource(), QStringLiteral("Are you sure you want to delete this Entry?"));
}

void TS_SeaJobForm::btnCustomerRateClick()
{
    // The rate chosen in the search goes into the charge lines: an existing line of that charge is
    // updated, otherwise a new one is added. Nothing is posted here, so the user can still change
    // or undo the line.
    const ClientDataSet* header = ActiveSource();
    const auto key = [header](const char* column) {
        return header->FieldByName(QLatin1String(column)).AsInteger();
    };
    // The tag is the screen's own column name (SITAG, SETAG, MITAG), never typed by the user.
    const QString tag = QStringLiteral("c.") + layout_.chargeTag.toLower();
    // A column name cannot be a bound parameter, so the tag is put into the text and all other
    // values are bound. Key 0 in a rate means "any": with origin 5, rates for port 5 and for port
    // 0 are both offered. A charge without a category counts as 0 and so fits every job. The left
    // joins keep rates that have no commodity or creditor.
    const QString sql =
        QStringLiteral("select c.chargename, c.narration, m.commdesc, c.uom_code, r.sac_code, a.ac_name as Creditor, "
                       "r.buyamount, r.sellamount, c.chargekey from s_charge c "
                       "join s_custrate r on r.chargekey = c.chargekey "
                       "left join s_commodity m on m.commkey = r.commkey left join acmaster a on a.ac_code = r.sac_code "
                       "where c.isactive = 1 and %1 = 'Y' and r.ac_code = :AC_CODE "
                       "and coalesce(c.job_catkey, 0) in (:JOB_CATKEY, 0) "
                       "and r.origin_portkey in (:ORIGIN, 0) and r.dest_portkey in (:DEST, 0) order by c.chargename")
            .arg(tag);
    // The rates are those of the party the current house is invoiced to, so another house of the
    // same job can offer different ones.
    const QVariantMap params{{QStringLiteral("AC_CODE"), text(DetSource(), "INVOICE_TO")},
                             {QStringLiteral("JOB_CATKEY"), key("JOB_CATKEY")},
                             {QStringLiteral("ORIGIN"), header->FieldByName(layout_.originField).AsInteger()},
                             {QStringLiteral("DEST"), header->FieldByName(layout_.destField).AsInteger()}};
    // The order here fixes the positions in picked used below: 0 charge key, 1 narration, 2 unit,
    // 3 buying, 4 selling, 6 creditor. Inserting a key in between shifts them.
    const QStringList keys = {QStringLiteral("chargekey"),  QStringLiteral("narration"),  QStringLiteral("uom_code"),
                              QStringLiteral("buyamount"),  QStringLiteral("sellamount"), QStringLiteral("commdesc"),
                              QStringLiteral("sac_code")};
    QStringList picked;
    // Leaves before any line is touched when the search returns false, gives too few values or has
    // no charge key. The size check also protects the fixed positions read below.
    if (!TSearchExForm::GetCodeFromQuery(sql, keys, AccountsConnection(), picked, QStringLiteral("ChargeName"),
                                         layout_.customerRateForm, QStringLiteral("1"), false, {1, 2, 3}, params) ||
        picked.size() < keys.size() || picked[0].isEmpty())
        return;
    ClientDataSet& charges = *SubDetSource();
    // Picking a charge that is already on the house does not add it twice. Its line keeps its
    // narration and creditor; only units and rates are taken over.
    if (charges.Locate(QStringLiteral("CHARGEKEY"), picked[0].toInt())) {
        editIfBrowsing(charges);
    } else {
        charges.Append();
        charges.FieldByName(QStringLiteral("CHARGEKEY")).SetValue(picked[0].toInt());
        if (!picked[1].isEmpty())
            charges.FieldByName(QStringLiteral("NARRATION1")).SetValue(picked[1]);
        if (!picked[6].isEmpty())
            charges.FieldByName(QStringLiteral("CR_AC_CODE")).SetValue(picked[6]);
    }
    // A rate has one unit, which serves both the buying and the selling side.
    if (!picked[2].isEmpty()) {
        charges.FieldByName(QStringLiteral("BUY_UOM_CODE")).SetValue(picked[2]);
        charges.FieldByName(QStringLiteral("SELL_UOM_CODE")).SetValue(picked[2]);
    }
    // An empty value leaves the line's rate as it is, while "0" is a value and overwrites it. The
    // rate's buyamount goes into BUYRATE, not BUYAMOUNT, which is read-only in the grid; selling
    // works the same way.
    if (!picked[3].isEmpty())
        charges.FieldByName(QStringLiteral("BUYRATE")).SetValue(picked[3].toDouble());
    if (!picked[4].isEmpty())
        charges.FieldByName(QStringLiteral("SELLRATE")).SetValue(picked[4].toDouble());
}

void TS_SeaJobForm::GenerateDocument(int tranCode)
{
    TdmShipping& dm = dmShipping();
    // For an invoice the list is refreshed even if the message below then ends the call; for a
    // cash memo only once that check is passed.
    if (tranCode == 1)
        RefreshInvoiceList();
    // An open invoice header set means one of the document screens is in use. They share this set
    // and the hand-over fields below, so a second document must not start on top of it.
    if (dm.cdsInvHdr.Active()) {
        ui::MessageDlg(QStringLiteral("Invoice or Cash Memo or Credit Note or Debit Note screen is already open!") +
                           QLatin1Char('\n') + QStringLiteral("Please close and try again"),
                       ui::MsgType::Information, ui::MsgButton::Ok);
        return;
    }
    if (tranCode != 1)
        RefreshInvoiceList();
    const ClientDataSet* header = ActiveSource();
    const ClientDataSet* houses = DetSource();
    // Without a job and a house there are no keys to hand over, so nothing is set and no screen
    // opens.
    if (header->IsEmpty() || houses->IsEmpty())
        return;
    const QString caption = tranCode == 1 ? QStringLiteral("Invoice") : QStringLiteral("Cash Memo");
    const int formNo = tranCode == 1 ? 21000001 : 21100021;
    gvFormCaption = caption;
    const int jobKey = header->FieldByName(QStringLiteral("JOB_KEY")).AsInteger();
    const int house = houses->FieldByName(QStringLiteral("SLNO")).AsInteger();
    // The hand-over goes through fields of the shared data module, and all of them are filled
    // before CreateForm so that the new screen finds the job, house and invoiced party in place.
    // The voucher is looked up by job type, job key, document code and house, so each house has
    // its own.
    dm.AVoucher = dm.GetInvNo(text(header, "JOB_TYPE"), jobKey, tranCode, house);
    dm.LastJobType = text(header, "JOB_TYPE");
    dm.LJobNo = text(header, "JOB_NO");
    dm.LastJobKey = jobKey;
    dm.AHouseKey = house;
    dm.AInvoiceTo = text(houses, "INVOICE_TO");
    // The document code travels as text, "1" or "21", next to the caption and form number. Without
    // a host no screen is created, though the hand-over fields are already set.
    if (FormHost* host = Host())
        host->CreateForm(QStringLiteral("TS_InvBaseForm"), FormSender::control(caption, formNo), QString::number(tranCode));
}
