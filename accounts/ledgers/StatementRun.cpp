// The statement screen's runs: the Preview button, the selection, the "Transactions" page with
// its voucher and allocation links, the footer's save and the saved reports.
#include "accounts/ledgers/Statement.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/ledgers/BalanceListLayouts.h"
#include "accounts/ledgers/StatementOutput.h"
#include "accounts/statements/StatementScreens.h"
#include "accounts/vouchers/Alloc.h"
#include "accounts/vouchers/PrevAlloc.h"
#include "accounts/vouchers/VoucherOpener.h"
#include "app/base/PrintPreviewForm.h"
#include "app/shared/DisplayFormats.h"
#include "app/shared/FormHost.h"
#include "app/shared/Session.h"
#include "app/shared/UserRights.h"
#include "platform/money/Money.h"
#include "platform/report/Report.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>

#include <set>

using statement_screens::Chosen;

namespace {

// Blanks around the stored value are cut, so codes and names can be compared, passed on and shown
// without padding.
QString text(const platform::db::ClientDataSet& set, const char* name)
{
    return set.FieldByName(QLatin1String(name)).AsString().trimmed();
}

int number(const platform::db::ClientDataSet& set, const char* name)
{
    return set.FieldByName(QLatin1String(name)).AsInteger();
}

// The voucher types whose screens a statement line opens.
bool opensInScreen(int tranCode)
{
    // A line whose code is not in this set is simply not opened: cxBtnOpenVoucherClick returns
    // without a message.
    static const std::set<int> codes{1, 2, 3, 4, 5, 7, 10, 11, 12, 13, 14, 15, 16, 17, 19, 21, 22, 23};
    return codes.count(tranCode) > 0;
}

// Excel and Screen have devices of their own; every other output choice goes to the printer.
QString reportDevice(int output)
{
    switch (output) {
    case TStatementForm::Excel: return report::devices::Xlsx;
    case TStatementForm::Screen: return report::devices::Screen;
    default: return report::devices::Printer;
    }
}

} // namespace

// shown_ keeps the first-time set-up from being started again by later Show or WindowActivate
// events. The event still goes on to QWidget in either case, so its normal handling is not lost.
bool TStatementForm::event(QEvent* event)
{
    // The tab activates the screen when it opens it; the screen may never have been shown then.
    if ((event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) && !shown_)
        ui::Guarded([this] { FormShow(); });
    return QWidget::event(event);
}

// Returns the codes of the rows selected in the grid, or the code of the current row when none is
// selected. With three rows selected the result has three codes; with none, one. It is empty only
// when the list is closed or has no rows, and cxbtnExecuteClick relies on that for its "No records
// selected!" check.
QStringList TStatementForm::SelectedAccounts()
{
    platform::db::ClientDataSet& list = sets.fdqAcList;
    QStringList codes;
    if (!list.Active() || list.IsEmpty())
        return codes;
    const platform::db::Field& code = list.FieldByName(QStringLiteral("AC_CODE"));
    for (int row : cxgrdAcList->selectedDataRows())
        codes << list.ValueAt(row, code).toString().trimmed();
    if (codes.isEmpty())
        codes << text(list, "AC_CODE");
    return codes;
}

void TStatementForm::cxbtnSelectAllClick()
{
    cxgrdAcList->setAllChecked(true);
}

void TStatementForm::cxbtnClearAllClick()
{
    // Row selection and check marks are cleared by separate calls. When this leaves no selected
    // rows, SelectedAccounts falls back to the current row, so a run after clearing still covers
    // one account.
    cxgrdAcList->clearSelection();
    cxgrdAcList->setAllChecked(false);
}

void TStatementForm::FillTempCustomers()
{
    TStatementSets::FillTempCustomers(SelectedAccounts());
}

// The format and the filter come after the open because the open may replace the query text. The
// filter takes the Show choice from the item data of cbFilters, not from its position, and uses
// gvSuppressDecimal as the limit below which a balance counts as zero.
void TStatementForm::OpenBalanceList()
{
    sets.OpenBalanceList(AcType, edtToDate->date());
    sets.fdqBalanceList.FieldByName(QStringLiteral("BALANCE")).SetDisplayFormat(GetNegFormat(dmAccounts().BaseCurrencyDecimals()));
    sets.FilterBalanceList(cbFilters->currentData().toInt(), gvSuppressDecimal);
}

