#pragma once
// TS_AWBCSRForm ("Cargo Report"): the invoiced air jobs of a period flown on an airline's stock
// waybills, with what the airline is due.
#include "shipping/jobs/S_BaseRptDlg.h"
#include "platform/db/ClientDataSet.h"
#include "shipping/reports/AwbCargoSales.h"

class QComboBox;
namespace ui {
class DateEditor;
}

class TS_AWBCSRForm : public TS_BaseRptDlgForm
{
    Q_OBJECT
public:
    explicit TS_AWBCSRForm(QWidget* parent = nullptr);

    ui::DateEditor* cxDtFrom;
    ui::DateEditor* cxDtTo;
    QComboBox* cxLkpAirline;
    platform::db::ClientDataSet cdsAirlines;
    AwbCargoSales sales;

    void cxbtnExecuteClick();
};
