/*
 * Lets the user pick a job type that has no series yet and adds it to cdsJobNoS. The constructor
 * loads the types from jobtypes::Missing into the in-memory set cdsCatalogue and the combo box
 * together. Save looks up the chosen code in that set and hands its values to jobtypes::AddSeries;
 * the dialog is accepted only if that reports success.
 */
#include "shipping/masters/S_NewJobType.h"

#include "app/shared/Globals.h"
#include "platform/ui/Messages.h"
#include "shipping/core/JobTypes.h"
#include "shipping/core/S_DataModule.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScopeGuard>

using platform::db::FieldType;

TS_NewJobTypeForm::TS_NewJobTypeForm(QWidget* parent)
    : QDialog(parent), cbAvailableJobs(new QComboBox(this)), btnSave1(new QPushButton(QStringLiteral("&Save"), this)),
      btnUndo1(new QPushButton(QStringLiteral("Undo"), this))
{
    setWindowTitle(QStringLiteral("New Job Type"));
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Available Jobs"), cbAvailableJobs);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave1);
    buttons->addWidget(btnUndo1);
    layout->addRow(buttons);
    connect(btnSave1, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnSave1Click(); }); });
    connect(btnUndo1, &QPushButton::clicked, this, [this] { btnUndo1Click(); });

    // FormCreate: the catalogue's types that the open year has no series of.
    cdsCatalogue.AddField(QStringLiteral("JOB_TYPE"), FieldType::String, 2);
    // The field is spelled this way wherever it is looked up by name, so a change here must be
    // made in those places too.
    cdsCatalogue.AddField(QStringLiteral("JOB_DESCRIPTON"), FieldType::String, 30);
    cdsCatalogue.AddField(QStringLiteral("FORMNO"), FieldType::Integer);
    // The fields must be defined before this call, and rows can be appended only after it.
    cdsCatalogue.CreateDataSet();
    for (const jobtypes::CatalogueType& type : jobtypes::Missing(dmShipping().cdsJobNoS, gvEditionCode))
        AddCatalogueType(type.code, type.description, type.formNo);
}

TS_NewJobTypeForm::~TS_NewJobTypeForm()
{
    cdsCatalogue.Close();
}

// Keeps set and combo box in step. Code "AB" with description "Sea  " shows as "AB - Sea", while
// the item's data holds the bare "AB" that Save searches for.
void TS_NewJobTypeForm::AddCatalogueType(const QString& code, const QString& description, int formNo)
{
    cdsCatalogue.Append();
    cdsCatalogue.FieldByName(QStringLiteral("JOB_TYPE")).SetValue(code);
    cdsCatalogue.FieldByName(QStringLiteral("JOB_DESCRIPTON")).SetValue(description);
    cdsCatalogue.FieldByName(QStringLiteral("FORMNO")).SetValue(formNo);
    cdsCatalogue.Post();
    cbAvailableJobs->addItem(code + QStringLiteral(" - ") + description.trimmed(), code);
}

void TS_NewJobTypeForm::btnSave1Click()
{
    // Captured by reference, so the guard sees the final value. It stays false on an early return
    // or an exception, and the dialog is then rejected.
    bool added = false;
    // Closed in any case: a refused row shows its reason, and the screen goes.
    const auto closing = qScopeGuard([this, &added] { added ? accept() : reject(); });
    // With nothing to offer, the combo box has no current data and the code is empty, so Save
    // closes the dialog without adding.
    const QString code = cbAvailableJobs->currentData().toString();
    if (code.isEmpty() || !cdsCatalogue.Locate(QStringLiteral("JOB_TYPE"), code))
        return;
    added = jobtypes::AddSeries(dmShipping().cdsJobNoS,
                                {code, cdsCatalogue.FieldByName(QStringLiteral("JOB_DESCRIPTON")).AsString(),
                                 cdsCatalogue.FieldByName(QStringLiteral("FORMNO")).AsInteger()});
}

void TS_NewJobTypeForm::btnUndo1Click()
{
    reject();
}
