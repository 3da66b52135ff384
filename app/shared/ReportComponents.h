#pragma once
// Setting texts, visibility, fonts, positions and fields of report components by name or tag.
// Every band of the report is searched, and every sub-report within it (a sub-report's own
// components before the sub-report component itself); every match is changed.
#include <QFlags>
#include <QString>
#include <QVariant>

class QColor;

namespace report {
class Report;
}

enum class ReportFontStyle { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
Q_DECLARE_FLAGS(ReportFontStyles, ReportFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(ReportFontStyles)

// Labels and memos.
void SetReportComponentText(const QString& componentName, const QString& text, report::Report& report);
void SetReportComponentVisible(const QString& componentName, bool visible, report::Report& report);
void SetReportComponentVisibleByTag(int tag, bool visible, report::Report& report);
// Font colour and style of the texts (and codes) with the tag.
void SetReportComponentColor(int tag, const QColor& color, report::Report& report);
void SetReportComponentStyle(int tag, ReportFontStyles style, report::Report& report);
// Left position and width in millimetres.
void SetReportComponentBounds(const QString& componentName, report::Report& report, double left, double width);
// The field of data-bound texts, memos, variables, images and codes; their pipeline stays.
void SetReportComponentDataField(const QString& componentName, const QString& fieldName, report::Report& report);
// No text of the report is a link any more.
void SetReportHyperlinks(report::Report& report);
// "CompanyName" and "Address1" to "Address3" from the login data module's company row (opened
// when closed): ADDRESS_LINE1 to 3 when ADDRESS_LINE1 is filled, otherwise ADDRESS1 with CITY and
// COUNTRY, and the telephone and fax numbers.
void SetReportCompanyHeader(report::Report& report);
// The company's logo (COMPANY_LOGO of the login data module's company row, opened when closed) into
// every "CompanyLogo" picture that no data field fills. A company without a logo, or with one that
// does not read as a picture, leaves those pictures empty.
void SetReportCompanyLogo(report::Report& report);

// VCHRTMNAME of the RPTTEMPLATES row with that RPTID (Null reads as -1); empty when unknown.
QString GetVoucherTemplate(const QVariant& templateId);
bool ReportFileExists(const QString& fileName);
