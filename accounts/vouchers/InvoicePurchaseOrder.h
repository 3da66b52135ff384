#pragma once
// A purchase order taken into a new purchase voucher from the purchase-order source: the order's
// text read into its number, date, supplier, amount, narration and lines, the voucher's header
// and lines replaced by them, and the order marked transferred when the voucher saved for its
// amount. The source is the inventory edition's; this program has none, so the source gives an
// empty text and the download adds nothing until one is supplied.
#include <QDate>
#include <QString>

#include <functional>
#include <vector>

class QSqlDatabase;
class TdmAccounts;

namespace invoice_tools {

struct PurchaseOrderLine
{
    QString account;
    double amount = 0;
};

struct PurchaseOrder
{
    QString number;
    QDate date;
    QString supplier;
    double amount = 0;
    QString narration;
    std::vector<PurchaseOrderLine> lines;
};

// The source of the text of the purchase order the user chooses; an empty text when none is
// chosen or no source is present (as in this program).
std::function<QString()>& PurchaseOrderSource();

// The order of a text: fields separated by ";" (0 the number, 1 the date in the program's date
// format, 2 the supplier's account, 4 the order's amount, 7 the narration), then after the first
// "~" the lines separated by ",", each an account and an amount separated by ">". A text whose
// number, amounts or date cannot be read throws EZnException naming the field.
PurchaseOrder ParsePurchaseOrder(const QString& text);

// The voucher being entered takes the order: its number and date as the references, the supplier
// as header account, the narration; every line is deleted and each order line added with its
// account, amount and the header's narration through the line rules.
void TakePurchaseOrder(TdmAccounts& module, const PurchaseOrder& order);

// The order's rows of the inventory edition's purchase orders marked transferred, on the
// connection (inside the voucher's save); a database without them refuses with EZnException.
void MarkPurchaseOrderTransferred(const QSqlDatabase& db, const QString& orderNo);

// The installation's setting PurchaseOrderLink ("Y", "Yes", "1" or "True"); off when absent.
bool PurchaseOrderLinkOn();

} // namespace invoice_tools
