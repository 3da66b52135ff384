#pragma once
// The named parameters (":NAME") of a statement's text, found outside quotes and comments.
#include <QString>
#include <QStringList>
#include <vector>

namespace platform::db {

struct Placeholder {
    int start = 0;   // of the colon
    int length = 0;  // colon included
    QString name;    // upper-cased
};

// Every place, in order, repeats included.
std::vector<Placeholder> placeholders(const QString& sql);

// The names of the places, each once, in the order they first appear.
QStringList parameterNames(const QString& sql);

// The text with each place replaced by "?", and the names of the places in that order.
QString positionalText(const QString& sql, QStringList* order);

} // namespace platform::db
