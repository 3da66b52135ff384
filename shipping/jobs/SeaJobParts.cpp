/*
 * Helpers over client data sets, the lookup module's setup row and Qt buttons; they keep no state
 * of their own. The two text readers return an empty string for a closed or empty set, so callers
 * can ask without checking first. editIfBrowsing acts on a set in Browse alone, which leaves an
 * edit or insert already begun untouched.
 */
#include "shipping/jobs/SeaJobParts.h"

#include "platform/ui/Messages.h"
#include "shipping/core/S_LkpDataModule.h"

#include <QHBoxLayout>
#include <QPushButton>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace sea_job {

QString text(const ClientDataSet* set, const char* column)
{
    // Null, closed and empty are ruled out in this order, so the set is not touched before it is
    // known to exist.
    return set && set->Active() && !set->IsEmpty() ? set->FieldByName(QLatin1String(column)).AsString().trimmed()
                                                   : QString();
}

bool editingSet(const ClientDataSet* set)
{
    return set && (set->State() == DataSetState::Edit || set->State() == DataSetState::Insert);
}

void editIfBrowsing(ClientDataSet& set)
{
    if (set.State() == DataSetState::Browse)
        set.Edit();
}

QString lookupSetup(const char* column)
{
    const ClientDataSet& setup = dmShippingLkp().cdsSetup;
    return setup.Active() && !setup.IsEmpty() ? setup.FieldByName(QLatin1String(column)).AsString().trimmed() : QString();
}

void deleteAfterAsking(ClientDataSet& set, const QString& question)
{
    if (set.IsEmpty())
        return;
    // Any answer other than Yes keeps the row.
    if (ui::MessageDlg(question, ui::MsgType::Warning, ui::MsgButton::Yes | ui::MsgButton::No) == ui::MsgButton::Yes)
        set.Delete();
}

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    for (QPushButton* button : buttons)
        row->addWidget(button);
    row->addStretch(1);
    return row;
}

QPushButton* smallButton(const QString& caption, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace sea_job
