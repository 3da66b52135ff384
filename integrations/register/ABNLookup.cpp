/*
 * Looks up a business number and lets the user carry the answer into a party record. LookupABN
 * finishes the exchange with the register before a window appears: service failures and an answer
 * without an entity leave as EZnException, so the modal run starts with an entity to show. The
 * boxes are the working copy. ShowResults fills them, the button handlers put their outcome in
 * PDetails, and LookupABN copies that record out whichever way the window was closed.
 */
#include "integrations/register/ABNLookup.h"

#include "app/base/Exceptions.h"
#include "app/shared/InstallationSettings.h"
#include "integrations/register/AbrXmlSearch.h"
#include "platform/ui/Messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Boxes that look read-only yet take the user's corrections.
QLineEdit* resultBox(QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setFrame(false);
    return box;
}

} // namespace

TABNLookupForm::TABNLookupForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("ABN Lookup"));
    auto* form = new QFormLayout;
    // The table holds the addresses of the pointer members, so the loop below creates each box and
    // sets its member in one step. The members have no initialiser in the header, so a box left
    // out here would leave ShowResults using an indeterminate pointer.
    const std::pair<const char*, QLineEdit**> boxes[] = {
        {"Organisation Name", &edtOrganisationName}, {"Entity Description", &edtEntityDescription},
        {"ASIC Number", &edtASICNumber},              {"State", &edtState},
        {"Status", &edtStatus},                       {"Post Code", &edtPostCode},
        {"Effective From", &edtEffectiveFrom},
    };
    for (const auto& [caption, box] : boxes) {
        *box = resultBox(this);
        form->addRow(QLatin1String(caption), *box);
    }
    memUsageStatement = new QPlainTextEdit(this);
    memUsageStatement->setReadOnly(true);
    form->addRow(QStringLiteral("ABN Lookup Usage Statement"), memUsageStatement);

    btnUpdateMaster = new QPushButton(QStringLiteral("Update Master"), this);
    CloseBtn = new QPushButton(QStringLiteral("&Close"), this);
    connect(btnUpdateMaster, &QPushButton::clicked, this, &TABNLookupForm::btnUpdateMasterClick);
    connect(CloseBtn, &QPushButton::clicked, this, &TABNLookupForm::CloseBtnClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnUpdateMaster);
    buttons->addWidget(CloseBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(560, 420);
}

void TABNLookupForm::ShowResults(const ABRPayloadSearchResults& results)
{
    const Response& response = results.response;
    memUsageStatement->setPlainText(response.usageStatement);
    // The usage statement is already set at this point, so it shows even for an answer without an
    // entity; the boxes then stay blank.
    if (!response.businessEntity201205)
        return;
    const ResponseBusinessEntity201205& entity = *response.businessEntity201205;
    if (!entity.mainName.empty())
        edtOrganisationName->setText(entity.mainName.front().organisationName);
    edtEntityDescription->setText(entity.entityType.entityDescription);
    edtASICNumber->setText(entity.ASICNumber);
    if (!entity.entityStatus.empty()) {
        edtStatus->setText(entity.entityStatus.front().entityStatusCode);
        // A date that could not be parsed is an invalid QDate, whose text is empty, so the box
        // stays blank.
        edtEffectiveFrom->setText(entity.entityStatus.front().effectiveFrom.toString(QtDateFormat(gvDateFormat)));
    }
    if (!entity.mainBusinessPhysicalAddress.empty()) {
        edtState->setText(entity.mainBusinessPhysicalAddress.front().stateCode);
        edtPostCode->setText(entity.mainBusinessPhysicalAddress.front().postcode);
    }
}

void TABNLookupForm::btnUpdateMasterClick()
{
    PDetails.Ac_Name = edtOrganisationName->text();
    PDetails.State = edtState->text();
    PDetails.Postal_Code = edtPostCode->text();
    accept();
}

void TABNLookupForm::CloseBtnClick()
{
    // State and post code need no clearing: they are written only by btnUpdateMasterClick, which
    // closes the window.
    PDetails.Ac_Name.clear();
    reject();
}

void LookupABN(const QString& abn, TPartyDetails& details)
{
    // Cleared before anything can throw, so a failed lookup leaves the caller an empty record
    // rather than the previous one.
    details = TPartyDetails{};
    TABNLookupForm form;
    ABRPayloadSearchResults results;
    try {
        ABRXMLSearchSoap service = GetABRXMLSearchSoap();
        results = service.SearchByABNv201205(abn, QStringLiteral("Y"), service.authenticationGuid());
    } catch (const std::runtime_error& error) {
        throw EZnException(QString::fromStdString(error.what()));
    }
    const Response& response = results.response;
    if (!response.businessEntity201205) {
        // With a description the message reads "... no entry for 99999999999: Search text is not a
        // valid ABN or ACN"; without one it ends in a full stop after the number.
        const QString why = response.exception ? response.exception->exceptionDescription : QString();
        throw EZnException(QStringLiteral("The business register holds no entry for ") + abn +
                           (why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + why));
    }
    form.ShowResults(results);
    ui::ExecModal(form);
    details = form.PDetails;
}
