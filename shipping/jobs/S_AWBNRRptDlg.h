#pragma once
// TS_AWBNRRptDlgForm ("Airwaybills - Not Returned"): the issued air waybill stock numbers that
// have not been reported back, of every airline or of the one chosen.
#include "shipping/jobs/S_BaseRptDlg.h"

#include <memory>

class QLineEdit;
class QRadioButton;
class QToolButton;
class TAwbNotReturnedReport;

class TS_AWBNRRptDlgForm : public TS_BaseRptDlgForm
{
    Q_OBJECT
public:
    explicit TS_AWBNRRptDlgForm(QWidget* parent = nullptr);
    ~TS_AWBNRRptDlgForm() override;

    QRadioButton* rbAll;       // cxRgAirline: "All" (0), "Selected" (1)
    QRadioButton* rbSelected;
    QLineEdit* cxbtnedtAirline;
    QToolButton* btnAirline;   // the editor's button

    void cxRgAirlineClick();
    void cxbtnedtAirlinePropertiesButtonClick();
    void cxbtnExecuteClick();
    TAwbNotReturnedReport& report() { return *report_; }

private:
    std::unique_ptr<TAwbNotReturnedReport> report_;
};
