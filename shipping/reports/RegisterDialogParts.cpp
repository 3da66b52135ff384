/*
 * Builds and reads the controls that several register dialogs have in common. A dialog fills the
 * department box, passes the chosen job type to BindJobPickers, and keeps the model that call
 * hands back for as long as the pickers use it. The job lists belong to the shared lookup module,
 * so binding a type reopens a data set that others may also be showing.
 */
#include "shipping/reports/RegisterDialogParts.h"

#include "app/shared/DataSetProcs.h"
#include "platform/db/DataSetModel.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/reports/ShippingRegisters.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>

using platform::db::ClientDataSet;

namespace register_dialogs {

QComboBox* DepartmentBox(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setMaxVisibleItems(15);
    ClientDataSet& types = dmShippingLkp().cdsJobNoL;
    if (!types.Active())
        ReopenDataSet(types);
    const platform::db::Field& type = types.FieldByName(QStringLiteral("JOB_TYPE"));
    const platform::db::Field& name = types.FieldByName(QStringLiteral("JOB_DESC"));
    // The description is shown and the trimmed code is stored as the item's data, which is what
    // ChosenJobType returns.
    for (int row = 0; row < types.ViewCount(); ++row)
        box->addItem(types.ValueAt(row, name).toString(), types.ValueAt(row, type).toString().trimmed());
    // With no job types nothing is selected, and ChosenJobType then returns an empty string.
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    return box;
}

QString ChosenJobType(const QComboBox* box)
{
    return box->currentData().toString();
}

void BindJobPickers(const QString& jobType, QComboBox* from, QComboBox* to,
                    std::unique_ptr<platform::db::DataSetModel>& model)
{
    TdmShippingLkp& lookups = dmShippingLkp();
    ClientDataSet* jobs = nullptr;
    switch (JobTablesOf(jobType)) {
    case JobTables::Sea:
        jobs = &lookups.cdsSeaJobs;
        break;
    case JobTables::Air:
        jobs = &lookups.cdsAirJobs;
        break;
    case JobTables::Misc:
        jobs = &lookups.cdsMiscJobs;
        break;
    case JobTables::None:
        return;
    }
    // The list is closed before its parameter changes, so that reopening fetches the rows of the
    // new type.
    jobs->Close();
    jobs->SetParam(QStringLiteral("JOB_TYPE"), jobType);
    ReopenDataSet(*jobs);
    // The pickers move to the new list before the old one goes.
    auto next = std::make_unique<platform::db::DataSetModel>(*jobs);
    for (QComboBox* picker : {from, to}) {
        picker->setModel(next.get());
        picker->setModelColumn(next->columnOf(QStringLiteral("JOB_NO")));
    }
    model = std::move(next);
}

QWidget* Choices(QWidget* parent, const QString& caption, const QStringList& captions, int columns,
                 std::vector<QRadioButton*>& buttons)
{
    auto* box = new QGroupBox(caption, parent);
    auto* grid = new QGridLayout(box);
    buttons.clear();
    for (const QString& text : captions) {
        auto* button = new QRadioButton(text, box);
        const int index = int(buttons.size());
        // Fills row by row: with two columns, button 3 lands in row 1, column 1. The column count
        // must be above zero.
        grid->addWidget(button, index / columns, index % columns);
        buttons.push_back(button);
    }
    // Needs at least one caption, since front() on an empty vector is undefined.
    buttons.front()->setChecked(true);
    return box;
}

// Returns the position in the order the captions were given, and 0 when no button is checked.
int Chosen(const std::vector<QRadioButton*>& buttons)
{
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return int(i);
    return 0;
}

} // namespace register_dialogs
