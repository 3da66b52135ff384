#pragma once
// The pattern that the small accounting masters share: a base master screen over one set of the
// accounting data module, written as a list of fields and list columns. Opening the screen
// (re)opens the set and closing it closes it; New focuses the first editor; Save posts, writes
// the set in one transaction, reads it again and reopens the lookups that other screens use;
// Undo also drops changes that a refused save left pending; Search picks a row with the search
// window. A screen adds its own save checks by binding a Save handler that checks first and then
// calls this one.
#include "app/base/BaseMaster.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/GridColumn.h"

#include <vector>

namespace ui {
class DataGrid;
}

struct SmallMasterLayout
{
    platform::db::ClientDataSet* set = nullptr;
    std::vector<platform::db::ClientDataSet*> details{};  // written first with the same save
    std::vector<platform::db::ClientDataSet*> lookups{};  // reopened after every save
    std::vector<ui::FieldEditor> fields{};
    std::vector<ui::GridColumn> columns{};                // the list below the editors
    QString searchSql{};                                  // what Search offers
    QString keyField{};
    QString searchField{};
};

class TSmallMasterForm : public TBaseMasterForm
{
    Q_OBJECT
public:
    TSmallMasterForm(const QString& caption, SmallMasterLayout layout, QWidget* parent = nullptr);
    ~TSmallMasterForm() override;

    ui::FieldPanel* panel;
    ui::DataGrid* grid;

    void btnNewClick();
    void btnSaveClick();
    void btnUndoClick();
    void btnFindClick();

    // The current value of a field as typed so far, trimmed.
    QString trimmedValue(const QString& field);
    // Raises InitError with the text when the field holds nothing but blanks.
    void RequireFilled(const QString& field, const QString& text);
    QWidget* firstEditor() const;
    QWidget* lastEditor() const;

private:
    SmallMasterLayout layout_;
};
