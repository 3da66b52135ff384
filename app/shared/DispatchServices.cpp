/*
 * Builds the one table of callable answers that the menu dispatchers consult, filled with defaults
 * on first use. Every caller gets a reference to the same table, so a member replaced through it
 * changes the answer for all later calls.
 */
#include "app/shared/DispatchServices.h"

#include "app/shared/FinYearProcs.h"
#include "app/shared/Globals.h"
#include "app/shared/SqlStatements.h"
#include "app/shared/UserRights.h"

#include <memory>

namespace {

DispatchServices makeDefaults()
{
    DispatchServices s;
    s.loadGroupForPackage = LoadGroupForPackage;
    s.setFormAccessFlags = SetFormAccessFlags;
    s.canViewForm = CanViewForm;
    s.shippingInvoiceOpen = [] { return false; };
    s.isNewReceiptForm = [](int) { return false; };
    // The getter and the setter share this integer. It lives on the heap because both lambdas
    // outlast makeDefaults; replacing only one of them would split the pair.
    auto code = std::make_shared<int>(0);
    s.activeTranCode = [code] { return *code; };
    s.setActiveTranCode = [code](int value) { *code = value; };
    s.loadVoucherType = [](int) { return QString(); };
    // The global is read at each call, so the answer follows a change of year.
    s.isFirstFinancialYear = [] { return IsFirstFinancialYear(gvFinYrCode); };
    s.isLastFinancialYear = [] { return IsLastFinancialYear(gvFinYrCode); };
    s.changeFinancialYear = [] {};
    s.hideAccountsForm = [](int formNo) { HideModuleForm(QStringLiteral("AC"), formNo); };
    return s;
}

} // namespace

DispatchServices& dispatchServices()
{
    static DispatchServices services = makeDefaults();
    return services;
}
