#pragma once
// What the shipping report dialogs of the accounts side share: their date defaults, the airline
// list of the waybill stock, choice boxes filled from a list and the date texts of their reports.
#include <QDate>
#include <QString>

#include <initializer_list>

class QComboBox;
class QFormLayout;
class QWidget;
namespace report {
class Report;
}
namespace platform::db {
class ClientDataSet;
}
namespace ui {
class DateEditor;
}

namespace report_dialogs {

// A form layout of "From" and "To" date rows for the page; the caller places it.
QFormLayout* PeriodRows(QWidget* page, ui::DateEditor*& from, ui::DateEditor*& to);

// From the start of the working year to the working date, or to the year's end once the year
// has ended.
void YearToWorkDate(ui::DateEditor* from, ui::DateEditor* to);

// The rows of the list as entries showing `text` and holding `key`, the first one chosen.
void FillChoices(QComboBox* box, platform::db::ClientDataSet& list, const char* key, const char* text);

// The airlines that have waybill stock, by name, each holding its FLIGHTKEY.
void FillStockAirlines(QComboBox* box, platform::db::ClientDataSet& list);

// The dialog's own report with its built-in layout again (RegisterLayouts.h), then the template
// of its name when the shipping reports folder has one; the caller binds the pipelines.
void LoadDialogLayout(report::Report& report, const QString& layoutName);

// The company's logo at the top right of a built-in layout's title (a template places its own),
// filled from the company's row.
void ShowCompanyLogo(report::Report& report);

// The data-bound texts and totals of those names show amounts in the base currency's decimals,
// zero as blank when blankZero is set.
void SetAmountFormats(report::Report& report, std::initializer_list<const char*> names, bool blankZero);

// A date as the program shows dates.
QString DateText(const QDate& date);

} // namespace report_dialogs
