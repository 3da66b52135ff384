#pragma once
// TE_PostPayrollForm ("Post Payroll"): the period's unposted employees with their net pay, each
// paid from the cash or bank account chosen for this posting, every one selected at first, and
// the posting date within the allowed range.
#include <QDate>
#include <QDialog>

class QDateEdit;
class QPushButton;
class TPayrollRun;
namespace ui {
class DataGrid;
}

class TE_PostPayrollForm : public QDialog
{
    Q_OBJECT
public:
    TE_PostPayrollForm(TPayrollRun& run, const QDate& proposed, const QDate& earliest, const QDate& latest,
                       QWidget* parent = nullptr);
    ~TE_PostPayrollForm() override;

    QDateEdit* cxdePostingDate;
    ui::DataGrid* cxGrid;
    QPushButton* cxBtnPost;
    QPushButton* cxBtnClose;

    void cxBtnPostClick();

private:
    TPayrollRun& run_;
};

// The dialog over the run's unposted employees, modally; true when "Post" was confirmed, with the
// chosen date in postingDate.
bool ShowPostPayrollDialog(TPayrollRun& run, const QDate& proposed, const QDate& earliest, const QDate& latest,
                           QDate& postingDate, QWidget* parent = nullptr);
