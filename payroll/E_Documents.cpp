/*
 * Sets up a small master screen over the shared cdsDocuments set, with the same two fields in the
 * editors and in the list. Saving checks both fields, then hands over to the base class.
 */
#include "payroll/E_Documents.h"

#include "payroll/PayrollMasterSets.h"

#include <QPushButton>

TE_DocumentsForm::TE_DocumentsForm(QWidget* parent)
    : TSmallMasterForm(QStringLiteral("Documents"),
                       {.set = &PayrollMasters().cdsDocuments,
                        .fields = {{.field = "DOC_CODE", .caption = "Document Code", .charCase = ui::CharCase::Upper},
                                   {.field = "DOC_NAME", .caption = "Document Name"}},
                        .columns = {{.field = "DOC_CODE", .caption = "Document Code"},
                                    {.field = "DOC_NAME", .caption = "Document Name"}}},
                       parent)
{
    // The name is the last thing typed: the save comes next.
    panel->setFocusAfter(QStringLiteral("DOC_NAME"), btnSave);
    bindClick(btnSave, [this] { btnSaveClick(); });
}

void TE_DocumentsForm::btnSaveClick()
{
    // Nothing is returned to test here, so a failed check has to throw to keep the base save from
    // running.
    RequireFilled(QStringLiteral("DOC_CODE"), QStringLiteral("Document Code cannot be empty."));
    RequireFilled(QStringLiteral("DOC_NAME"), QStringLiteral("Document Name cannot be empty."));
    TSmallMasterForm::btnSaveClick();
}
