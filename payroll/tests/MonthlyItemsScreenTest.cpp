// The monthly additions and deductions screen (form 20200202) in the program's main window:
// items entered and stored through its own save with awkward three-decimal amounts and read by
// the payroll run; an incomplete item refused and kept; a posted month read-only, and one posted
// by another connection during an entry refused inside the save; two connections editing one
// month keep each other's work, and an item another connection changed meanwhile is not
// overwritten.
#include "PayrollScreen.h"

#include "app/shared/SessionConnections.h"
#include "payroll/E_AddDed.h"
#include "payroll/MonthlyItems.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldPanel.h"
#include "testkit/LedgerCheck.h"

#include <QComboBox>

namespace {

using namespace payrolltest;
using platform::db::ClientDataSet;
using platform::db::execute;

class MonthlyItemsScreenTest : public ::testing::Test, public PayrollScreen
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << session.messages().join('|').toStdString();
        const testkit::ProgramSession::Opened opened = session.openForm(QStringLiteral("E"), 20200202);
        ASSERT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        screen = qobject_cast<TE_AddDedForm*>(opened.screen);
        ASSERT_NE(screen, nullptr);
    }
    ClientDataSet& items() { return screen->Items().cdsPayTrans; }
    // Adds an item through the screen's "Add" with the values given (an invalid QVariant: left empty).
    void add(const QVariant& employee, const QVariant& payment, const QVariant& amount, const QString& narration = {})
    {
        session.runAsUserAction([this] { screen->btnAdd->click(); });
        ASSERT_TRUE(screen->Items().Editing());
        if (employee.isValid())
            items().FieldByName("AC_CODE").SetValue(employee);
        if (payment.isValid())
            items().FieldByName("PAYMENTID").SetValue(payment);
        if (amount.isValid())
            items().FieldByName("AMOUNT").SetValue(amount);
        items().FieldByName("NARRATION").SetValue(narration);
    }
    QStringList save() { return session.runAsUserAction([this] { screen->btnSave->click(); }); }
    // The month's stored items: employee/component/amount/narration, by number.
    QString stored(int period = 1)
    {
        QSqlQuery rows = execute(session.database(),
                                 "select AC_CODE, PAYMENTID, AMOUNT, coalesce(NARRATION, '') from E_PAYTRANS "
                                 "where FIN_YR_CODE = 1 and PERIOD = ? order by SLNO",
                                 {period});
        QStringList shown;
        while (rows.next())
            shown << rows.value(0).toString().trimmed() + "/" + rows.value(1).toString() + "/" +
                         QString::number(rows.value(2).toDouble(), 'g', 12) + "/" + rows.value(3).toString();
        return shown.join(" | ");
    }
    void editItem(int slno, const char* field, const QVariant& value)
    {
        ASSERT_TRUE(items().Locate("SLNO", slno));
        session.runAsUserAction([this] { screen->btnEdit->click(); });
        items().FieldByName(QLatin1String(field)).SetValue(value);
    }
    QString cell(int row, const char* field)
    {
        ui::DataGrid& grid = *screen->cxGrid1;
        return grid.shownModel()->data(grid.shownIndex(row, grid.columnOf(field))).toString();
    }

    TE_AddDedForm* screen = nullptr;
};

constexpr const char* January = "1205C001/5/20.0006/Sales target | 1205D001/3/33.3333/Leave 1 day";

