#pragma once
// TE_EmployeeForm ("Employee"): the employee master. The list of employees beside the editors of
// the current one, and pages for its fixed pay components, documents, payslip delivery and links,
// and its work schedule while timesheets are in use. A new employee is coded under an employee
// group of the chart (numeric, from the name's first letter, or typed) and saved together with
// its account.
#include "app/base/BaseMaster.h"
#include "payroll/EmployeeSets.h"

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ui {
class DataGrid;
class FieldPanel;
} // namespace ui

class TE_EmployeeForm : public TBaseMasterForm
{
    Q_OBJECT

public:
    explicit TE_EmployeeForm(QWidget* parent = nullptr);
    ~TE_EmployeeForm() override;

    TEmployeeSets sets;
    ui::DataGrid* grdEmployees;
    ui::FieldPanel* pnlEmployee;
    ui::FieldPanel* pnlContact;
    ui::FieldPanel* pnlOthers;
    ui::FieldPanel* pnlWorkTime;
    QTabWidget* pgDetails;
    QWidget* tsWorkSchedule;
    ui::DataGrid* grdPayments;
    ui::DataGrid* grdDocuments;
    ui::DataGrid* grdWorkSchedule;
    QPushButton* btnPrintList;
    QPushButton* cxBtnInsertPhoto;
    QPushButton* btnAddPayment;
    QPushButton* btnDelPayment;
    QPushButton* btnAddDoc;
    QPushButton* btnDelDoc;
    QPushButton* btnAddWorkSchedule;
    QPushButton* btnDelWorkSchedul;

    // The group new employees are coded under, and how ("N", "M" or alphabetic).
    QString groupCode() const { return groupCode_; }
    QString groupAlpha() const { return groupAlpha_; }
    QLineEdit* codeEditor() const;
    QLineEdit* nameEditor() const;

    void FormCreate();
    void btnNewClick();
    void btnEditClick();
    void btnSaveClick();
    void btnDeleteClick();
    void btnUndoClick();
    void btnPrintListClick();
    void cxBtnInsertPhotoClick();
    void chkTimesheetClick();
    void dsEntryStateChange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPages();
    void cxdbtxtAcCodeKeyPress(QChar key);
    void cxdbtxtAcNameEdited(const QString& text);
    void deleteDetail(platform::db::ClientDataSet& detail, const QString& question);

    std::vector<EmployeeGroup> groups_;
    QString groupCode_;
    QString groupAlpha_;
    QString previousName_;  // the name as it was before the last edit of a new employee
};
