// What the invoice screen offers while a document is typed: the captions of both line grids with
// the charge's name shown for its key, amounts in the decimals of the document's currency,
// lookups that find the row typed, the party, addressee and narration searches, and the
// documents, reminder and new-customer buttons.
#include "InvoiceScreenFixture.h"

#include "app/base/SearchEx.h"
#include "app/shared/Session.h"
#include "integrations/services/IntegrationServices.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/GridModel.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/invoicing/S_InvBase.h"
#include "shipping/masters/nSearch.h"
#include "testkit/LedgerCheck.h"
#include "testkit/RecordedServices.h"

#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>

namespace {

class InvoiceScreenEntry : public InvoiceScreenFixture
{
protected:
    void TearDown() override
    {
        gvTaxEnabled = taxWas;
        resetIntegrationServices();
    }
    static QStringList captions(const ui::DataGrid& grid)
    {
        QStringList shown;
        for (const QString& field : grid.shownFields())
            shown << grid.gridModel()->headerData(grid.columnOf(field), Qt::Horizontal).toString();
        return shown;
    }
    static QString cell(const ui::DataGrid& grid, const char* field)
    {
        return grid.gridModel()->index(0, grid.columnOf(QLatin1String(field))).data().toString();
    }
    static void type(QWidget* target, const QString& text)
    {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(target, &press);
        }
    }
    // Picks the row of the search window whose column holds the text.
    static std::function<void(QDialog&)> pick(const QString& field, const QString& text)
    {
        return [field, text](QDialog& dialog) {
            ui::DataGrid& grid = *static_cast<TSearchExForm&>(dialog).cxgrdSearch;
            for (int r = 0; r < grid.shownRowCount(); ++r) {
                const QModelIndex at = grid.gridModel()->index(r, grid.columnOf(field));
                if (at.data().toString().trimmed() == text)
                    grid.view()->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect |
                                                                          QItemSelectionModel::Rows);
            }
            static_cast<TSearchExForm&>(dialog).btnOk->click();
        };
    }
    bool taxWas = gvTaxEnabled;
};

TEST_F(InvoiceScreenEntry, BothLineGridsShowTheirCaptionsAndTheChargeByName)
{
    exec("UPDATE S_SETUP SET INVDET_CHARGES_DROPDOWN = 'Y', INV_SHOWBAS = 'Y', INV_SHOWAGENCY = 'N'");
    dmShipping().LoadShippingSetup();
    const std::pair<bool, QStringList> grids[] = {
        {false, {"Account", "Narration", "Unit", "Qty/Weight", "Rate", "Freight", "BAS", "Total"}},
        {true, {"Charge", "Narration", "Qty", "Unit", "Price", "Amount", "Tax", "%", "Tax Amount", "Total"}},
    };
    for (const auto& [tax, expected] : grids) {
        SCOPED_TRACE(tax ? "tax grid" : "plain grid");
        gvTaxEnabled = tax;
        TS_InvBaseForm* screen = open(1, true);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(captions(*screen->cxGrdInvDet), expected);
        EXPECT_EQ(screen->pnlTotals->isVisibleTo(screen), !tax);
        // The charge picked gives the line its name, and the grid shows the charge by that name.
        platform::db::ClientDataSet& lines = dmShipping().cdsInvDet;
        lines.Append();
        lines.FieldByName(QStringLiteral("CHARGEKEY")).SetValue(3);
        lines.FieldByName(QStringLiteral("RATE")).SetValue(10);
        lines.Post();
        EXPECT_EQ(lines.FieldByName(QStringLiteral("NARRATION")).AsString(), "AGENCY FEE");
        EXPECT_EQ(cell(*screen->cxGrdInvDet, "CHARGEKEY"), "AGENCY FEE");
        EXPECT_EQ(click(screen->btnUndo), QStringList());
        // Reopening the document keeps the columns in their order.
        screen->OpenVoucher(0);
        EXPECT_EQ(captions(*screen->cxGrdInvDet), expected);
        screen->close();
    }
}

