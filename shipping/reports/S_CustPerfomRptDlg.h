#pragma once
// TS_CustPerfomRptDlgForm ("Customer Perfomance"): the houses of import, export or
// miscellaneous jobs of a period, of every party or of one shipper or consignee.
#include "shipping/jobs/S_BaseRptDlg.h"

#include <memory>

class QComboBox;
namespace platform::db {
class DataSetModel;
}
namespace ui {
class DateEditor;
}

class TS_CustPerfomRptDlgForm : public TS_BaseRptDlgForm
{
    Q_OBJECT
public:
    explicit TS_CustPerfomRptDlgForm(QWidget* parent = nullptr);
    ~TS_CustPerfomRptDlgForm() override;

    ui::DateEditor* cxDtFrom;
    ui::DateEditor* cxDtTo;
    QComboBox* cxLkpCBDepartment;
    QComboBox* cxExtLkpcbConsingnee;  // empty (the first entry): every party

    void FormCreate();
    void FormShow();
    void cxbtnExecuteClick();
    void ShowImports();
    void ShowExports();
    void ShowMisc();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showPerformance(int variant);
    void fillParties();
};
