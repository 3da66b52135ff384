/*
 * Runs the shared small-master screen on a query made for this screen alone, not on a set of the
 * data module. The query is created first, handed to the layout by pointer, and given to the form
 * as its child once the base is constructed.
 */
#include "shipping/masters/S_ShippingLine.h"

#include "app/shared/DataSetProcs.h"
#include "app/shared/DbNumbering.h"

using platform::db::ClientDataSet;

namespace {

// The screen's query; the screen takes it over once it is made.
ClientDataSet* shippingLineQuery()
{
    auto* fdqShippingLine = new ClientDataSet;
    UseAccountsConnection(*fdqShippingLine, QStringLiteral("select * from s_shipline order by linename"));
    // fdqShippingLineNewRecord
    fdqShippingLine->OnNewRecord = [](ClientDataSet& ds) {
        // The key is filled in as soon as a new row is begun, since the form has no editor for
        // SHIPLINEKEY and the user could not supply it.
        ds.FieldByName(QStringLiteral("SHIPLINEKEY")).SetValue(GetGenId(QStringLiteral("S_SHIPLINEKEY")));
    };
    return fdqShippingLine;
}

// The layout only points to the query and does not free it.
SmallMasterLayout masterLayout(ClientDataSet* query)
{
    const ui::CharCase upper = ui::CharCase::Upper;
    return {
        .set = query,
        .lookups = {},
        .fields = {{.field = "LINECODE", .caption = "Code", .charCase = upper},
                   {.field = "LINENAME", .caption = "Name", .charCase = upper},
                   {.field = "FULL_NAME", .caption = "Full Name"}},
        .columns = {{.field = "LINECODE", .caption = "Code"},
                    {.field = "LINENAME", .caption = "Name"},
                    {.field = "FULL_NAME", .caption = "Full Name"}},
        .searchSql = "",
        .keyField = "SHIPLINEKEY",
        .searchField = "",
    };
}

} // namespace

TS_ShippingLineForm::TS_ShippingLineForm(QWidget* parent)
    : TSmallMasterForm(QStringLiteral("Shipping Line"), masterLayout(shippingLineQuery()), parent)
{
    // Freed with the screen, after the base has closed it.
    dsEntry()->setParent(this);
}
