#pragma once
// The company's address and telephone lines as the headers of reports and e-mails print them.
#include <QString>
#include <functional>

struct CompanyLines {
    QString address; // ADDRESS1, then CITY and COUNTRY, two spaces apart, each only when set
    QString telFax;  // "Tel: " TELEPHONE1 and "  Fax: " FACSIMILE, each only when set
};

// `column` gives the trimmed text of a COMPANY column by name.
CompanyLines CompanyLinesOf(const std::function<QString(const char* column)>& column);
