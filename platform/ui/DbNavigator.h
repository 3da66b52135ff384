#pragma once
// First, prior, next and last over a client dataset; each button is enabled when the move is
// possible.
#include "platform/db/ClientDataSet.h"
#include <QPointer>
#include <QWidget>

class QToolButton;


namespace ui {

class DbNavigator : public QWidget {
    Q_OBJECT
public:
    explicit DbNavigator(QWidget* parent = nullptr);
    void setDataSet(platform::db::ClientDataSet* dataSet);

    QToolButton* firstButton() const { return first_; }
    QToolButton* priorButton() const { return prior_; }
    QToolButton* nextButton() const { return next_; }
    QToolButton* lastButton() const { return last_; }

private:
    void move(void (platform::db::ClientDataSet::*step)());
    void sync();

    QPointer<platform::db::ClientDataSet> dataSet_;
    QList<QMetaObject::Connection> connections_;
    QToolButton* first_;
    QToolButton* prior_;
    QToolButton* next_;
    QToolButton* last_;
};

} // namespace ui
