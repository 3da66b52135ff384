#pragma once
// TE_AddDedForm ("Additions / Deductions"): the one-off amounts of a payroll month, entered one
// item at a time below the month's list and stored together. A posted month is shown read-only.
// The rules are the monthly items' (MonthlyItems.h); the screen binds and sets its buttons.
#include <QWidget>

#include <memory>

class QComboBox;
class QPushButton;
class TMonthlyItems;
namespace ui {
class DataGrid;
class FieldPanel;
}

class TE_AddDedForm : public QWidget
{
    Q_OBJECT
public:
    explicit TE_AddDedForm(QWidget* parent = nullptr);
    ~TE_AddDedForm() override;

    TMonthlyItems& Items() const { return *items_; }

    QPushButton* btnSave;
    QPushButton* btnUndo;
    QPushButton* CloseBtn;
    QPushButton* btnPrint;
    QPushButton* btnEdit;
    QComboBox* cxLkpPeriod;  // "Month"
    QPushButton* btnAdd;
    QPushButton* btnDelete;
    ui::DataGrid* cxGrid1;
    ui::FieldPanel* pnlEditors;

    void FormShow();
    void cxLkpPeriodPropertiesChange();
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnSaveClick();
    void btnUndoClick();
    void btnPrintClick();
    void dsPayTransStateChange();
    void LoadMonthlyItems();

private:
    std::unique_ptr<TMonthlyItems> items_;
};
