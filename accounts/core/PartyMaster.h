#pragma once
// TPartyMasterForm ("Party Master"): the customers or suppliers of one sub-group with their
// alternate address and remarks. TCustomerForm ("Customer", kind "D") and TSupplierForm
// ("Supplier", kind "C") fix its kind; the opener's hint may give the kind too.
#include "app/base/BaseMaster.h"

#include <memory>

class QComboBox;
class QTabWidget;
class TPartySets;
class TPartyScreenExtras;
namespace ui {
class DataGrid;
class FieldPanel;
}

class TPartyMasterForm : public TBaseMasterForm
{
    Q_OBJECT
public:
    TPartyMasterForm(const QString& caption, const QString& partyKind, QWidget* parent = nullptr);
    ~TPartyMasterForm() override;

    // Shows the screen modally for the party kind ("D" or "C"). Closed with OK (or by saving a
    // party) it gives the current party's code; otherwise an empty code and false.
    static bool Enter(const QString& partyKind, QString& code, QWidget* parent = nullptr);

    TPartySets& Sets() const { return *sets_; }
    QComboBox* cmbGroup;
    ui::FieldPanel* pnlParty;
    QTabWidget* pgParty;           // "Address", "Alternate Address", "Other Details"
    ui::FieldPanel* pnlAddress;
    ui::FieldPanel* pnlRemarks;
    QWidget* pnlEntry;             // the entry and its pages, above the list
    ui::DataGrid* grdParty;
    TPartyScreenExtras* extras;

    void btnNewClick();
    void btnSaveClick();
    void btnDeleteClick();
    void btnUndoClick();
    void btnFindClick();
    // Chooses the sub-group and lists its parties.
    void ChooseGroup(const QString& subGroupCode);
    void ShowFirstPage();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Keeps the list's column layout for the next opening.
    void closeEvent(QCloseEvent* event) override;

private:
    void stateChanged();
    QWidget* codeEditor() const;
    void nameEdited(const QString& text);

    std::unique_ptr<TPartySets> sets_;
};

class TCustomerForm : public TPartyMasterForm
{
    Q_OBJECT
public:
    explicit TCustomerForm(QWidget* parent = nullptr);
};

class TSupplierForm : public TPartyMasterForm
{
    Q_OBJECT
public:
    explicit TSupplierForm(QWidget* parent = nullptr);
};
