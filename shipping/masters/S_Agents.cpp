/*
 * Describes the agent master as a layout (dataset, lookup, editors, grid columns and search) and
 * hands it to TSmallMasterForm, which runs the screen. What is added here is the required name:
 * Save is bound to btnSaveClick, which checks the name before it goes on to the inherited save.
 */
#include "shipping/masters/S_Agents.h"

#include "shipping/core/S_DataModule.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/masters/MasterFieldLists.h"

#include <QPushButton>

namespace {

SmallMasterLayout masterLayout()
{
    TdmShipping& dm = dmShipping();
    TdmShippingLkp& lkp = dmShippingLkp();
    // The list is put together in three steps so that the address block shared with other masters
    // lands between the name and the telephone fields.
    std::vector<ui::FieldEditor> fields = {{.field = "AGENTNAME", .caption = "Agent Name", .charCase = ui::CharCase::Upper}};
    const std::vector<ui::FieldEditor> address = addressEditors();
    fields.insert(fields.end(), address.begin(), address.end());
    fields.insert(fields.end(), {
                   {.field = "TELEPHONE1", .caption = "Telephone 1"},
                   {.field = "TELEPHONE2", .caption = "Telephone 2"},
                   {.field = "FACSIMILE", .caption = "Fax"},
                   {.field = "ACTIVE_TAG", .caption = "Type", .kind = ui::EditorKind::ImageCombo, .choices = {{.caption = "Local", .value = "L"}, {.caption = "Overseas", .value = "O"}, {.caption = "Both", .value = "A"}}},
                   {.field = "ACNO", .caption = "A/C No."},
                   {.field = "IATACODE", .caption = "IATA Code"},
                   {.field = "EMAIL", .caption = "E-Mail"}});
    return {
        .set = &dm.cdsAgent,
        .lookups = {&lkp.cdsAgentL2},
        .fields = std::move(fields),
        .columns = {{.field = "AGENTNAME", .caption = "Agent Name"},
                    {.field = "CITY", .caption = "City"},
                    {.field = "COUNTRY", .caption = "Country"},
                    {.field = "TELEPHONE1", .caption = "Telephone 1"},
                    {.field = "EMAIL", .caption = "E-Mail"}},
        .searchSql = "select * from s_shipagent ",
        .keyField = "AGENTKEY",
        .searchField = "AGENTNAME",
    };
}

} // namespace

TS_AgentsForm::TS_AgentsForm(QWidget* parent) : TSmallMasterForm(QStringLiteral("Agents"), masterLayout(), parent)
{
    bindClick(btnSave, [this] { btnSaveClick(); });
}

void TS_AgentsForm::btnSaveClick()
{
    // No result is tested here, so a blank name stops the save below only if RequireFilled throws.
    // The check therefore has to stay ahead of the inherited call.
    RequireFilled(QStringLiteral("AGENTNAME"), QStringLiteral("Agent Name cannot be blank"));
    TSmallMasterForm::btnSaveClick();
}
