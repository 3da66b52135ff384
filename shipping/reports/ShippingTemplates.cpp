/*
 * Picks the layout a shipping voucher prints with and gives the captions that depend on its
 * transaction code. LoadShippingTemplate installs the built-in layout before it tries a template
 * file, so the fallback is already in place when it returns early. The three caption functions
 * treat codes 10, 11 and 21 alike and differ in what they return for the rest.
 */
#include "shipping/reports/ShippingTemplates.h"

#include "app/base/Exceptions.h"
#include "app/shared/ReportFolders.h"
#include "platform/report/Report.h"

#include <QFileInfo>

namespace shiprpt {

void LoadShippingTemplate(report::Report& report, const QString& fileName,
                          const std::function<std::unique_ptr<report::ReportLayout>()>& builtIn,
                          const QStringList& builtInNames)
{
    report.setLayout(builtIn());
    const QString name = QFileInfo(fileName).fileName();
    if (!name.isEmpty() && !gvSPReportsPath.isEmpty() && report.loadTemplate(gvSPReportsPath, name))
        return;
    // The name is compared without folder, last extension or case, so "X/Abc.rtm" matches a listed
    // "abc".
    if (!name.isEmpty() && builtInNames.contains(QFileInfo(name).completeBaseName(), Qt::CaseInsensitive))
        return;
    throw InitError(QStringLiteral("Report template missing.."));
}

QString InvoiceTitle(int tranCode)
{
    switch (tranCode) {
    case 1: return QStringLiteral("INVOICE");
    case 10: return QStringLiteral("DEBIT NOTE");
    case 11: return QStringLiteral("CREDIT NOTE");
    case 21: return QStringLiteral("CASH MEMO");
    default: return {};
    }
}

QString InvoiceTitleArabic(int tranCode)
{
    switch (tranCode) {
    case 10: return QString::fromUtf8("إشعار مدين");
    case 11: return QString::fromUtf8("إشعار دائن");
    case 21: return QString::fromUtf8("فاتورة نقدية");
    default: return QString::fromUtf8("فاتورة ضريبية");
    }
}

QString InvoiceDocumentName(int tranCode)
{
    switch (tranCode) {
    case 10: return QStringLiteral("Debit Note");
    case 11: return QStringLiteral("Credit Note");
    case 21: return QStringLiteral("Cash Memo");
    default: return QStringLiteral("Invoice");
    }
}

} // namespace shiprpt