TEST_F(InvoiceScreenEntry, AmountsFollowTheDecimalsOfTheDocumentsCurrency)
{
    gvTaxEnabled = false;
    TS_InvBaseForm* screen = open(1, true);
    ASSERT_NE(screen, nullptr);
    addLine(2, 50);
    auto* amount = screen->pnlTotals->editorAs<ui::DbNumberEdit>(QStringLiteral("AMOUNT"));
    ASSERT_NE(amount, nullptr);
    // The base currency's decimals first, then a currency with the other count of the two.
    const int baseDecimals =
        value("SELECT DECIMALS FROM CURRENCY WHERE CURRENCY_CODE = ?", {hdr("CURR_CODE").AsString().trimmed()}).toInt();
    const int otherDecimals = baseDecimals == 3 ? 2 : 3;
    const QString other = value("SELECT FIRST 1 CURRENCY_CODE FROM CURRENCY WHERE DECIMALS = ?", {otherDecimals}).toString();
    EXPECT_EQ(amount->text(), QString::number(100.0, 'f', baseDecimals));
    EXPECT_EQ(cell(*screen->cxGrdInvDet, "TOTAL"), QString::number(100.0, 'f', baseDecimals));
    hdr("CURR_CODE").SetValue(other);
    EXPECT_EQ(amount->text(), QString::number(100.0, 'f', otherDecimals));
    EXPECT_EQ(cell(*screen->cxGrdInvDet, "RATE"), QString::number(50.0, 'f', otherDecimals));
    EXPECT_EQ(screen->cxGrdInvDet->summaryText(QStringLiteral("TOTAL")), QString::number(100.0, 'f', otherDecimals));
    EXPECT_EQ(dmShipping().cdsInvHdr.FieldByName(QStringLiteral("TAX_AMOUNT")).EditFormat(),
              QStringLiteral("0.") + QString(otherDecimals, QLatin1Char('0')));
}

TEST_F(InvoiceScreenEntry, TypingInAHeaderLookupFindsTheRow)
{
    TS_InvBaseForm* screen = open(1, true);
    ASSERT_NE(screen, nullptr);
    // The currency: its code typed picks its row.
    auto* currency = screen->pnlHeader->editorAs<ui::DbLookupCombo>(QStringLiteral("CURR_CODE"));
    ASSERT_NE(currency, nullptr);
    currency->setFocus();
    session.runAsUserAction([&] { type(currency, QStringLiteral("AED")); });
    EXPECT_EQ(hdr("CURR_CODE").AsString().trimmed(), "AED");
    // The sales account: any part of its name lists it, its code typed in full picks it.
    auto* account = screen->pnlHeader->editorAs<ui::DbLookupCombo>(QStringLiteral("SALESAC_CODE"));
    ASSERT_NE(account, nullptr);
    account->completer()->setCompletionPrefix(QStringLiteral("sea imp"));
    ASSERT_TRUE(account->completer()->setCurrentRow(0));
    EXPECT_EQ(account->completer()->currentCompletion().trimmed(), "SALES - SEA IMPORT");
    hdr("SALESAC_CODE").Clear();
    account->setFocus();
    session.runAsUserAction([&] {
        type(account, QStringLiteral("41010003"));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(account, &enter);
    });
    EXPECT_EQ(hdr("SALESAC_CODE").AsString().trimmed(), "41010003");
    EXPECT_NE(qobject_cast<ui::DbLookupCombo*>(screen->pnlHeader->editor(QStringLiteral("SMANCODE"))), nullptr);
    EXPECT_NE(qobject_cast<ui::DbLookupCombo*>(screen->pnlJob->editor(QStringLiteral("JOB_TYPE"))), nullptr);
}

