#pragma once
// TE_TimesheetForm ("Timesheet"): a department's attendance of one day, with each employee's
// status, up to four shifts and the two breaks, and the hours worked out from them. The dates
// of the chosen month that have a sheet are listed on the left. The rules are the sheet's
// (TimesheetDay.h); the screen binds and sets its buttons.
#include <QWidget>

#include <memory>

class QComboBox;
class QPushButton;
class TTimesheetDay;
namespace ui {
class DataGrid;
class DateEditor;
class FieldPanel;
}

class TE_TimesheetForm : public QWidget
{
    Q_OBJECT
public:
    explicit TE_TimesheetForm(QWidget* parent = nullptr);
    ~TE_TimesheetForm() override;

    TTimesheetDay& Sheet() const { return *sheet_; }

    ui::DateEditor* cxDate;
    QComboBox* cxLkpDept;    // "Department"
    QComboBox* cxLkpPeriod;  // "Month"
    QPushButton* btnRefresh;
    QPushButton* btnEdit;
    QPushButton* btnSave;
    QPushButton* btnUndo;
    QPushButton* btnClear;
    QPushButton* btnPrint;
    QPushButton* CloseBtn;
    ui::DataGrid* grdDates;
    ui::DataGrid* cxGrid1;
    ui::FieldPanel* pnlBreaks;  // the current row's "Break Time"

    void FormShow();
    void LoadDates();
    void LoadTimesheetDay();
    void btnEditClick();
    void btnSaveClick();
    void btnUndoClick();
    void btnClearClick();
    void btnPrintClick();

private:
    void setEditing(bool editing);
    void chooseMonth();

    std::unique_ptr<TTimesheetDay> sheet_;
    bool editing_ = false;
};
