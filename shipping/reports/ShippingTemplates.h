#pragma once
// Templates and titles of the shipping voucher prints.
#include "platform/report/ReportLayout.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace report {
class Report;
}

namespace shiprpt {

// Resets the report to the built-in layout, then loads the template file of that name (folders
// in the name are ignored) from the shipping reports folder. Without such a file the built-in
// layout prints when the name is one it stands in for; any other name is refused with
// InitError "Report template missing..".
void LoadShippingTemplate(report::Report& report, const QString& fileName,
                          const std::function<std::unique_ptr<report::ReportLayout>()>& builtIn,
                          const QStringList& builtInNames);

// The company's name, VAT number (as COMPANY_VAT_REGNO) and logo, for the select lists of the
// documents' headers with the join that brings them ("CO").
inline const QString CompanyColumns = QStringLiteral("CO.COMPANY_NAME, CO.VAT_REGNO AS COMPANY_VAT_REGNO, CO.COMPANY_LOGO");
inline const QString CompanyJoin =
    QStringLiteral("LEFT JOIN (SELECT FIRST 1 COMPANY_NAME, VAT_REGNO, COMPANY_LOGO FROM COMPANY) CO ON 1 = 1 ");

// "INVOICE", "DEBIT NOTE", "CREDIT NOTE", "CASH MEMO" by transaction code (1, 10, 11, 21); empty
// for other codes, whose template keeps its caption.
QString InvoiceTitle(int tranCode);
// The Arabic caption under the title.
QString InvoiceTitleArabic(int tranCode);
// "Invoice", "Debit Note", "Credit Note", "Cash Memo"; "Invoice" for other codes.
QString InvoiceDocumentName(int tranCode);

} // namespace shiprpt