TEST_F(MonthlyItemsScreenTest, ItemsAreStoredAsEnteredAndPaidByTheNextGeneration)
{
    EXPECT_EQ(screen->cxLkpPeriod->currentText(), "January 2023");
    EXPECT_EQ(screen->windowTitle(), "Additions / Deductions");
    ASSERT_EQ(screen->cxGrid1->shownRowCount(), 2);
    EXPECT_EQ(cell(0, "EMPNAME"), "CHARLES") << "names of items shown even for employees not offered";
    EXPECT_EQ(cell(0, "PAYMENTDESC"), "Incentives");
    EXPECT_EQ(cell(0, "AMOUNT").toStdString(), "20.001");
    EXPECT_TRUE(screen->btnAdd->isEnabled());
    EXPECT_TRUE(screen->btnDelete->isEnabled());
    EXPECT_FALSE(screen->btnSave->isEnabled());
    EXPECT_FALSE(screen->pnlEditors->isEnabled());

    // Offered: employees who joined by the month's start; monthly additions and deductions only.
    QStringList offered;
    ClientDataSet& employees = screen->Items().cdsEmployees;
    for (employees.First(); !employees.Eof(); employees.Next())
        offered << employees.FieldByName("AC_CODE").AsString().trimmed();
    EXPECT_EQ(offered.join(','), "1205A001,1205B001,1205E001") << "joined later or no joining date: not offered";
    QStringList components;
    ClientDataSet& payments = screen->Items().cdsPayments;
    for (payments.First(); !payments.Eof(); payments.Next())
        components << payments.FieldByName("PAYMENTID").AsString();
    EXPECT_EQ(components.join(','), "3,5,6");

    add("1205A001", 5, 1234.567, "Project bonus");
    EXPECT_TRUE(screen->pnlEditors->isEnabled());
    EXPECT_FALSE(screen->btnAdd->isEnabled());
    const int slno = items().FieldByName("SLNO").AsInteger();
    EXPECT_GT(slno, 429) << "drawn from E_PAYTRANSSLNO";
    EXPECT_TRUE(save().isEmpty()) << session.messages().join('|').toStdString();
    add("1205B001", 3, 10.005);
    EXPECT_TRUE(save().isEmpty());
    EXPECT_EQ(stored(), QString(January) + " | 1205A001/5/1234.567/Project bonus | 1205B001/3/10.005/");
    EXPECT_EQ(screen->cxGrid1->shownRowCount(), 4);
    EXPECT_EQ(items().ChangeCount(), 0);

    // Delete asks and stores the deletion at once.
    ASSERT_TRUE(items().Locate("SLNO", 2));
    session.answers().answer(ui::MsgButton::Yes);
    const QStringList asked = session.runAsUserAction([this] { screen->btnDelete->click(); });
    EXPECT_EQ(asked.join('|'), "Are you sure to delete?");
    EXPECT_EQ(stored(), "1205C001/5/20.0006/Sales target | 1205A001/5/1234.567/Project bonus | 1205B001/3/10.005/");

    EXPECT_TRUE(session.runAsUserAction([this] { screen->btnPrint->click(); }).isEmpty())
        << "the items list previews";

    // The run pays what was stored: ALI's bonus on his payslip, BADER's deduction subtracted.
    const testkit::ProgramSession::Opened run = session.openForm(QStringLiteral("E"), 20200201);
    auto* process = qobject_cast<TE_PayrollProcessForm*>(run.screen);
    ASSERT_NE(process, nullptr);
    clickYes(process->cxBtnGenerate);
    EXPECT_EQ(count("select count(*) from E_PAYSLIP where AC_CODE = '1205A001' and PAYMENTID = 5 and "
                    "AMOUNT = 1234.567 and NARRATION = 'Project bonus'"),
              1);
    EXPECT_EQ(count("select count(*) from E_PAYSLIP where AC_CODE = '1205B001' and PAYMENTID = 3 and AMOUNT = -10.005"), 1);
    EXPECT_EQ(count("select count(*) from E_PAYSLIP where AC_CODE = '1205D001' and PAYMENTID = 3"), 0)
        << "the deleted item is not paid";
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(MonthlyItemsScreenTest, AnIncompleteItemIsRefusedByNameAndKeptForCorrection)
{
    struct Case
    {
        QVariant employee, payment, amount;
        const char* missing;
    };
    const Case cases[] = {
        {{}, 5, 10.005, "Employee"},
        {"1205A001", {}, 10.005, "Payment"},
        {"1205A001", 5, {}, "Amount"},
        {{}, {}, {}, "Employee, Payment, Amount"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        add(c.employee, c.payment, c.amount, "kept");
        const QStringList shown = save();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0], TMonthlyItems::IncompleteText(QString(c.missing).split(", ")));
        EXPECT_TRUE(screen->Items().Editing()) << "the entry stays for correction";
        EXPECT_EQ(items().FieldByName("NARRATION").AsString(), "kept");
        EXPECT_EQ(stored(), January) << "nothing stored";
        session.runAsUserAction([this] { screen->btnUndo->click(); });
        EXPECT_FALSE(screen->Items().Editing());
    }
    // Corrected, the same entry is stored with the item saved before it.
    editItem(1, "AMOUNT", 1234.567);
    EXPECT_TRUE(save().isEmpty());
    add("1205A001", 5, {}, "corrected");
    save();
    items().FieldByName("AMOUNT").SetValue(10.005);
    EXPECT_TRUE(save().isEmpty()) << session.messages().join('|').toStdString();
    EXPECT_EQ(stored(), "1205C001/5/1234.567/Sales target | 1205D001/3/33.3333/Leave 1 day | 1205A001/5/10.005/corrected");

    // A save while another save holds the connection's transaction refuses and keeps the entry.
    editItem(2, "AMOUNT", 10.005);
    {
        platform::db::Transaction other(AccountsConnection());
        EXPECT_EQ(save().join('|'), TMonthlyItems::SaveRunning);
    }
    EXPECT_TRUE(items().ChangeCount() > 0 || screen->Items().Editing());
    EXPECT_TRUE(save().isEmpty());
    EXPECT_EQ(stored(), "1205C001/5/1234.567/Sales target | 1205D001/3/10.005/Leave 1 day | 1205A001/5/10.005/corrected");
}

