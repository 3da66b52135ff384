#pragma once
// TS_AWBStockReportForm ("Airwaybill Stock Report"): the waybill numbers an airline gave in stock
// batches of a period, and their use: number by number, or one line per batch.
#include "shipping/jobs/S_BaseRptDlg.h"
#include "platform/db/ClientDataSet.h"

#include <vector>

class QComboBox;
class QRadioButton;
namespace ui {
class DateEditor;
}

class TS_AWBStockReportForm : public TS_BaseRptDlgForm
{
    Q_OBJECT
public:
    explicit TS_AWBStockReportForm(QWidget* parent = nullptr);

    ui::DateEditor* cxDtFrom;
    ui::DateEditor* cxDtTo;
    QComboBox* cxLkpAirline;
    QComboBox* cxAWBType;                   // "AWB" (1), "CBV" (2)
    std::vector<QRadioButton*> cxRGOption;  // "Issued", "Not Issued", "Both", "Summary"
    platform::db::ClientDataSet cdsAirlines;

    void cxbtnExecuteClick();
};
