/*
 * Turns the text of a purchase order into a voucher entry. ParsePurchaseOrder reads the text into
 * a plain PurchaseOrder without touching a data set, so an unreadable text is refused before the
 * voucher changes. TakePurchaseOrder then writes that order over the module's header and lines,
 * and MarkPurchaseOrderTransferred updates the order's own row on the connection it is handed.
 */
#include "accounts/vouchers/InvoicePurchaseOrder.h"

#include "accounts/core/VoucherRules.h"
#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/InvoiceBranchExport.h"
#include "app/base/Exceptions.h"
#include "platform/db/DateFormat.h"
#include "platform/db/Query.h"

#include <QStringList>

#include <cmath>

using platform::db::ClientDataSet;
using voucher_rules::field;

namespace invoice_tools {

namespace {

// An index past the end gives an empty text, so an order with fewer fields reads the rest as
// blank.
QString fieldText(const QStringList& fields, int index)
{
    return fields.value(index).trimmed();
}

double amountOf(const QString& text, const QString& what)
{
    bool ok = false;
    const double amount = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(amount))
        throw EZnException(QStringLiteral("The purchase order's ") + what + QStringLiteral(" \"") + text.trimmed() +
                           QStringLiteral("\" is not a number"));
    return amount;
}

} // namespace

std::function<QString()>& PurchaseOrderSource()
{
    // One function object for the whole program, handed out by reference: assigning to the result
    // replaces the source for later callers.
    static std::function<QString()> source = [] { return QString(); };
    return source;
}

PurchaseOrder ParsePurchaseOrder(const QString& text)
{
    // "PO7;;S100;;250;;;Paper~4000>200,4010>50" gives number PO7, no date, supplier S100, amount
    // 250, narration Paper, and two lines: 4000 with 200 and 4010 with 50.
    const qsizetype tilde = text.indexOf(QLatin1Char('~'));
    const QStringList fields = (tilde < 0 ? text : text.left(tilde)).split(QLatin1Char(';'));
    PurchaseOrder order;
    order.number = fieldText(fields, 0);
    if (order.number.isEmpty())
        throw EZnException(QStringLiteral("The purchase order has no number"));
    const QString date = fieldText(fields, 1);
    order.date = QDate::fromString(date, platform::db::DateDisplayFormat());
    if (!date.isEmpty() && !order.date.isValid())
        throw EZnException(QStringLiteral("The purchase order's date \"") + date + QStringLiteral("\" is not a date"));
    order.supplier = fieldText(fields, 2);
    order.amount = amountOf(fieldText(fields, 4), QStringLiteral("amount"));
    order.narration = fieldText(fields, 7);
    if (tilde < 0)
        return order;
    for (const QString& line : text.mid(tilde + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char('>'));
        const QString account = parts.value(0).trimmed();
        // Tested before the amount is read, so a part without an account is passed over even when
        // its amount is unreadable.
        if (account.isEmpty())
            continue;
        order.lines.push_back({account, amountOf(parts.value(1), QStringLiteral("line amount"))});
    }
    return order;
}

void TakePurchaseOrder(TdmAccounts& module, const PurchaseOrder& order)
{
    ClientDataSet& h = module.cdsTranHdrTrans;
    ClientDataSet& lines = module.cdsTranDetTrans;
    lines.CheckBrowseMode();
    voucher_rules::editIfBrowsing(h);
    field(h, "DOC_CR_REF").SetValue(order.number);
    field(h, "DOC_CR_DATE").SetValue(order.date.isValid() ? QVariant(order.date.startOfDay()) : QVariant());
    field(h, "AC_CODE").SetValue(order.supplier);
    field(h, "NARRATION").SetValue(order.narration);
    while (!lines.IsEmpty()) {
        lines.Last();
        lines.Delete();
    }
    for (const PurchaseOrderLine& line : order.lines) {
        lines.Append();
        // A line refused halfway is cancelled, so the set is not left inserting; the lines posted
        // before it stay, and the caller gets the original exception.
        try {
            field(lines, "AC_CODE").SetValue(line.account);
            field(lines, "FC_AMOUNT").SetValue(line.amount);
            field(lines, "NARRATION").SetValue(order.narration);
            lines.Post();
        } catch (...) {
            lines.Cancel();
            throw;
        }
    }
}

void MarkPurchaseOrderTransferred(const QSqlDatabase& db, const QString& orderNo)
{
    try {
        platform::db::execute(db, QStringLiteral("UPDATE I_POMAS SET TRANSFERRED = 'Y' WHERE PONO = ?"), {orderNo});
    } catch (const std::exception& failure) {
        throw EZnException(QStringLiteral("The purchase order ") + orderNo +
                           QStringLiteral(" could not be marked transferred: ") + QString::fromUtf8(failure.what()));
    }
}

bool PurchaseOrderLinkOn()
{
    return InstallationSwitchOn(QStringLiteral("PurchaseOrderLink"));
}

} // namespace invoice_tools
