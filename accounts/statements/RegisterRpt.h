#pragma once
// TRegisterRptForm: the register of one voucher type over a date range, printed in the layout of
// its kind (RegisterLayouts.h) or exported in the format the user picks. The types listed follow
// the rights of the user's accounts group (RegisterData.h).
#include "platform/db/ClientDataSet.h"

#include <QWidget>

#include <memory>

class QDateEdit;
namespace report {
class ClientDataSetPipeline;
class Report;
}
class QPushButton;
namespace ui {
class DataGrid;
}

class TRegisterRptForm : public QWidget
{
    Q_OBJECT
public:
    explicit TRegisterRptForm(QWidget* parent = nullptr);
    ~TRegisterRptForm() override;

    ui::DataGrid* cxgrdTransList;
    QDateEdit* cxdeTfrmDate;
    QDateEdit* cxdeTToDate;
    QPushButton* btnPrint;
    QPushButton* btnExport;
    QPushButton* cxbtnCancel;
    ui::DataGrid* cxExportGrid;  // never shown: the export writes the register through it

    platform::db::ClientDataSet qryTranCtrl;
    platform::db::ClientDataSet cdsReport;

    void btnPrintClick();
    void btnExportClick();

private:
    // The register of the type chosen; false when no type is listed.
    bool build();

    // The last register printed, kept for its preview.
    std::unique_ptr<report::Report> report_;
    std::unique_ptr<report::ClientDataSetPipeline> pipeline_;
};
