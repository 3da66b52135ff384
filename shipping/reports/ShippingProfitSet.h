#pragma once
// The profit rows of the shipping analysis as the screen shows them, defined and opened in one
// place for the screen and its bench: the statement's codes with the names of the department,
// party, job type and salesman looked up on the client, and the profit (income less expense).
// The names are read at each opening into small sets: joined in the statement they would be
// searched again for every row.
#include "platform/db/ClientDataSet.h"

#include <QDate>

class ShippingProfitSet
{
public:
    // Adds the name and profit fields to rows, which must outlive this set.
    explicit ShippingProfitSet(platform::db::ClientDataSet& rows);
    ShippingProfitSet(const ShippingProfitSet&) = delete;
    ShippingProfitSet& operator=(const ShippingProfitSet&) = delete;

    // Reads the names, then the rows of the range.
    void Open(const QDate& from, const QDate& to);

private:
    platform::db::ClientDataSet& rows_;
    platform::db::ClientDataSet departments_, parties_, jobTypes_, salesmen_;
};