TEST_F(InvoiceScreenEntry, TheSearchesWriteWhatIsPicked)
{
    exec("INSERT INTO S_SHIPCUSTOMER (SHIPCUSTKEY, CUSTNAME) VALUES (77, 'DUNE LOGISTICS')");
    dmShippingLkp().OpenLists();
    TS_InvBaseForm* screen = open(1, false);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(click(screen->btnNew), QStringList());

    // The party, through the button of its name.
    session.answers().handleModal(pick(QStringLiteral("AC_CODE"), Customer));
    session.runAsUserAction([screen] { screen->edAcName->buttonAction()->trigger(); });
    EXPECT_EQ(hdr("AC_CODE").AsString(), Customer);
    EXPECT_EQ(screen->edAcName->text(), "Gulf Traders");

    // The "Other" addressee's name shows only for "Other", and its search writes the key.
    EXPECT_FALSE(screen->edAddrName->isVisibleTo(screen));
    hdr("ADDR_TO").SetValue(QStringLiteral("O"));
    EXPECT_TRUE(screen->edAddrName->isVisibleTo(screen));
    TnSearchForm* customers = FindSearchDialog(QStringLiteral("Customer"));
    ASSERT_NE(customers, nullptr);
    session.answers().handleModal([customers](QDialog&) {
        dmShippingLkp().qryConsigneeL.Locate(QStringLiteral("SHIPCUSTKEY"), 77);
        customers->btnSelect->click();
    });
    session.runAsUserAction([screen] { screen->edAddrName->buttonAction()->trigger(); });
    EXPECT_EQ(hdr("ADDR_KEY").AsInteger(), 77);
    EXPECT_EQ(screen->edAddrName->text(), "DUNE LOGISTICS");

    // The narration of a line, through the button of its column.
    dmShipping().cdsInvDet.Append();
    session.answers().handleModal(pick(QStringLiteral("CHARGENAME"), QStringLiteral("AGENCY FEE")));
    const ui::GridColumn* narration = screen->cxGrdInvDet->columnSpec(QStringLiteral("NARRATION"));
    ASSERT_TRUE(narration && narration->onButton);
    session.runAsUserAction([&] { narration->onButton(*screen->cxGrdInvDet); });
    EXPECT_EQ(dmShipping().cdsInvDet.FieldByName(QStringLiteral("NARRATION")).AsString(), "AGENCY FEE");
}

TEST_F(InvoiceScreenEntry, DocumentsReminderAndNewCustomerGoToTheirServices)
{
    TS_InvBaseForm* screen = open(1, true);
    ASSERT_NE(screen, nullptr);
    hdr("SALESAC_CODE").SetValue(Sales);
    addLine(1, 30);
    ASSERT_EQ(click(screen->btnSave), QStringList());
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));

    QVariantList documents, reminder;
    testkit::recordDocumentsAndReminders(documents, reminder);
    EXPECT_EQ(click(screen->btnDocuments), QStringList());
    EXPECT_EQ(documents, QVariantList({1, hdr("TRAN_NO").AsInteger(), Customer}));
    EXPECT_EQ(session.runAsUserAction([screen] { screen->Reminder1->trigger(); }), QStringList());
    EXPECT_EQ(screen->Reminder1->shortcut(), QKeySequence(Qt::Key_F6));
    EXPECT_EQ(reminder, QVariantList({"INV # 1 Invoice", "", "SP", 1, hdr("INV_KEY").AsInteger(), 1,
                                      hdr("VOUCHER_DATE").AsDate()}));
    // The program's own attachment screen: the scratch company keeps its documents in a document
    // database it does not have, which is said in a message, and nothing ends.
    resetIntegrationServices();
    const QStringList refused = click(screen->btnDocuments);
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused.front().contains("document database")) << refused.front().toStdString();

    // A new customer opens the customer master for a new account.
    ASSERT_TRUE(screen->btnCustomer->isVisibleTo(screen));
    ASSERT_TRUE(screen->btnCustomer->isEnabled());
    EXPECT_EQ(click(screen->btnCustomer), QStringList());
    QWidget* opened = nullptr;
    for (QWidget* widget : QApplication::allWidgets())
        if (QLatin1String(widget->metaObject()->className()) == QLatin1String("TCustomerForm"))
            opened = widget;
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->property("Hint").toString(), "D");
}

} // namespace
