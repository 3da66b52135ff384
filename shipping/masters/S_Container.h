#pragma once
// TS_ContainerForm ("Container Type"): the container size and type codes with their dimensions,
// and each type's charges for liner import and liner export jobs on two pages.
#include "app/base/BaseMaster.h"
#include "shipping/core/ContainerTypes.h"

class QPushButton;
class QTabWidget;

namespace ui {
class DataGrid;
class FieldPanel;
}

class TS_ContainerForm : public TBaseMasterForm
{
    Q_OBJECT
public:
    explicit TS_ContainerForm(QWidget* parent = nullptr);
    ~TS_ContainerForm() override;

    ContainerTypeSets sets;
    ui::FieldPanel* pnlType;
    ui::DataGrid* cxGrid1;  // the list of types
    QPushButton* btnAddCharge;
    QPushButton* btnDeleteCharge;
    QTabWidget* pgCharges;  // "Import" and "Export"
    ui::DataGrid* grdImport;
    ui::DataGrid* grdExport;

    void FormShow();
    void btnNewClick();
    void btnSaveClick();
    void btnUndoClick();
    void dsEntryStateChange();
    void btnAddChargeClick();
    void btnDeleteChargeClick();
    void pgChargesPageChanging(int page);
    void SetPriceFormat();
    void FilterChargeGrids();

private:
    ui::DataGrid* shownChargeGrid() const;
};
