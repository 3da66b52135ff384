/*
 * Turns form numbers into screens. A package's opener loads the user's group, finds the number in
 * a static table, asks for the view right and hands class and extra text to the host. Accounts
 * numbers above 1000 leave the tables and are opened by transaction code. The one-at-a-time rules
 * rest on global captions and on the counters gvReceiptScreens and gvPdcScreens, which go up only
 * after CreateForm has returned a screen. Voucher paths set the active transaction code before the
 * screen is created, and put the earlier one back when a counter blocks the opening or the host
 * returns nothing.
 */
#include "app/QuorixMenus.h"

#include "app/shared/DispatchServices.h"
#include "app/MenuTags.h"
#include "app/shared/Session.h"
#include "app/shared/FinYearProcs.h"
#include "app/shared/SqlStatements.h"
#include "app/shared/UserRights.h"
#include "platform/ui/Messages.h"

#include <QSqlDatabase>
#include <QVariant>
#include <QWidget>

#include <map>

namespace {

using Table = std::map<int, FormTarget>;

QString quoted(const QString& text)
{
    // QString::replace edits in place, so the work is done on a copy. Quotes inside the text are
    // doubled before the outer pair is added: O'Neil becomes 'O''Neil'.
    QString inner = text;
    return u'\'' + inner.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// A sender without a caption of its own is named by gvFormCaption, so whoever uses such a sender
// has to set that global beforehand.
QString clickedCaption(const FormSender& sender)
{
    return sender.carriesCaption ? sender.caption : gvFormCaption;
}

// The right is asked for the pair of number and package, because packages reuse numbers: 101 is
// TS_CustomerForm under "SP", TE_EmployeeForm under "E" and TChartOfAccountsForm in the accounts
// table.
bool mayView(int formNo, const QString& package)
{
    return dispatchServices().canViewForm(formNo, package);
}

// Returns a copy of the entry, so callers may change the extra text without touching the shared
// table. An unknown number gives nullopt, which the openers take as "no screen" and end without a
// message.
std::optional<FormTarget> lookup(const Table& table, int formNo)
{
    const auto it = table.find(formNo);
    if (it == table.end())
        return std::nullopt;
    return it->second;
}

const Table& shippingTable()
{
    // Built once, on the first call, and constant afterwards. Rows are assigned by number, so a
    // number entered twice would silently keep the later row.
    static const Table table = [] {
        Table t;
        // One class can serve several form numbers; the extra text is then what tells the screen
        // which of them was clicked. 20200070 and 20200071 both open TS_SeaImportForm, the first
        // with "SI" and the second with "SL".
        const auto add = [&t](const char* cls, std::initializer_list<std::pair<int, const char*>> rows) {
            for (const auto& [formNo, extra] : rows)
                t[formNo] = {QLatin1String(cls), QLatin1String(extra)};
        };
        add("TS_SeaImportForm", {{20200070, "SI"}, {20200071, "SL"}, {20200080, "S1"}, {20200081, "S2"}, {20200090, "S5"}, {20200091, "S6"}});
        add("TS_SeaExportForm", {{20300072, "SE"}, {20300073, "SF"}, {20300082, "S3"}, {20300083, "S4"}, {20300092, "S7"}, {20300093, "S8"}});
        add("TS_AirImportForm", {{20400075, "AI"}, {20400084, "A1"}, {20400085, "A2"}, {20400094, "A5"}, {20400095, "A6"}});
        add("TS_AirExportForm", {{20500077, "AE"}, {20500086, "A3"}, {20500087, "A4"}, {20500096, "A7"}, {20500097, "A8"}});
        add("TS_MiscellaniousForm", {{20500078, "LA"}, {20500079, "MI"}, {20500088, "M1"}, {20500089, "M2"}, {20500098, "M3"}, {20500099, "M4"}});
        add("TS_InvBaseForm", {{21000001, "1"}, {21100021, "21"}, {21200011, "11"}, {21300010, "10"}});
        const std::pair<int, const char*> plain[] = {
            {20600090, "TS_MilestoneEntryForm"}, {21400085, "TS_AWBInvForm"}, {21500086, "TS_AWBStockForm"},
            {21600087, "TS_QuotationForm"}, {21600090, "TS_QuoteForm"}, {21700089, "TS_CostAllocationForm"},
            {101, "TS_CustomerForm"}, {102, "TS_AgentsForm"}, {103, "TS_PortForm"}, {104, "TS_AirPortForm"},
            {105, "TS_VesselForm"}, {106, "TS_AirlineForm"}, {107, "TS_ChargeForm"}, {108, "TS_JobCategoryForm"},
            {109, "TS_MilestoneForm"}, {110, "TS_UOMForm"}, {111, "TS_CommodityForm"}, {112, "TS_PackageForm"},
            {113, "TS_ShippingLineForm"}, {114, "TS_ContainerForm"}, {115, "TS_IncoTermsForm"},
            {301, "TS_JobListRptDlgForm"}, {302, "TS_CustPerfomRptDlgForm"}, {303, "TS_AWBRptDlgForm"},
            {304, "TS_DailySalesRptDlgForm"}, {305, "TS_JobNAccRptDlgForm"}, {306, "TS_AWBNRRptDlgForm"},
            {307, "TS_AWBStockReportForm"}, {308, "TS_TonnageReportForm"}, {309, "TS_JobStatRptDlgForm"},
            {311, "TS_JobHistoryForm"}, {313, "TS_JobProfitForm"}, {314, "TS_JobDetailsForm"},
            {315, "TS_JobBuySellForm"}, {316, "TS_SalesReportForm"}, {317, "TS_SalesRankingForm"},
            {318, "TS_CustomerLedgerForm"}, {319, "TS_ProvisionsActualsReportForm"}, {320, "TS_AWBCSRForm"},
            {321, "TS_JobControlForm"}, {322, "TS_DeliveryListForm"}, {323, "TS_CustomerProfitabilityForm"},
            {401, "TS_TransDwnloadForm"}, {403, "TS_InvoiceStatementForm"}, {601, "TS_AnalysisForm"},
            {602, "TS_ChargesAnalysisPivotForm"}, {603, "TS_SalesAnalysisForm"}, {604, "TS_CostAnalysisForm"},
        };
        // These classes serve one form number each and get an empty extra text.
        for (const auto& [formNo, cls] : plain)
            t[formNo] = {QLatin1String(cls), {}};
        return t;
    }();
    return table;
}

const Table& payrollTable()
{
    static const Table table = [] {
        Table t;
        const std::pair<int, const char*> rows[] = {
            {101, "TE_EmployeeForm"}, {102, "TE_PositionForm"}, {103, "TE_PaymentsForm"}, {104, "TE_DocumentsForm"},
            {105, "TE_WorkSiteForm"}, {106, "TE_WorkLocationForm"}, {107, "TE_LeaveMasForm"},
            {301, "TE_PayslipReportForm"}, {302, "TE_SalaryListReportForm"}, {303, "TE_MyPayslipReportForm"},
            {304, "TE_DocExpiryReportForm"}, {305, "TE_AttendanceForm"}, {306, "TE_LoanListForm"},
            {307, "TE_EmployeeDetailsForm"}, {308, "TE_SalaryPostingForm"}, {20200201, "TE_PayrollProcessForm"},
            {20200202, "TE_AddDedForm"}, {20200203, "TE_LoanForm"}, {20200204, "TE_TimesheetForm"},
            {20200205, "TE_TimesheetPostForm"}, {20200206, "TE_LeaveTransForm"},
        };
        for (const auto& [formNo, cls] : rows)
            t[formNo] = {QLatin1String(cls), {}};
        return t;
    }();
    return table;
}

// Here too the extra text separates numbers that share a class: 304 to 308 all open
// TStatementForm, with an empty text, "B", "C", "R" and "P" in turn. A new row for a shared class
// needs a text of its own, or the screen cannot tell the two clicks apart.
const Table& accountsTable()
{
    static const Table table = [] {
        Table t;
        const std::tuple<int, const char*, const char*> rows[] = {
            {101, "TChartOfAccountsForm", ""}, {102, "TCurrencyForm", ""}, {104, "TDepartmentForm", ""},
            {105, "TJobDeptForm", ""}, {107, "TAreaForm", ""}, {108, "TSalesmanForm", ""},
            {110, "TCustomerForm", "D"}, {111, "TSupplierForm", "C"}, {114, "TAssetForm", ""},
            {115, "TTermsForm", ""}, {116, "TCountryForm", ""}, {117, "TTaxForm", ""}, {119, "TTagsForm", ""},
            {120, "TBranchForm", ""},
            {301, "TCOAReportForm", ""}, {302, "TPartyListForm", ""}, {304, "TStatementForm", ""},
            {305, "TStatementForm", "B"}, {306, "TStatementForm", "C"}, {307, "TStatementForm", "R"},
            {308, "TStatementForm", "P"}, {309, "TLedgerForm", ""}, {310, "TTranListPrnDlgForm", ""},
            {311, "TJobListPrnForm", ""}, {312, "TCostSheetForm", ""}, {313, "TCostSheetSummaryForm", ""},
            {314, "TSMCommRptDlgForm", ""}, {315, "TPdcRepOptForm", ""}, {317, "TTrialBalanceForm", ""},
            {318, "TBudgetForm", ""}, {320, "TJobLedgerForm", ""}, {322, "TBalanceSheetForm", ""},
            {323, "TProfitLossForm", ""}, {324, "TDailySummaryForm", ""}, {325, "TJobSummaryForm", ""},
            {326, "TDayBookForm", ""}, {327, "TTranStatisticsForm", ""}, {328, "TCashFlowForm", ""},
            {329, "TInvoiceCollectionForm", ""}, {330, "TRegisterRptForm", ""}, {331, "TTaxRptForm", ""},
            {332, "TTaxDetailRptForm", ""}, {333, "TCostSheetAccruedForm", ""}, {334, "TTAXReturnForm", ""},
            {401, "TPDpostForm", "PDR"}, {402, "TPDpostForm", "PDI"}, {403, "TPJpostForm", "PJI"},
            {405, "TAssetDepreciationForm", ""}, {412, "TSetupForm", ""}, {413, "TFinScheduleForm", ""},
            {414, "TAcOpeningForm", ""}, {415, "TDocumentViewForm", ""}, {416, "TBankReconForm", ""},
            {417, "TPDFViewerForm", ""}, {418, "TBankReconExForm", ""},
            {601, "TAccountsAnalysisPivotForm", ""}, {602, "TDeptAnalysisPivotForm", ""},
            {603, "TSalesmanAnalysisPivotForm", ""}, {604, "TJobAnalysisPivotForm", ""},
            {605, "TJobCostAnalysisForm", ""}, {606, "TSalesDataAnalysisForm", ""}, {607, "TProfitLossAnalysisForm", ""},
        };
        for (const auto& [formNo, cls, extra] : rows)
            t[formNo] = {QLatin1String(cls), QLatin1String(extra)};
        return t;
    }();
    return table;
}

// The job screen's open-caption global of the class, or null for screens that are not job screens.
QString* openJobCaption(const QString& frmClass)
{
    // One caption is kept per class, not per form number, so all sea import numbers compete for
    // gvSP_SeaImpCaption while a sea export job may be open beside them. The class names must
    // match those in shippingTable exactly; a mismatch returns null and switches the one-job rule
    // off for that screen.
    if (frmClass == QLatin1String("TS_SeaImportForm"))
        return &gvSP_SeaImpCaption;
    if (frmClass == QLatin1String("TS_SeaExportForm"))
        return &gvSP_SeaExpCaption;
    if (frmClass == QLatin1String("TS_AirImportForm"))
        return &gvSP_AirImpCaption;
    if (frmClass == QLatin1String("TS_AirExportForm"))
        return &gvSP_AirExpCaption;
    if (frmClass == QLatin1String("TS_MiscellaniousForm"))
        return &gvSP_MiscCaption;
    return nullptr;
}

// The wording depends on the number clicked, not on the screen that is open. With A open and B
// clicked, 20200081 gives "Please close A job screen and then open 'B' job", while the other
// numbers put A in quotes as well, and three of them write "Job" with a capital.
QString secondJobRefusal(int formNo, const QString& open, const QString& clicked)
{
    switch (formNo) {
    case 20200071:
    case 20200080:
    case 20200090:
        return QStringLiteral("Please close '") + open + QStringLiteral("' Job screen and then open ") + quoted(clicked)
             + QStringLiteral(" job");
    case 20200081:
    case 20200091:
        return QStringLiteral("Please close ") + open + QStringLiteral(" job screen and then open ") + quoted(clicked)
             + QStringLiteral(" job");
    default:
        return QStringLiteral("Please close '") + open + QStringLiteral("' job screen and then open ") + quoted(clicked)
             + QStringLiteral(" job");
    }
}

// These are the four numbers that share TS_InvBaseForm. A further invoice number added to
// shippingTable has to be added here too, or it escapes the rule that one of them is open at a
// time.
bool isInvoiceKind(int formNo)
{
    return formNo == 21000001 || formNo == 21100021 || formNo == 21200011 || formNo == 21300010;
}

void refuse(const QString& text)
{
    ui::ShowInformation(text);
}

QString pleaseClose(const QString& open, const QString& clicked)
{
    return QStringLiteral("Please close ") + open + QStringLiteral(" before opening ") + clicked;
}

// Opens an accounts voucher after OpenAccountsForm has checked the view right; it makes no check
// of its own. Receipt and post-dated cheque screens are limited to one each by their counters,
// while the other classes are left to the host.
void openAccountsVoucher(FormHost& host, const FormSender& sender, int formNo)
{
    DispatchServices& services = dispatchServices();
    // Kept so that a blocked or failed opening can give the still open screens their transaction
    // code back.
    const int remembered = services.activeTranCode();
    // The last two digits carry the transaction code: a form number ending in 03 gives 3, and one
    // ending in 41 gives 41.
    const int code = formNo % 100;
    services.setActiveTranCode(code);
    gvFormCaption = sender.carriesCaption ? sender.caption : QString();
    // The service is asked about the newer receipt screen just for codes 3 and 4, since && stops
    // early for the rest. No other code looks at the flag.
    const auto target = AccountsVoucherTarget(code, (code == 3 || code == 4) && services.isNewReceiptForm(code));
    if (!target)
        return;
    const QString clicked = clickedCaption(sender);
    // Codes 12, 16 and 18 land here as well as 3 and 4 on the older screen, so one counter covers
    // all five. TReceiptPaymentForm has another class name and is not limited.
    if (target->frmClass == QLatin1String("TReceiptForm")) {
        if (gvReceiptScreens > 0) {
            refuse(pleaseClose(gvReceiptScreenCaption, clicked));
            services.setActiveTranCode(remembered);
            return;
        }
        // Set only once the counter check has passed: a refused click must not change the code
        // while another receipt screen is open. It also has to precede CreateForm, as TReceiptForm
        // gets no code in its extra text. gvPdTranCode and gvPjTranCode follow the same order.
        gvTranCode = code;
    } else if (target->frmClass == QLatin1String("TPDCForm")) {
        if (gvPdcScreens > 0) {
            refuse(pleaseClose(gvPdcScreenCaption, clicked));
            services.setActiveTranCode(remembered);
            return;
        }
        gvPdTranCode = code;
    } else if (target->frmClass == QLatin1String("TPJvForm")) {
        gvPjTranCode = code;
    }
    // The counter counts screens that opened: a screen that is not built or failed to open leaves
    // the next one free to open.
    if (!host.CreateForm(target->frmClass, sender, target->extra))
        services.setActiveTranCode(remembered);
    else if (target->frmClass == QLatin1String("TReceiptForm"))
        ++gvReceiptScreens;
    else if (target->frmClass == QLatin1String("TPDCForm"))
        ++gvPdcScreens;
}

} // namespace

std::optional<FormTarget> ShippingFormTarget(int formNo)
{
    return lookup(shippingTable(), formNo);
}

std::optional<FormTarget> PayrollFormTarget(int formNo)
{
    return lookup(payrollTable(), formNo);
}

std::optional<FormTarget> AccountsFormTarget(int formNo)
{
    return lookup(accountsTable(), formNo);
}

// For the invoice and journal screens the extra text is the code, "#" and a voucher number, with 0
// when no voucher is named: code 13 gives "13#0". The remaining classes get an empty text and
// depend on the transaction code globals set by the caller.
std::optional<FormTarget> AccountsVoucherTarget(int tranCode, bool newReceiptForm)
{
    switch (tranCode) {
    case 1: case 2: case 10: case 11: case 13: case 14: case 15: case 17: case 21:
        return FormTarget{QStringLiteral("TSalesInvForm"), QString::number(tranCode) + QStringLiteral("#0")};
    case 3: case 4:
        return FormTarget{newReceiptForm ? QStringLiteral("TReceiptPaymentForm") : QStringLiteral("TReceiptForm"), {}};
    case 5: case 7: case 19: case 20: case 41:
        return FormTarget{QStringLiteral("TJvForm"), QString::number(tranCode) + QStringLiteral("#0")};
    case 6:
        return FormTarget{QStringLiteral("TPJvForm"), {}};
    case 8: case 9:
        return FormTarget{QStringLiteral("TPDCForm"), {}};
    // These codes stay on the older receipt screen whatever newReceiptForm says.
    case 12: case 16: case 18:
        return FormTarget{QStringLiteral("TReceiptForm"), {}};
    case 23:
        return FormTarget{QStringLiteral("TExpenseSheetForm"), {}};
    default:
        return std::nullopt;
    }
}

// Takes the class from AccountsVoucherTarget and swaps the "#0" for the real number: code 5 and
// voucher 120 turn "5#0" into "5#120". TReceiptForm, which has an empty text when opened from the
// menu, gets one here as well. TReceiptPaymentForm and TExpenseSheetForm keep theirs empty.
std::optional<FormTarget> GivenVoucherTarget(int tranCode, int voucherNo, bool newReceiptForm)
{
    // No menu item enters type 22, but the invoice screen shows its vouchers.
    std::optional<FormTarget> target = tranCode == 22 ? FormTarget{QStringLiteral("TSalesInvForm"), {}}
                                                      : AccountsVoucherTarget(tranCode, newReceiptForm);
    if (!target)
        return std::nullopt;
    // A reference into target, valid to the end because only extra is changed below.
    const QString& frmClass = target->frmClass;
    if (frmClass == QLatin1String("TSalesInvForm") || frmClass == QLatin1String("TJvForm") ||
        frmClass == QLatin1String("TReceiptForm"))
        target->extra = QString::number(tranCode) + u'#' + QString::number(voucherNo);
    else if (frmClass != QLatin1String("TReceiptPaymentForm") && frmClass != QLatin1String("TExpenseSheetForm"))
        return std::nullopt;  // templates and post-dated cheques are no ledger vouchers
    return target;
}

QWidget* OpenGivenVoucher(FormHost& host, int tranCode, int voucherNo, int finYrCode, const QString& otherYearText)
{
    // Checked before anything else, so a voucher of another year leaves the active code, the
    // caption and the counters as they were.
    if (finYrCode != gvFinYrCode) {
        ui::MessageDlg(otherYearText, ui::MsgType::Warning, ui::MsgButton::Ok);
        return nullptr;
    }
    DispatchServices& services = dispatchServices();
    const auto target = GivenVoucherTarget(tranCode, voucherNo, (tranCode == 3 || tranCode == 4) && services.isNewReceiptForm(tranCode));
    if (!target)
        return nullptr;
    // Decides three things below: whether an open receipt screen blocks this one, whether
    // gvTranCode is set, and whether the counter goes up.
    const bool receiptKind = target->frmClass == QLatin1String("TReceiptForm");
    const int remembered = services.activeTranCode();
    services.setActiveTranCode(tranCode);
    // Loaded after the active code is set and before the receipt check, because the refusal names
    // the voucher type as well as the screen in the way.
    const QString name = services.loadVoucherType(tranCode);
    if (receiptKind && gvReceiptScreens > 0) {
        refuse(pleaseClose(gvReceiptScreenCaption, name));
        services.setActiveTranCode(remembered);
        return nullptr;
    }
    // The sender used below is not a menu item, so the voucher type's name is left as the pending
    // caption. It is set after the receipt check, and a refusal therefore leaves the caption
    // alone.
    gvFormCaption = name;
    if (receiptKind)
        gvTranCode = tranCode;
    QWidget* screen = host.CreateForm(target->frmClass, FormSender::other(), target->extra);
    // The screen's Hint is compared with the extra text to learn which voucher it holds: asked for
    // "5#120", a tab that reports "5#98" is the wrong one. Screens with an empty extra text cannot
    // be compared and are accepted as they come.
    if (screen && !target->extra.isEmpty() && screen->property("Hint").toString() != target->extra) {
        // The tab of this type was open on another voucher, whose entry must not be dropped:
        // it comes forward, and the user is told why it does not show the voucher asked for.
        refuse(pleaseClose(name, name));
        // The receipt counter stays as it is, since no new screen was opened, and the active code
        // stays on the type whose tab is now in front.
        return nullptr;
    }
    if (!screen)
        services.setActiveTranCode(remembered);
    else if (receiptKind)
        ++gvReceiptScreens;
    return screen;
}

// A tag that DecodeMenuTag cannot read is ignored without a message.
void OnMenuItemClick(FormHost& host, const FormSender& sender)
{
    if (const auto target = DecodeMenuTag(sender.tag))
        DispatchMenuItem(host, target->package, sender, target->formNo);
}

void DispatchMenuItem(FormHost& host, const QString& package, const FormSender& sender, int formNo)
{
    // Each dispatcher checks the view right of the form before anything opens; the flags of the
    // opened screen are loaded when its tab becomes active.
    if (package == QLatin1String("AC"))
        OpenAccountsForm(host, sender, formNo);
    else if (package == QLatin1String("SP"))
        OpenShippingForm(host, sender, formNo);
    else if (package == QLatin1String("E"))
        OpenPayrollForm(host, sender, formNo);
    // "RE" and "IV" have no screens in this program; other packages have no dispatcher.
}

// The group and the flags are loaded before the right is asked. A number without a screen or
// without the view right ends silently; a clash with an open screen is explained to the user.
void OpenShippingForm(FormHost& host, const FormSender& sender, int formNo)
{
    DispatchServices& services = dispatchServices();
    const QString caption = clickedCaption(sender);
    services.loadGroupForPackage(QStringLiteral("SP"));
    // Loads the access flags for the long transaction numbers such as 20200070; masters, reports
    // and analyses, numbered 101 to 604, skip this step.
    if (formNo > 20000)
        services.setFormAccessFlags(formNo, QStringLiteral("SP"));
    const auto target = ShippingFormTarget(formNo);
    if (!target || !mayView(formNo, QStringLiteral("SP")))
        return;
    if (isInvoiceKind(formNo) && services.shippingInvoiceOpen()) {
        refuse(QStringLiteral("Cannot use Invoice, Cash Memo, Credit Note and Debit Note at the same time"));
        return;
    }
    // An empty caption means that no job screen of the class is in the way. A click with the same
    // caption as the open job passes on to the host, and a different one is refused: with A open,
    // A goes through and B does not.
    if (const QString* open = openJobCaption(target->frmClass); open && !open->isEmpty() && *open != caption) {
        refuse(secondJobRefusal(formNo, *open, caption));
        return;
    }
    host.CreateForm(target->frmClass, sender, target->extra);
}

void OpenAccountsForm(FormHost& host, const FormSender& sender, int formNo)
{
    DispatchServices& services = dispatchServices();
    services.loadGroupForPackage(QStringLiteral("AC"));
    // Done before the right is asked, and only for numbers up to 1000; voucher clicks skip it.
    if (formNo <= 1000 && !gvLcModule)
        services.hideAccountsForm(106);
    if (!mayView(formNo, QStringLiteral("AC")))
        return;
    // Vouchers branch off after the right check and before the table lookup, as accountsTable
    // holds no number above 1000.
    if (formNo > 1000) {
        openAccountsVoucher(host, sender, formNo);
        return;
    }
    const auto target = AccountsFormTarget(formNo);
    // The tax master 117 needs the company's tax switch and otherwise stays shut without a
    // message, like an unknown number.
    if (!target || (formNo == 117 && !gvTaxEnabled))
        return;
    const QString clicked = clickedCaption(sender);
    if (formNo == 414 && !services.isFirstFinancialYear()) {
        refuse(QStringLiteral("Opening balance can be entered only in the first financial year"));
        return;
    }
    // The two PDC posting screens need both counters at zero, because they take both places when
    // they open. If both kinds are open the user gets two messages, one for each screen to close.
    if (formNo == 401 || formNo == 402) {
        if (gvPdcScreens > 0 || gvReceiptScreens > 0) {
            if (gvPdcScreens > 0)
                refuse(pleaseClose(gvPdcScreenCaption, clicked));
            if (gvReceiptScreens > 0)
                refuse(pleaseClose(gvReceiptScreenCaption, clicked));
            return;
        }
    } else if (formNo == 403) {
        // Recurring posting competes with receipt screens only, so an open TPDCForm does not stop
        // it.
        if (gvReceiptScreens > 0) {
            refuse(QStringLiteral("Please close ") + gvReceiptScreenCaption
                   + QStringLiteral(" before opening Recurring voucher Posting"));
            return;
        }
    }
    if (!host.CreateForm(target->frmClass, sender, target->extra))
        return;
    // Only a screen that opened holds its kind's place.
    if (formNo == 401 || formNo == 402)
        ++gvPdcScreens;
    if (formNo >= 401 && formNo <= 403)
        ++gvReceiptScreens;
}

// Payroll screens have no one-at-a-time rule: a table entry and the view right are enough.
void OpenPayrollForm(FormHost& host, const FormSender& sender, int formNo)
{
    dispatchServices().loadGroupForPackage(QStringLiteral("E"));
    const auto target = PayrollFormTarget(formNo);
    if (target && mayView(formNo, QStringLiteral("E")))
        host.CreateForm(target->frmClass, sender, target->extra);
}

// The package decides both whose right is asked and which settings class opens. A package other
// than these three opens nothing, even when the right is granted.
void OpenModuleSettings(FormHost& host, const QString& package, const FormSender& sender, int formNo)
{
    dispatchServices().setFormAccessFlags(formNo, package);
    if (!mayView(formNo, package))
        return;
    if (package == QLatin1String("AC"))
        host.CreateForm(QStringLiteral("TSetupForm"), sender);
    else if (package == QLatin1String("SP"))
        host.CreateForm(QStringLiteral("TS_SetupForm"), sender);
    else if (package == QLatin1String("E"))
        host.CreateForm(QStringLiteral("TE_SettingsForm"), sender);
}

// Group, flags and right are those of "SP" whatever package is passed; the package merely picks
// between the two classes.
void OpenQuickView(FormHost& host, const QString& package, const FormSender& sender, int formNo)
{
    DispatchServices& services = dispatchServices();
    services.loadGroupForPackage(QStringLiteral("SP"));
    services.setFormAccessFlags(formNo, QStringLiteral("SP"));
    if (!mayView(formNo, QStringLiteral("SP")))
        return;
    host.CreateForm(package == QLatin1String("SP") ? QStringLiteral("TS_QuickViewForm") : QStringLiteral("TQuickViewForm"), sender);
}

// The right is asked under "AC" for both packages, so the shipping variant also depends on the
// accounts right for formNo.
void OpenBalanceUpdate(FormHost& host, const QString& package, const FormSender& sender, int formNo)
{
    dispatchServices().loadGroupForPackage(QStringLiteral("AC"));
    if (!mayView(formNo, QStringLiteral("AC")))
        return;
    if (package == QLatin1String("AC"))
        host.CreateForm(QStringLiteral("TAcbalUpdateForm"), sender);
    else if (package == QLatin1String("SP"))
        host.CreateForm(QStringLiteral("TSPBalUpdateForm"), sender);
}

void OpenThingsToDo(FormHost& host, const QString& package)
{
    // The same screen serves any package, so the argument has no effect.
    Q_UNUSED(package);
    host.CreateForm(QStringLiteral("TThingstodoSPForm"), FormSender::other());
}
