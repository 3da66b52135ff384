#pragma once
// The tax return workbook filled from the tax register: the period on the first sheet, then each
// return box's sheet with the register rows that belong to that box, one row each, rows inserted
// above the sheet's last two used rows (its totals) when the box has more rows than the sheet has
// room for. A box whose sheet the workbook does not have is skipped.
#include <QString>
#include <vector>

namespace platform::db {
class ClientDataSet;
}
namespace xlsx {
class WorkbookEdit;
}

// Which return boxes take which rows, and which columns are written: the forwarder's return
// (with job types) or the trader's. Kept in the installation settings as "TaxReportLayout".
enum class TaxReportLayout { Shipping, Trading };
TaxReportLayout TaxReportLayoutSetting();

// The box sheets in the order they are filled (sheet indexes from 0).
const std::vector<int>& ReturnBoxSheets();
// The register filter of a box sheet.
QString ReturnBoxFilter(int sheet, TaxReportLayout layout);

// The layout's cells name the shipping register's columns (account, description, job type); a
// register without them (the accounts register) is filled with the trader's cells.
TaxReportLayout ReturnLayoutFor(const platform::db::ClientDataSet& taxRegister, TaxReportLayout setting);

// Fills the workbook; the register's filter and current row are put back afterwards, also after
// a failure.
void FillReturnWorkbook(xlsx::WorkbookEdit& book, platform::db::ClientDataSet& taxRegister, TaxReportLayout layout,
                        const QString& periodText, const QString& companyVatRegNo);
