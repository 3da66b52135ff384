/*
 * Steps a dataset's current record with four buttons and disables those that have nowhere to go. A
 * click hands a ClientDataSet member function to move, which runs it under Guarded and then calls
 * sync; the dataset's own signals call sync as well, so moves made elsewhere also update the
 * buttons. The dataset is held by a QPointer: it is not owned, and once destroyed it counts as
 * none.
 */
#include "platform/ui/DbNavigator.h"

#include "platform/db/ClientDataSet.h"
#include "platform/ui/Messages.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace ui {

using platform::db::ClientDataSet;

DbNavigator::DbNavigator(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    auto makeButton = [&](QStyle::StandardPixmap icon, const QString& hint, void (ClientDataSet::*step)()) {
        auto* button = new QToolButton(this);
        button->setIcon(style()->standardIcon(icon));
        button->setToolTip(hint);
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, step] { move(step); });
        layout->addWidget(button);
        return button;
    };
    first_ = makeButton(QStyle::SP_MediaSkipBackward, QStringLiteral("First"), &ClientDataSet::First);
    prior_ = makeButton(QStyle::SP_MediaSeekBackward, QStringLiteral("Prior"), &ClientDataSet::Prior);
    next_ = makeButton(QStyle::SP_MediaSeekForward, QStringLiteral("Next"), &ClientDataSet::Next);
    last_ = makeButton(QStyle::SP_MediaSkipForward, QStringLiteral("Last"), &ClientDataSet::Last);
    sync();
}

void DbNavigator::setDataSet(ClientDataSet* dataSet)
{
    // Without this the former dataset would go on calling sync, and setting the same one twice
    // would connect it twice.
    for (const auto& c : connections_)
        disconnect(c);
    connections_.clear();
    dataSet_ = dataSet;
    if (dataSet)
        connections_ << connect(dataSet, &ClientDataSet::currentChanged, this, &DbNavigator::sync)
                     << connect(dataSet, &ClientDataSet::stateChanged, this, &DbNavigator::sync)
                     << connect(dataSet, &ClientDataSet::reset, this, &DbNavigator::sync);
    sync();
}

void DbNavigator::move(void (ClientDataSet::*step)())
{
    if (dataSet_)
        Guarded([&] { (dataSet_.data()->*step)(); });
    sync();
}

void DbNavigator::sync()
{
    // A missing, closed or empty dataset disables all four buttons. Otherwise RecNo is taken as
    // counting from 1: at record 5 of 5, first and prior are enabled, next and last are not.
    const bool active = dataSet_ && dataSet_->Active() && !dataSet_->IsEmpty();
    const int recNo = active ? dataSet_->RecNo() : 0;
    const int count = active ? dataSet_->RecordCount() : 0;
    first_->setEnabled(active && recNo > 1);
    prior_->setEnabled(active && recNo > 1);
    next_->setEnabled(active && recNo < count);
    last_->setEnabled(active && recNo < count);
}

} // namespace ui