TEST_F(MonthlyItemsScreenTest, APostedMonthIsReadOnlyAndOnePostedMeanwhileIsNotWrittenInto)
{
    add("1205A001", 5, 1234.567, "pending");
    QSqlDatabase other = QSqlDatabase::cloneDatabase(session.database().connectionName(), "posting-workstation");
    ASSERT_TRUE(other.open());
    execute(other, "insert into E_PAYHDR (FIN_YR_CODE, PERIOD, GENJV_VOUCHER_NO, ISCLOSED) values (1, 1, 0, 1)");
    other.close();
    const QStringList shown = save();
    EXPECT_EQ(shown.join('|'), TMonthlyItems::PostedText("January 2023"));
    EXPECT_EQ(stored(), January) << "nothing written into the posted month";
    EXPECT_EQ(items().ChangeCount(), 1) << "the entry stays on screen";

    // Reloaded, the posted month shows its items and refuses every change.
    session.runAsUserAction([this] {
        screen->cxLkpPeriod->setCurrentIndex(1);
        screen->cxLkpPeriod->setCurrentIndex(0);
    });
    EXPECT_EQ(screen->cxGrid1->shownRowCount(), 2);
    for (QPushButton* button : {screen->btnAdd, screen->btnEdit, screen->btnDelete, screen->btnSave})
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    EXPECT_ANY_THROW(screen->Items().Add());

    // February is open.
    session.runAsUserAction([this] { screen->cxLkpPeriod->setCurrentIndex(1); });
    EXPECT_EQ(screen->cxLkpPeriod->currentText(), "February 2023");
    EXPECT_EQ(screen->cxGrid1->shownRowCount(), 0);
    EXPECT_TRUE(screen->btnAdd->isEnabled());
    EXPECT_FALSE(screen->btnDelete->isEnabled());
    add("1205A001", 6, 10.005);
    EXPECT_TRUE(save().isEmpty());
    EXPECT_EQ(stored(2), "1205A001/6/10.005/");
}

TEST_F(MonthlyItemsScreenTest, TwoConnectionsEditingOneMonthKeepEachOthersWork)
{
    // This user changes one item's amount and adds another; meanwhile another workstation adds
    // one and changes the other item's narration.
    editItem(1, "AMOUNT", 1234.567);
    session.runAsUserAction([this] { items().Post(); });
    add("1205A001", 6, 10.005, "mine");
    QSqlDatabase other = QSqlDatabase::cloneDatabase(session.database().connectionName(), "other-workstation");
    ASSERT_TRUE(other.open());
    ASSERT_TRUE(other.transaction());
    execute(other, "insert into E_PAYTRANS (FIN_YR_CODE, PERIOD, SLNO, AC_CODE, PAYMENTID, NARRATION, AMOUNT) "
                   "values (1, 1, gen_id(E_PAYTRANSSLNO, 1), '1205B001', 5, 'theirs', 10.005)");
    execute(other, "update E_PAYTRANS set NARRATION = 'Leave 2 days' where SLNO = 2");
    ASSERT_TRUE(other.commit());
    EXPECT_TRUE(save().isEmpty()) << session.messages().join('|').toStdString();
    EXPECT_EQ(stored().toStdString(), "1205C001/5/1234.567/Sales target | 1205D001/3/33.3333/Leave 2 days | "
                                      "1205A001/6/10.005/mine | 1205B001/5/10.005/theirs");
    EXPECT_EQ(screen->cxGrid1->shownRowCount(), 4) << "the other user's item shown after the save";

    // The same amount changed by both: the later save is refused, the first one's value stays.
    editItem(2, "AMOUNT", 10.005);
    execute(other, "update E_PAYTRANS set AMOUNT = 44.444 where SLNO = 2");
    other.close();
    const QStringList shown = save();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("Error: Unable to save")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("changed by another user")) << shown[0].toStdString();
    EXPECT_EQ(items().ChangeCount(), 1) << "this user's entry stays";
    EXPECT_EQ(value("select AMOUNT from E_PAYTRANS where SLNO = 2").toDouble(), 44.444);
}

} // namespace
