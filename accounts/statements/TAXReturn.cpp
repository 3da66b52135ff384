/*
 * Keeps a list of stored templates and runs the chosen one into a workbook. loadTemplates fills
 * templates_ and the list widget together, so row n of the list is templates_[n], and adding or
 * deleting goes through it again. The current row, not the highlighted selection, decides which
 * template Delete and Generate work on.
 */
#include "accounts/statements/TAXReturn.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/statements/ReportPeriod.h"
#include "accounts/statements/TaxTemplates.h"
#include "accounts/statements/WorkbookView.h"
#include "app/shared/SessionConnections.h"
#include "platform/ui/Messages.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TTAXReturnForm::TTAXReturnForm(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Tax Return"));
    TdmAccounts& dm = dmAccounts();
    gbPeriod = new ReportPeriodBox(dm.AC_TrStDate(), dm.AC_TrEnDate(), gvWorkDate, false, this);
    grdTemplates = new QListWidget(this);
    grdTemplates->setSelectionMode(QAbstractItemView::MultiSelection);
    cxbtnGenerate = new QPushButton(QStringLiteral("Generate"), this);
    cxbtnCancel = new QPushButton(QStringLiteral("Close"), this);
    btnAdd = new QPushButton(QStringLiteral("Add"), this);
    cxButton1 = new QPushButton(QStringLiteral("Delete"), this);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cxbtnGenerate, btnAdd, cxButton1, cxbtnCancel})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(gbPeriod);
    left->addWidget(grdTemplates, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    connect(cxbtnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(btnAdd, &QPushButton::clicked, this, &TTAXReturnForm::btnAddClick);
    connect(cxButton1, &QPushButton::clicked, this, &TTAXReturnForm::cxButton1Click);
    connect(cxbtnGenerate, &QPushButton::clicked, this, &TTAXReturnForm::cxbtnGenerateClick);

    // The periods have to be loaded before the first of them can be selected.
    gbPeriod->LoadPeriods(AccountsConnection(), dm.AC_ActiveFinYrCode());
    gbPeriod->SelectPeriod(0);
    gbPeriod->chkUptoClick();
    loadTemplates(0);
}

// Defined here, where TaxTemplates.h is included, because the header only forward-declares
// TaxTemplate and the vector needs the full type to destroy its elements.
TTAXReturnForm::~TTAXReturnForm() = default;

// Passing 0 asks for no particular template; the first row then becomes current, as it also does
// when selectId is not found.
void TTAXReturnForm::loadTemplates(int selectId)
{
    templates_ = ListTaxTemplates(SecondConnection());
    grdTemplates->clear();
    for (const TaxTemplate& t : templates_) {
        grdTemplates->addItem(t.name);
        // NoUpdate moves the current row without touching the selection, which in MultiSelection
        // mode is kept apart from it.
        if (t.id == selectId)
            grdTemplates->setCurrentRow(grdTemplates->count() - 1, QItemSelectionModel::NoUpdate);
    }
    if (grdTemplates->currentRow() < 0 && !templates_.empty())
        grdTemplates->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

// 0 stands for no template, both for an empty list and for a row outside templates_.
int TTAXReturnForm::currentTemplateId() const
{
    const int row = grdTemplates->currentRow();
    return row >= 0 && size_t(row) < templates_.size() ? templates_[size_t(row)].id : 0;
}

void TTAXReturnForm::btnAddClick()
{
    const QString path = AskOpenWorkbook(this);
    if (path.isEmpty())
        return;
    // A name already listed is kept as a further row: both stay listed.
    loadTemplates(AddTaxTemplate(SecondConnection(), TaxTemplateName(path), ReadTemplateFile(path)));
}

void TTAXReturnForm::cxButton1Click()
{
    const int id = currentTemplateId();
    if (id <= 0 || !ConfirmTemplateDelete())
        return;
    DeleteTaxTemplate(SecondConnection(), id);
    loadTemplates(0);
}

void TTAXReturnForm::cxbtnGenerateClick()
{
    // With nothing stored, Generate first asks for a template to add; if the user cancels, the id
    // below is 0 and the run ends.
    if (templates_.empty())
        btnAddClick();
    const int id = currentTemplateId();
    if (id <= 0)
        return;
    // An id above 0 has shown that the current row lies inside templates_, so the index holds.
    const QString name = templates_[size_t(grdTemplates->currentRow())].name;
    const QString path = AskSaveWorkbook(this, name + QStringLiteral(".xlsx"), QStringLiteral("Excel Files (*.xlsx)"));
    if (path.isEmpty())
        return;
    GenerateTaxReturn(TaxTemplateFile(SecondConnection(), id), QDateTime::currentDateTime(), path);
    if (QFileInfo::exists(path))
        HandOverWorkbook(path);
}
