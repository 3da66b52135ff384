#pragma once
// TChartOfAccountsForm ("Chart of Accounts"): the whole chart as one tree, and one page per level
// that edits the focused node: account types (shown only), groups, sub-groups and accounts, with
// the yearly budget of profit-and-loss accounts spread over the periods of the active year.
// Customers and suppliers are shown here but added and edited in the party master.
//
// The screen keeps its own sets of the four levels, each holding the row of the focused node
// (or of its ancestor at that level); a save writes the page's row, and an account's budget
// rows, in one transaction, then reads the tree again.
#include "accounts/core/ChartTree.h"
#include "platform/db/ClientDataSet.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QTabWidget;
class QTreeView;

namespace ui {
class DataGrid;
class DbRadioGroup;
class DbTextEdit;
class FieldPanel;
}

class TChartOfAccountsForm : public QWidget
{
    Q_OBJECT
public:
    explicit TChartOfAccountsForm(QWidget* parent = nullptr);
    ~TChartOfAccountsForm() override;

    // --- Sets ------------------------------------------------------------------------------------
    platform::db::ClientDataSet fdqAcLevel1, fdqAcLevel2, fdqAcLevel3, fdqAcMaster;
    platform::db::ClientDataSet fdqPartymas, fdqAsset, fdqBudget, fdqTaxL;

    // --- Controls --------------------------------------------------------------------------------
    QLineEdit* edtFind;
    QTreeView* tvChart;
    QStackedWidget* pcLevels;  // pages: type, group, sub-group, account
    QWidget *tsAcType, *tsAcGroup, *tsAcSubGroup, *tsAccount;
    ui::FieldPanel *pnlType, *pnlGroup, *pnlSubGroup, *pnlAccount;
    std::vector<ui::FieldPanel*> pnlGroupTypes;  // assets, liabilities, income, expenditure, others
    QCheckBox* chkUpperCase;
    QTabWidget* pcAccount;  // sub-pages: party, assets, budget
    QWidget *tsParty, *tsAssets, *tsBudget;
    ui::DataGrid *grdAssets, *grdBudget;
    QLineEdit* edtYearlyBudget;
    QPushButton *btnApply, *btnSave, *btnDelete, *btnNewCurrent, *btnNewNext, *btnEdit, *btnUndo, *btnClose;
    QPushButton *btnExpand, *btnCollapse;
    QMenu* pmTree;

    // --- Handlers ----------------------------------------------------------------------------------
    void btnNewCurrentClick();
    void btnNewNextClick();
    void btnEditClick();
    void btnSaveClick();
    void btnDeleteClick();
    void btnUndoClick();
    void btnApplyClick();

    // The node the tree has in focus.
    chart::Node focusedNode() const;
    // Focuses the node of that level and code; false when the tree has none.
    bool focusNode(chart::Level level, const QString& code);
    // Any of the four level sets is being edited or inserted.
    bool editing() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPages();
    void buildAccountPage();
    void bindHandlers();
    void loadTree(chart::Level level, const QString& code);
    void followTree();
    void layoutSubGroupPage();
    void layoutAccountPage();
    void setButtons();
    void newRow(chart::Level level, const QString& parentCode);
    void newAccount(const QString& subGroupCode);
    // The set of a level, and the one being edited or inserted (null when none).
    platform::db::ClientDataSet& setOf(chart::Level level);
    platform::db::ClientDataSet* editedSet();
    chart::Level editedLevel();
    // The sub-group's type and code mode, as the sub-group set holds them.
    QString subGroupType() const;
    QString codeMode() const;
    bool subGroupHasAccounts() const;
    // The account being edited is not written yet.
    bool accountIsNew() const;
    // The initial typed into the empty code of a new alphabetic account gives its code.
    void takeInitial(QChar letter);
    void writeSet(platform::db::ClientDataSet& set);
    void deleteFocused();

    std::unique_ptr<QStandardItemModel> tree_;
    bool following_ = false;
    bool expandedForFind_ = false;
};
