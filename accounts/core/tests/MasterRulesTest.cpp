// The rules of the small masters' sets, on a company of the test's own: a used department keeps
// its code and row, the salesmen's customer lists rebuilt from each customer's last invoice, a
// voucher type's switch reaching only its own package's menus, the type of a new template and
// the sub-group picked for employee accounts.
#include "AccountsFixture.h"
#include "accounts/core/MasterSets.h"
#include "accounts/core/ParentGroup.h"
#include "app/shared/Globals.h"
#include "testkit/LedgerCheck.h"

#include <QComboBox>
#include <QPushButton>

namespace {

using platform::db::ClientDataSet;

// Each test writes masters and vouchers into its own opened company, runs one rule and reads the
// outcome back with SQL. The rules are reached in three ways: through the sets of Masters(), whose
// Post and Delete throw when a row is in use; through free functions that change tables directly;
// and through the sub-group dialog, which hands its result over in globals. Vouchers come from
// invoice(), and the links to departments and salesmen are added afterwards by update.
class MasterRulesTest : public AccountsFixture
{
protected:
    void SetUp() override
    {
        AccountsFixture::SetUp();
        openCompany();
    }
    // Builds a sales voucher without writing it. The one line carries the same amount as the head,
    // so the voucher balances, and no serves as both numbers, so a test must use a different one
    // for each invoice.
    Voucher invoice(int no, const QString& account, double amount, const char* status = "A")
    {
        Voucher v{.code = 1, .no = no, .voucherNo = no, .account = account, .amount = amount,
                  .lines = {{.serial = 1, .account = Sales, .side = "C", .amount = amount}}};
        v.status = QLatin1String(status);
        return v;
    }
};

TEST_F(MasterRulesTest, AUsedDepartmentCanBeNeitherRenamedNorDeleted)
{
    ClientDataSet& departments = Masters().cdsDept;
    departments.Open();
    departments.Append();
    set(departments, "DEPTCODE", "D1");
    set(departments, "DEPTNAME", "Sea freight");
    departments.Post();
    module->SaveMasterSet(departments, {});
    writeVoucher(invoice(11, Customer, 100));
    // The department becomes used by SQL, after the set was opened and saved. The set's own rows
    // know nothing of it, so the refusals below have to rest on the ledger's lines.
    exec("update TRANDET set DEPTCODE = 'D1' where TRAN_CODE = 1 and TRAN_NO = 11");

    ASSERT_TRUE(departments.Locate("DEPTCODE", "D1"));
    departments.Edit();
    set(departments, "DEPTCODE", "D2");
    try {
        departments.Post();
        FAIL() << "a used code was changed";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Cannot Edit! \rAlready some transaction exists.");
    }
    // A refused Post leaves the row in editing with D2 in it. Cancel puts D1 back before the next
    // edit, which changes the name alone.
    departments.Cancel();
    departments.Edit();
    set(departments, "DEPTNAME", "Sea and air");
    EXPECT_NO_THROW(departments.Post()) << "the name of a used department may change";
    try {
        departments.Delete();
        FAIL() << "a used department was deleted";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Cannot Delete! \rAlready some transaction exists.");
    }
    module->SaveMasterSet(departments, {});
    // The row is still found under D1 with the new name, so neither the refused code nor the
    // refused delete went out with the save.
    EXPECT_EQ(value("select DEPTNAME from DEPT where DEPTCODE = 'D1'").toString(), "Sea and air");
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(MasterRulesTest, RecreateTakesTheSalesmanOfEachCustomersLastInvoiceOnlyWhenItIsActive)
{
    for (const char* code : {"S1", "S2", "S3"})
        exec("insert into SALESMAN (SALESMAN_CODE, SALESMAN_NAME, ISACTIVE) values (?, ?, 'Y')",
             {QLatin1String(code), QLatin1String(code)});
    // This older link has to disappear: the lists are made anew, not added to.
    exec("insert into SALESMANCUSTOMER (SALESMAN_CODE, CUST_CODE) values ('S1', ?)", {Customer});
    // The customer's last invoice is cancelled: earlier active ones do not count.
    writeVoucher(invoice(21, Customer, 100));
    writeVoucher(invoice(22, Customer, 50, "C"));
    // The bank's account stands in for a second customer. Its two invoices carry S2 and then S3,
    // so the later one must win.
    writeVoucher(invoice(23, Bank, 70));
    writeVoucher(invoice(24, Bank, 80));
    exec("update TRANHEAD set SALESMAN_CODE = 'S1' where TRAN_NO in (21, 22)");
    exec("update TRANHEAD set SALESMAN_CODE = 'S2' where TRAN_NO = 23");
    exec("update TRANHEAD set SALESMAN_CODE = 'S3' where TRAN_NO = 24");

    RecreateSalesmanCustomers();
    // For Customer the last invoice is 22, which is cancelled, so falling back to 21 would wrongly
    // give S1. For Bank it is 24, which is active, so S3 is the one link left.
    EXPECT_EQ(value("select list(SALESMAN_CODE || ':' || CUST_CODE) from SALESMANCUSTOMER").toString(),
              "S3:" + Bank);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(MasterRulesTest, AVoucherTypeSwitchReachesOnlyTheAccountsMenus)
{
    // Puts the three menu rows into one text, sorted by package, so a single comparison shows both
    // the row that changed and the two that must not.
    const QString shown = "select list(PKGCODE || FORMNO || '=' || SHOWITEM) from (select PKGCODE, FORMNO, SHOWITEM "
                          "from MODULES where FORMNO in (20100001, 21000001, 20200201) order by PKGCODE)";
    ASSERT_EQ(value(shown).toString(), "AC20100001=1,E20200201=1,SP21000001=1");
    // Voucher type 1 has its row under package AC. The rows of packages E and SP keep their 1 when
    // it is switched off.
    ShowVoucherTypeMenus(1, false);
    EXPECT_EQ(value(shown).toString(), "AC20100001=0,E20200201=1,SP21000001=1");
    ShowVoucherTypeMenus(1, true);
    EXPECT_EQ(value(shown).toString(), "AC20100001=1,E20200201=1,SP21000001=1");
}

TEST_F(MasterRulesTest, ANewTemplateRowIsNumberedAndTypedByThePackage)
{
    // The package code is a global that the loop overwrites, so it is kept here and put back at
    // the end for the tests that follow.
    const QString saved = gvPkgCode;
    ClientDataSet& templates = Masters().cdsRptTemplate;
    templates.Open();
    // An empty table counts as 0, which would make the first new template number 1.
    const int highest = value("select coalesce(max(RPTID), 0) from RPTTEMPLATES").toInt();
    struct Case { const char* package; const char* type; };
    // PY stands for a package without a type of its own: the field stays empty and the row is
    // still numbered.
    for (const Case& c : {Case{"SP", "400"}, Case{"AC", "100"}, Case{"IV", "200"}, Case{"RE", "300"}, Case{"PY", ""}}) {
        gvPkgCode = QLatin1String(c.package);
        templates.Append();
        EXPECT_EQ(templates.FieldByName("VCHRTMTYPE").AsString(), QLatin1String(c.type)) << c.package;
        // The number is the same in each round, because Cancel drops the row unsaved. A counter
        // that moved on with each Append would fail from the second package on.
        EXPECT_EQ(templates.FieldByName("RPTID").AsInteger(), highest + 1);
        EXPECT_EQ(templates.FieldByName("VCHRPTDEFAULT").AsInteger(), 1);
        templates.Cancel();
    }
    gvPkgCode = saved;
}

} // namespace

namespace {

TEST_F(MasterRulesTest, TheGroupDialogKeepsTheChosenSubGroupAndItsCodeMode)
{
    TParentGroupForm dialog;
    dialog.cmbGroup->addItems({"FIXED ASSETS", "EMPLOYEES"});
    // Picks EMPLOYEES before the dialog is shown, so that the jump back to the first entry can be
    // seen. A choice made before show() is lost.
    dialog.cmbGroup->setCurrentIndex(1);
    dialog.show();
    EXPECT_EQ(dialog.cmbGroup->currentText(), "FIXED ASSETS") << "showing selects the first entry";
    dialog.cmbGroup->setCurrentIndex(1);
    // OK is what passes the choice on: the code of the sub-group and the first letter of its
    // ALPHA_CODES land in the two globals.
    dialog.btnOk->click();
    EXPECT_EQ(gvParentGroupCode, value("select L3_CODE from ACLEVEL3 where L3_NAME = 'EMPLOYEES'").toString().trimmed());
    EXPECT_EQ(gvParentGroupAlpha,
              value("select left(ALPHA_CODES, 1) from ACLEVEL3 where L3_NAME = 'EMPLOYEES'").toString().trimmed());
    // Without an EMPLOYEES row both sides of the comparison above could be empty and still agree;
    // this rules that out.
    EXPECT_FALSE(gvParentGroupCode.isEmpty());
}

} // namespace
