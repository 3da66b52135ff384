#pragma once
// Number formats put on dataset fields and report texts in place, chosen by the decimals of the
// base currency or of a given currency, and the display-format class that report texts and the
// report designer use to turn values into text.
#include "platform/db/FieldTypes.h"
#include "platform/report/ValueFormatter.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace report {
class Report;
}

// The float and currency fields of every dataset the owner holds get the plain base-currency
// format as edit and display format where they have none. Data-bound and calculated texts of
// the owner's reports (reports are not objects of the owner's tree, so they are passed along)
// that still carry a three-decimal design placeholder get the thousands base-currency format.
// Errors are ignored: a form opens with its design formats rather than not at all.
void SetFormDisplayFormats(QObject& owner, const std::vector<report::Report*>& reports = {});

// Data-bound and calculated texts of the report (all bands, sub-reports included) whose name,
// with its digits removed, equals componentName: the decimal family for 0..7 decimals.
void SetReportDecimalFormats(const QString& componentName, report::Report& report, int decimals, bool plain);
// As above, the amount family by the currency's decimals 1..4; other decimals clear the format.
void SetReportAmountFormats(const QString& componentName, const QString& currencyCode, report::Report& report);
// Texts tagged 1, 2 or 10 get the debit/credit family of their tag by the currency's decimals
// 1..4; other decimals clear the format. Errors are ignored.
void SetReportDrCrFormats(const QString& currencyCode, report::Report& report);
// Texts tagged 1 get the list family by the currency's decimals 0..7. Errors are ignored.
void SetReportListFormats(const QString& currencyCode, bool plain, report::Report& report);
// Texts tagged 1 get the profit-and-loss family by the currency's decimals 1..4.
void SetReportPLFormats(const QString& currencyCode, report::Report& report, bool inverted);

// The display formats of report texts: the choices the designer lists per data type and the
// text of a value under a format.
class TmyDisplayFormat {
public:
    // Entries of "sample\x01format" for the data type; nothing for types without choices.
    static void GetDisplayFormats(platform::db::FieldType dataType, QStringList& list);
    // The text of value under format; a null value gives an empty text.
    static QString Format(const QString& format, platform::db::FieldType dataType, const QVariant& value);
};

// Makes TmyDisplayFormat::Format the formatter of every report's data texts, variables and
// crosstab cells while the returned scope lives; the program holds it for its whole run.
report::ValueFormatterScope RegisterReportDisplayFormat();

// A text under an edit mask "mask;save-literals;blank" such as "!\(999\)\ 000\-0000;0; ".
// With save-literals 0 the text holds only the characters typed, and the mask adds its literals.
QString FormatMaskText(const QString& editMask, const QString& text);
