/*
 * Lists the s_incoterms rows by code and lets them be edited in the grid, with query and columns
 * passed to TBaseMasterFForm and the clone button hidden.
 */
#include "shipping/masters/S_IncoTerms.h"

#include "platform/ui/DataGrid.h"
#include "platform/ui/GridColumn.h"

#include <QPushButton>

TS_IncoTermsForm::TS_IncoTermsForm(QWidget* parent)
    : TBaseMasterFForm(QStringLiteral("INCO Terms"), QStringLiteral("select * from s_incoterms order by code"),
                       {{.field = "CODE", .caption = "Code", .charCase = ui::CharCase::Upper},
                        {.field = "DESCRIPTION", .caption = "Description"}},
                       parent)
{
    btnClone->hide();
    cxGrid1->setColumnAutoWidth(true);
}
