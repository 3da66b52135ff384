#pragma once
// TS_TranBaseForm: what every job screen shares. The toolbar (navigation, New, Edit, Search, Save,
// Undo, the "Options " menu, Milestone, attachments, the Cancelled and Closed labels, Close), the
// entry sheet with the header strip of every job (number, date, category, currency, rate), the
// status bar with the audit line, and the generic behaviour of a job: new, edit, save, undo,
// close or re-open, cancel, clone, the accounts-posting view, read-only switching and the carrier
// link. The job data lives in the shipping data module; a descendant points the screen at its
// family's sets (bindSources) and adds its own controls to Panel4.
//
// A descendant extends a base handler by overriding it and calling the base first.
#include "shipping/core/S_DataModule.h"

#include <QDate>
#include <QDateTime>
#include <functional>
#include <QWidget>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class TShipments;

namespace ui {
class FieldPanel;
}

class TS_TranBaseForm : public QWidget
{
    Q_OBJECT

public:
    explicit TS_TranBaseForm(QWidget* parent = nullptr);
    ~TS_TranBaseForm() override;

    // --- Public fields -----------------------------------------------------------------------
    QString JobNoEx;   // number of the last successful save (or of the last clone)
    QString FilterTxt;
    QString smancode;  // the header's salesman, copied by the descendant before the save
    std::unique_ptr<TShipments> FShipments;  // the last carrier-tracking result
    QString FTrackingNo;
    QDateTime FirstOfYear, FirstOfMonth, LastOfMonth;

    // --- Components ---------------------------------------------------------------------------
    QWidget* Panel1;  // the toolbar
    QLabel* lblTranName;
    QPushButton *btnFirst, *btnPrior, *btnNext, *btnLast;
    QPushButton *btnNew, *btnEdit, *btnSearch, *btnSave, *btnUndo;
    QToolButton* btnCloseJob;  // "Options "
    QPushButton *btnMilestone, *btnDocuments;
    QLabel *cxlblTRCancel, *cxlblTRClose;
    QPushButton* btnClose;
    QTabWidget* cxPageControl;
    QWidget *BrowseSheet, *EntrySheet;
    QWidget* Panel3;             // the header strip
    ui::FieldPanel* headerStrip = nullptr;
    QLabel *CaptionLabel = nullptr, *JobCatLabel = nullptr;
    QWidget* Panel4;             // the descendant's controls
    QVBoxLayout* panel4Layout;
    QStatusBar* dxStatusBar1;
    QLabel* statusPanels[6];
    QMenu* OptionsPopup;
    QAction *CloseJob1, *CloneJob1, *Reminder1, *CloneJob2, *AccountsPosting1, *CancelJob1;
    QAction *mApiSectionBegin, *mApiDHL, *mApiSectionEnd;

    // The data sources: ActiveSource (header), DetSource (houses), SubDetSource (charges of the
    // current house), SubDet2Source (containers).
    const JobFamilySets& sources() const { return sets_; }
    platform::db::ClientDataSet* ActiveSource() const { return sets_.header; }
    platform::db::ClientDataSet* DetSource() const { return sets_.houses; }
    platform::db::ClientDataSet* SubDetSource() const { return sets_.charges; }
    platform::db::ClientDataSet* SubDet2Source() const { return sets_.containers; }

    // --- Handlers -----------------------------------------------------------------------------
    virtual void FormShow();
    virtual void btnNewClick();
    virtual void btnEditClick();
    // The common save: false when nothing was written (the message was shown and the entry stays).
    virtual bool btnSaveClick();
    virtual void btnUndoClick();
    virtual void ActiveSourceStateChange();
    virtual void Reminder1Click();
    virtual void mApiDHLClick();
    void btnCloseClick();
    void CloseJob1Click();
    void CancelJob1Click();
    void CloneJob2Click();
    void AccountsPosting1Click();
    bool FormCloseQuery();
    // The booking-party search of the house set: its INVOICE_TO takes the chosen account.
    void SearchCustomer(platform::db::ClientDataSet& houses);
    void SetReadOnly(bool Value);
    void ShowStatusLabel();

    bool editing() const;

protected:
    // Points the screen at a family's sets and binds the header strip to the header, with the
    // family's rate column.
    void bindSources(const JobFamilySets& sets, const QString& rateField);
    // Runs the handler as a user action: what it throws becomes a message box.
    void bindClick(QPushButton* button, std::function<void()> handler);
    void bindAction(QAction* action, std::function<void()> handler);

    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    // FormKeyPress: Enter in a single-line editor (text, date, radio group, lookup) moves on to
    // the next control; in memos and grids it keeps its own meaning.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showOnce();
    bool shown_ = false;
    JobFamilySets sets_{};
};