// Picks the run by report type in a fixed order, and each branch returns. The balance lists and
// the as-on ageing reports come before the check for an empty selection; the reports on chosen
// accounts come after it.
void TStatementForm::cxbtnExecuteClick()
{
    cxbtnExecute->setEnabled(false);
    sets.fdqAcList.DisableControls();
    // The guard gives back the button and the list's controls on every way out, including the
    // early returns below and an exception thrown by a report.
    const auto restore = qScopeGuard([this] {
        sets.fdqAcList.EnableControls();
        cxbtnExecute->setEnabled(true);
    });
    const int type = RptType();
    const QStringList selected = SelectedAccounts();
    // Only the "OS" and "FS" statements ask, and not for e-mail. Twenty accounts run without a
    // question; twenty-one bring it up, and a refusal ends the run before anything is read.
    if ((StType == QLatin1String("OS") || StType == QLatin1String("FS")) && PrintOption() != Email &&
        selected.size() > 20 &&
        !ui::ConfirmYesNo(QStringLiteral("Selecting multiple account statements can cause considerable amount of time "
                                         "to process this report!\rAre your sure you want to select multiple accounts?")))
        return;
    cxRgRptTypeClick();
    // This report is a preview of the account grid itself, so no further query is run for it.
    if (type == BalanceCurrent) {
        PreviewGrid(*cxgrdAcList, QStringLiteral("Balance List") + QStringLiteral(" Preview"),
                    QStringLiteral("Balance List") + QStringLiteral("\n") + QStringLiteral(" As on ") +
                        edtToDate->text(),
                    true, true);
        return;
    }
    // The as-on list is read by account type, so the selected rows play no part in it. The save
    // tick counts only while its box is visible; a tick left in a hidden box is ignored.
    if (type == BalanceAsOn) {
        OpenBalanceList();
        const QString saved = PrintBalanceList(
            *rptBalanceList, sets.fdqBalanceList,
            {.acType = AcType, .asOn = edtToDate->date(), .device = reportDevice(PrintOption()),
             .saveReport = cxCbSaveReport->isVisible() && cxCbSaveReport->isChecked()});
        // An empty result means no file name came back, and the name from an earlier run is then
        // kept.
        if (!saved.isEmpty())
            savedReport = saved;
        return;
    }
    // Choice 2 sends the ageing reports on to the selected accounts further down; the other
    // choices are handled by PrintAgeingAsOn.
    const bool currentDate = Chosen(cxRgAgRptType) == 2;
    if (type == AgingSummary && !currentDate) {
        // Portrait wins whatever rgAgCol holds; the column choice matters only for the other as-on
        // summary.
        PrintAgeingAsOn(Chosen(cxRgAgRptType) == 1 ? AgeingReport::AsOnPortrait
                        : Chosen(rgAgCol) == 1      ? AgeingReport::AsOnSummary7
                                                    : AgeingReport::AsOnSummary);
        return;
    }
    if (type == AgingDetailed && !currentDate) {
        PrintAgeingAsOn(AgeingReport::AsOnDetail);
        return;
    }
    if (selected.isEmpty()) {
        ui::ShowInformation((type == AgingSummary || type == AgingDetailed) ? QStringLiteral("No records selected!")
                                                                            : QStringLiteral("No Account's Selected"));
        return;
    }
    // The range test depends on the order of the report type values: a new value placed between
    // AgingSummary and OutstandingBills would come through here too. BuildReportData has to run
    // first, as PrintReportData prints its result.
    if (type >= AgingSummary && type <= OutstandingBills && PrintOption() != Email) {
        BuildReportData();
        PrintReportData();
        return;
    }
    if (type == Outstanding || type == Full) {
        // The output object is made at the first statement run and kept for later ones.
        if (!statements)
            statements = std::make_unique<TStatementOutput>();
        statements->Run(*this, selected);
        return;
    }
    // What is left (an ageing or outstanding-bill run by e-mail) this screen does not carry.
    ui::ShowInformation(QStringLiteral("The report \"") + cxRgRptType[size_t(type)]->text() +
                        QStringLiteral("\" is not available in this version."));
}

// Page 0 is the account list, page 1 the statement lines, and any other page the send log. The
// account type and ageing choices can be changed on page 0 only, and going back there closes the
// lines, so they are read anew at the next visit.
void TStatementForm::cxPCPageChanging(int page)
{
    cxAcType->setEnabled(page == 0);
    grpAgeing->setEnabled(page == 0);
    if (page == 0) {
        sets.cdsLedger.Close();
        return;
    }
    if (page == 1) {
        showStatementLines();
        // Allocation is offered only for type "R" or "P" in an "OS" or "FS" statement; with type
        // "G" the button stays disabled.
        const bool party = AcType == QLatin1String("R") || AcType == QLatin1String("P");
        cxBtnBillwiseAllocation->setEnabled(party && (StType == QLatin1String("OS") || StType == QLatin1String("FS")));
        return;
    }
    // Closing before opening reads the log again, so entries added since the last visit appear;
    // the cursor then goes to the last row.
    fdqSendLog.Close();
    fdqSendLog.Open();
    fdqSendLog.Last();
}

