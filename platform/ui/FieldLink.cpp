/*
 * Carries values between an editor and a dataset field. Dataset signals are folded into changed(),
 * on which the editor rereads value() or displayText(); user input comes back through write(),
 * which passes startEdit() and canModify() first. The field is looked up by name on each use, so
 * no field pointer outlives a reopened dataset.
 */
#include "platform/ui/FieldLink.h"

#include "platform/db/ClientDataSet.h"
#include "platform/ui/Messages.h"

namespace ui {

using platform::db::ClientDataSet;
using platform::db::DataSetState;

FieldLink::FieldLink(QObject* owner) : QObject(owner) {}

void FieldLink::bind(ClientDataSet* dataSet, const QString& fieldName)
{
    // Without this a rebound link would still reload on signals of its former dataset.
    for (const auto& c : connections_)
        disconnect(c);
    connections_.clear();
    dataSet_ = dataSet;
    fieldName_ = fieldName;
    if (dataSet) {
        auto reload = [this] { emit changed(); };
        connections_ << connect(dataSet, &ClientDataSet::currentChanged, this, reload)
                     << connect(dataSet, &ClientDataSet::stateChanged, this, reload)
                     << connect(dataSet, &ClientDataSet::reset, this, reload)
                     << connect(dataSet, &ClientDataSet::rowChanged, this, [this](int row) {
                            // Changes to other rows do not concern the editor, which shows the
                            // current record.
                            if (dataSet_ && row == dataSet_->CurrentViewRow())
                                emit changed();
                        });
    }
    emit changed();
}

platform::db::Field* FieldLink::field() const
{
    if (!dataSet_ || !dataSet_->Active() || fieldName_.isEmpty())
        return nullptr;
    return dataSet_->FindField(fieldName_);
}

bool FieldLink::hasRecord() const
{
    // A non-null field() implies a live, open dataset, so the dereference holds; an open dataset
    // without a current row gives a negative view row.
    return field() && dataSet_->CurrentViewRow() >= 0;
}

bool FieldLink::editing() const
{
    return dataSet_ && (dataSet_->State() == DataSetState::Edit || dataSet_->State() == DataSetState::Insert);
}

bool FieldLink::canModify() const
{
    const platform::db::Field* f = field();
    return f && hasRecord() && !f->ReadOnly() && !dataSet_->ReadOnly() && f->Kind() != platform::db::FieldKind::Calculated &&
           f->Kind() != platform::db::FieldKind::Lookup;
}

QVariant FieldLink::value() const
{
    return hasRecord() ? field()->Value() : QVariant();
}

QString FieldLink::displayText() const
{
    return hasRecord() ? field()->DisplayText() : QString();
}

bool FieldLink::startEdit()
{
    if (!canModify())
        return false;
    if (editing())
        return true;
    if (!Guarded([this] { dataSet_->Edit(); })) {
        // The editor may already show the typed text; changed() makes it reload the stored value.
        emit changed();
        return false;
    }
    return editing();
}

bool FieldLink::write(const QVariant& value)
{
    if (!startEdit())
        return false;
    platform::db::Field* f = field();
    // An equal value is not assigned again, so field rules do not run for it. Null matches just
    // null: a stored 0 and a null input differ and go on to SetValue.
    if (f->IsNull() ? value.isNull() : (!value.isNull() && f->Value() == value))
        return true;
    const bool ok = Guarded([&] { f->SetValue(value); });
    if (!ok)
        emit changed();
    return ok;
}

} // namespace ui
