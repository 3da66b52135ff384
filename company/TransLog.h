#pragma once
// "Transaction Log": the log of saves and system events for a range of log dates, newest first,
// printed through the grid print preview.
#include "platform/db/ClientDataSet.h"

#include <QDate>
#include <QSqlDatabase>
#include <QWidget>

#include <utility>

class QDateEdit;
class QPushButton;

namespace ui {
class DataGrid;
}

namespace company {

// The range the log opens on: the calendar month of today while today is not after the end of
// the session's working range, else that whole range.
std::pair<QDate, QDate> transLogRange(const QDate& today, const QDate& workingStart, const QDate& workingEnd);

class TTransLogForm : public QWidget
{
    Q_OBJECT

public:
    // baseDecimals: the decimals of the base currency, for the amount columns.
    TTransLogForm(const QSqlDatabase& db, std::pair<QDate, QDate> range, int baseDecimals, QWidget* parent = nullptr);
    ~TTransLogForm() override;

    QDateEdit* dtpFrom = nullptr;
    QDateEdit* dtpTo = nullptr;
    QPushButton* btnGenerate = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnClose = nullptr;
    ui::DataGrid* grdLog = nullptr;
    platform::db::ClientDataSet cdsTransLog;

    // Reads the log of the range anew.
    void btnGenerateClick();
    void btnPrintClick();
};

} // namespace company
