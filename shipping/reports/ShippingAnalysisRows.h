#pragma once
// What the shipping analysis pivots share: the amount format of the base currency, opening their
// rows for a range, and the "yyyy mmmm" or month-name column of a date.
#include <QDate>
#include <QString>
#include <QVariantMap>

namespace platform::db {
class ClientDataSet;
}

QString ShippingAmountFormat();
void OpenShippingRows(platform::db::ClientDataSet& rows, const QString& sql, const QDate& from, const QDate& to);
// A calculated text field of the date field formatted so ("yyyy MMMM", "MMMM").
void AddDateTextField(platform::db::ClientDataSet& rows, const QString& name, const QString& dateField,
                      const QString& format);