// Shows the lines of the list's current row, not of all selected accounts. With no row to show,
// the lines are closed and the caption reset, so those of an earlier account do not stay on view.
void TStatementForm::showStatementLines()
{
    platform::db::ClientDataSet& list = sets.fdqAcList;
    if (!list.Active() || list.IsEmpty()) {
        sets.cdsLedger.Close();
        lblAccount->setText(QStringLiteral("Account"));
        return;
    }
    lblAccount->setText(QStringLiteral("Account: ") + text(list, "AC_NAME"));
    // The full statement reads its From date; the others everything of the year up to the date.
    const QDate from = StType == QLatin1String("FS") ? edtFromDate->date() : dmAccounts().AC_TrStDate();
    sets.OpenStatementLines(text(list, "AC_CODE"), from, edtToDate->date());
    const QString format = GetNegFormat(dmAccounts().BaseCurrencyDecimals());
    // The formats are set again after each open, once the lines' fields are there.
    for (const char* name : {"BALDEBIT", "BALCREDIT"})
        sets.cdsLedger.FieldByName(QLatin1String(name)).SetDisplayFormat(format);
}

// The year is checked before the type, so a line of another financial year gives the warning even
// if its type has no screen. The same text goes along to OpenAccountsVoucher.
void TStatementForm::cxBtnOpenVoucherClick()
{
    platform::db::ClientDataSet& lines = sets.cdsLedger;
    if (!lines.Active() || lines.IsEmpty())
        return;
    const QString otherYear = QStringLiteral("This transaction is not in current financial year!");
    if (number(lines, "FIN_YR_CODE") != dmAccounts().AC_ActiveFinYrCode()) {
        ui::MessageDlg(otherYear, ui::MsgType::Warning, ui::MsgButton::Ok);
        return;
    }
    const int code = number(lines, "TRAN_CODE");
    if (!opensInScreen(code))
        return;
    OpenAccountsVoucher(code, number(lines, "TRAN_NO"), number(lines, "VOUCHER_NO"), otherYear);
}

void TStatementForm::cxBtnBillwiseAllocationClick()
{
    platform::db::ClientDataSet& lines = sets.cdsLedger;
    if (!lines.Active() || lines.IsEmpty())
        return;
    const platform::db::ClientDataSet& list = sets.fdqAcList;
    // The amount to allocate is net of discount in the voucher's currency: 1000.00 less a discount
    // of 25.00 gives 975.00. Both parts become Money first, so the subtraction is not done on
    // doubles.
    const Money amount = Money::fromDouble(lines.FieldByName(QStringLiteral("FC_AMOUNT")).AsFloat()) -
                         Money::fromDouble(lines.FieldByName(QStringLiteral("DISC_FC_AMOUNT")).AsFloat());
    const bool saved = ShowAllocationForm(
        1, number(lines, "TRAN_CODE"), number(lines, "TRAN_NO"), number(lines, "UNALLOCSLNO"),
        text(lines, "TRAN_ABBREV") + QStringLiteral(" ") + text(lines, "VOUCHER_NO"),
        lines.FieldByName(QStringLiteral("VOUCHER_DATE")).AsDateTime().date(), text(list, "AC_CODE"),
        text(list, "AC_NAME"), amount, text(lines, "DR_CR"), text(lines, "CURRENCY_CODE"),
        lines.FieldByName(QStringLiteral("CONV_RATE")).AsFloat());
    // The lines are read again only after a save; a cancelled form leaves the rows and the cursor
    // as they were.
    if (saved)
        showStatementLines();
}

// The account code comes from the line itself here, while the allocation form above takes code and
// name from the account list.
void TStatementForm::btnShowAllocationsClick()
{
    platform::db::ClientDataSet& lines = sets.cdsLedger;
    if (!lines.Active() || lines.IsEmpty())
        return;
    ShowPreviousAllocations(number(lines, "TRAN_CODE"), number(lines, "TRAN_NO"), number(lines, "UNALLOCSLNO"),
                            text(lines, "AC_CODE"));
}

void TStatementForm::btnSaveFooterClick()
{
    // The footer is the company's: only a user who may edit on this screen changes it.
    if (!gvCanEdit) {
        ui::ShowError(QStringLiteral("You do not have the right to change the statement footer."));
        return;
    }
    // SaveStatementFooter throws when the company's row is not updated, so the message below
    // appears only after the commit.
    TStatementSets::SaveStatementFooter(cxStatementFooter->toPlainText());
    ui::ShowInformation(QStringLiteral("Statement footer saved."));
}

void TStatementForm::btnOpenReportClick()
{
    // Without a host there is nowhere to open the viewer, and the click does nothing.
    if (FormHost* host = Host())
        host->CreateForm(QStringLiteral("TPDFViewerForm"), FormSender::control(QStringLiteral("PDF Viewer"), 417));
}
