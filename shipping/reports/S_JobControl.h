#pragma once
// TS_JobControlForm ("Job Control"): per job and account of the job-control account's group, what
// the active vouchers debited and credited there and the balance left, as a grid and as a pivot;
// printed, exported as a workbook, and the accounts posting of the current job opened from it.
// "Generate" reads in the background: the window stays usable and shows how far the read has
// come, and the rows appear when they are all there. A failed read says why and leaves the grid
// empty.
#include "platform/db/ClientDataSet.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
namespace report {
class ClientDataSetPipeline;
class Report;
}
namespace ui {
class DataGrid;
class DateEditor;
class PivotGrid;
}
namespace platform::db {
struct DataPacket;
}
namespace job_control {
class BackgroundLoad;
}

class TS_JobControlForm : public QWidget
{
    Q_OBJECT
public:
    explicit TS_JobControlForm(QWidget* parent = nullptr);
    ~TS_JobControlForm() override;

    QCheckBox* cbAsOn;
    QLabel* lblFrom;
    ui::DateEditor* cxDtFrom;
    ui::DateEditor* cxDtTo;
    QPushButton* btnGenerate;
    QPushButton* btnPrint;
    QPushButton* btnExport;
    QPushButton* btnShowPosting;
    QCheckBox* cbHideZeroes;
    QPushButton* btnFirst;
    QPushButton* btnPrior;
    QPushButton* btnNext;
    QPushButton* btnLast;
    QPushButton* btnClose1;  // "&Close"
    QPushButton* btnClose;   // "Close", in the status bar
    QProgressBar* pbLoad;
    QLabel* lblLoad;
    QTabWidget* cxPageControl;
    QWidget* tsGrid;
    QWidget* tsPivot;
    ui::DataGrid* cxGrid;
    ui::PivotGrid* cxPivot;
    QPushButton* btnExpand;

    platform::db::ClientDataSet cdsJobControl;
    std::unique_ptr<report::Report> rptJobControl;

    void FormShow();
    void btnGenerateClick();
    void btnPrintClick();
    void btnExportClick();
    void btnShowPostingClick();
    void cbHideZeroesClick();
    void btnExpandClick();
    // A read started by "Generate" has not ended yet.
    bool Loading() const;

private:
    void loaded(const platform::db::DataPacket& rows);
    void failed(const QString& reason);
    void loadEnded();
    void showProgress();
    void showPivot();
    void setButtonsEnabled(bool enabled);

    job_control::BackgroundLoad* loader_;
    QTimer* progress_;
    std::unique_ptr<report::ClientDataSetPipeline> pipeline_;
    bool generated_ = false;
};
