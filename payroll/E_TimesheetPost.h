#pragma once
// TE_TimesheetPostForm ("Post Timesheet"): a month of timesheets summed per employee, by
// department, and its overtime and leave deductions posted as the month's additions and
// deductions. The rules are the posting's (TimesheetPosting.h); the screen binds and sets its
// buttons.
#include <QWidget>

#include <memory>

class QComboBox;
class QPushButton;
class TTimesheetPosting;
namespace ui {
class DataGrid;
}

class TE_TimesheetPostForm : public QWidget
{
    Q_OBJECT
public:
    explicit TE_TimesheetPostForm(QWidget* parent = nullptr);
    ~TE_TimesheetPostForm() override;

    TTimesheetPosting& Posting() const { return *posting_; }

    QComboBox* cxLkpPeriod;  // "Month"
    QPushButton* btnProcess;
    QPushButton* btnPost;
    QPushButton* btnPrint;
    QPushButton* CloseBtn;
    ui::DataGrid* cxGrid1;

    void FormShow();
    void CheckPayrollClosed();
    void btnProcessClick();
    void btnPostClick();
    void btnPrintClick();

private:
    std::unique_ptr<TTimesheetPosting> posting_;
};
