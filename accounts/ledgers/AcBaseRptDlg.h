#pragma once
// The report dialog the accounts reports share: a page control with one page holding the From
// and To dates, and a bottom bar with the run button ("Print", wired by each dialog) and "Close".
// Each dialog adds its own choices to the page and its own run.
#include <QWidget>

class QDateEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

class TAcBaseRptDlgForm : public QWidget
{
    Q_OBJECT
public:
    explicit TAcBaseRptDlgForm(QWidget* parent = nullptr);

    QTabWidget* cxpgRpts;
    QWidget* cxtbsGen;
    QVBoxLayout* pageLayout;  // the page's rows, the dates first
    QWidget* pnlDates;  // the two dates with their captions
    QDateEdit* cxdeFrmDate;
    QDateEdit* cxdeToDate;
    QWidget* pnlRight;
    QPushButton* cxbtnExecute;
    QPushButton* btnClose;

    void btnCloseClick();
    // The page's tab hidden, as the dialogs show a single page.
    void HideTabs();
    // From: the working year's first day; To: the working date, or the year's last day when
    // today lies after it.
    void SetDefaultDates();
};
