#pragma once
// TAcOpeningForm: the opening balances of the first financial year. Page "List" shows the group
// tree beside the balance-sheet accounts with their opening debit or credit; page "Opening
// Balance" the opening bills of one customer or supplier. The rules are the opening sets'
// (AcOpeningSets.h).
#include <QWidget>

#include <memory>

class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TAcOpeningSets;

namespace ui {
class DataGrid;
}

class TAcOpeningForm : public QWidget {
    Q_OBJECT
public:
    explicit TAcOpeningForm(QWidget* parent = nullptr);
    ~TAcOpeningForm() override;

    QTabWidget* cxPageControl1;
    QWidget* tsList;
    QWidget* tsOpening;
    QTreeWidget* cxDBTreeAcGroup;
    ui::DataGrid* cxGrid1;
    ui::DataGrid* cxGridBills;
    QPushButton* cxBtnEdit;
    QPushButton* cxBtnSaveAll;
    QPushButton* cxBtnUndoAll;
    QPushButton* cxBtnAdd;
    QPushButton* cxBtnDelete;
    QPushButton* cxBtnBack;
    QPushButton* btnCollapse;
    QPushButton* btnExpand;
    QPushButton* btnFixOpening;
    QPushButton* btnPrint;
    QPushButton* cxBtnClose;

    TAcOpeningSets& Sets() const { return *sets_; }

    void FormShow();
    void cxDBTreeAcGroupClick(QTreeWidgetItem* node);
    void cxGrid1DBTableView1DblClick();
    void cxBtnEditClick();
    void cxBtnSaveAllClick();
    void cxBtnUndoAllClick();
    void cxBtnAddClick();
    void cxBtnDeleteClick();
    void cxBtnBackClick();
    void btnFixOpeningClick();
    // The grid of the page shown in a print preview, landscape.
    void btnPrintClick();
    // Changes the page; refused while changes are unsaved.
    void ShowPage(QWidget* page);

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setEditing(bool editing);
    void SetOpeningFormats();
    void buildTree();
    bool editing() const;

    std::unique_ptr<TAcOpeningSets> sets_;
    bool opened_ = false;
};
