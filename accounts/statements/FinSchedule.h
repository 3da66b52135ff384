#pragma once
// TFinScheduleForm ("Financial Schedule"): the schedules that lay out the balance sheet and the
// profit and loss statement, edited group by group and sub group by sub group beside a tree of
// the whole schedule, with the verification of the level-3 groups a schedule leaves out or names
// twice and a schedule built from the chart of accounts.
#include "app/base/BaseMaster.h"

class QAction;
class QCheckBox;
class QPlainTextEdit;
class QStandardItemModel;
class QTreeView;
class TdmFinSchedule;

namespace ui {
class DbButtonEdit;
class DbCheckBox;
class FieldPanel;
}

class TFinScheduleForm : public TBaseMasterForm
{
    Q_OBJECT

public:
    explicit TFinScheduleForm(QWidget* parent = nullptr);
    ~TFinScheduleForm() override;

    TdmFinSchedule& dm() const { return *dm_; }

    ui::FieldPanel *pnlSchedule, *pnlGroup, *pnlSubGroup;
    ui::DbNavigator *navGroup, *navSubGroup;
    QPushButton *btnAddGroup, *btnDeleteGroup, *btnAddSubGroup, *btnDeleteSubGroup, *btnAccounts;
    QPushButton *btnVerify, *btnRefresh, *btnDefault;
    QTreeView* tvSchedule;
    QPlainTextEdit* mmoVerify;
    QAction *mnuMoveUp, *mnuMoveDown;

    void btnNewScheduleClick();
    void btnSaveScheduleClick();
    void btnUndoScheduleClick();
    void btnAddGroupClick();
    void btnDeleteGroupClick();
    void btnAddSubGroupClick();
    void btnDeleteSubGroupClick();
    void btnAccountsClick();
    void btnVerifyClick();
    void btnRefreshClick();
    void btnDefaultClick();
    void MoveUpClick();
    void MoveDownClick();
    // Makes the node's group, sub group and line current.
    void tvScheduleClick(const QModelIndex& index);

private:
    void buildEditors(QWidget* parent);
    void stateChanged();
    void scheduleChanged();
    void loadTree();
    void selectSubGroupNode();
    void hideVerification();

    TdmFinSchedule* dm_;
    QStandardItemModel* tree_;
    bool followingTree_ = false;
};
