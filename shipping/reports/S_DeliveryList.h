#pragma once
// TS_DeliveryListForm ("Delivery List"): one delivery person's planned or completed deliveries of
// a period, as a list or as cards with a QR code.
#include "shipping/jobs/S_BaseRptDlg.h"
#include "shipping/reports/DeliveryList.h"

#include <vector>

class QComboBox;
class QRadioButton;
namespace ui {
class DateEditor;
}

class TS_DeliveryListForm : public TS_BaseRptDlgForm
{
    Q_OBJECT
public:
    explicit TS_DeliveryListForm(QWidget* parent = nullptr);

    ui::DateEditor* cxDtFrom;
    ui::DateEditor* cxDtTo;
    QComboBox* cxLkpPerson;
    std::vector<QRadioButton*> cxRGOptions;     // "For Delivery", "Delivered"
    std::vector<QRadioButton*> cxRGReportType;  // "Tile", "List"
    DeliveryList deliveries;

    void cxbtnExecuteClick();
    void cxbtnCancelClick();
};
