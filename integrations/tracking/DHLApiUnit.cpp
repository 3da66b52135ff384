/*
 * Shows one shipment's tracking answer in a dialog and turns that answer into data for the caller.
 * A fetch empties the pages and tables and starts the client; the answer comes back later through
 * the event loop and fills the response text, the labelled lines and the two tables, in that
 * order. The text in memResponse is the shared state: the party buttons and the returned shipment
 * are read from it again, not from the tables. Closing the dialog aborts a fetch still running, so
 * nothing changes that text afterwards.
 */
#include "integrations/tracking/DHLApiUnit.h"

#include "app/base/PrintPreviewForm.h"
#include "app/shared/AdministratorGroups.h"
#include "app/shared/Globals.h"
#include "app/shared/SessionConnections.h"
#include "integrations/services/IntegrationServices.h"
#include "integrations/tracking/DHLApiClient.h"
#include "integrations/tracking/DHLRootUnit.h"
#include "integrations/tracking/ShipmentReader.h"
#include "integrations/tracking/TrackingTables.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnterNavigation.h"
#include "platform/ui/Messages.h"
#include "shipping/masters/S_CustomerNew.h"

#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString PrintTitle = QStringLiteral("Shipment Tracking");

QPlainTextEdit* textPage(QWidget* parent)
{
    auto* text = new QPlainTextEdit(parent);
    text->setReadOnly(true);
    // Without wrapping and in a fixed-width font, the indentation of JSON stays readable.
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(QFont(QStringLiteral("Monospace")));
    return text;
}

} // namespace

// The client is a child of the dialog and is deleted with it. The settings are read once here, so
// a change to them takes effect in the next window opened.
TDHLApiForm::TDHLApiForm(QWidget* parent)
    : QDialog(parent), client_(new DHLApiClient(DHLApiSettings::Load(AccountsConnection()), this))
{
    setWindowTitle(PrintTitle);
    resize(900, 650);

    edtTrackingNo = new QLineEdit(this);
    edtTrackingNo->setObjectName(QStringLiteral("edtTrackingNo"));
    btnExecute = new QPushButton(QStringLiteral("Fetch"), this);
    btnPrint = new QPushButton(QStringLiteral("Print"), this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Tracking No"), this));
    top->addWidget(edtTrackingNo, 1);
    top->addWidget(btnExecute);
    top->addWidget(btnPrint);

    // The tables get their structure before the grids are bound to them and before any fetch
    // empties or fills them.
    CreateShipmentTable(fdmShipment);
    CreateEventTable(fdmEvents);
    PageControl = new QTabWidget(this);
    tabGrids = new QWidget(PageControl);
    grdShipment = new ui::DataGrid(tabGrids);
    grdShipment->setDataSet(&fdmShipment);
    grdShipment->setColumns({{.field = QStringLiteral("item_caption"), .caption = QStringLiteral("Item"), .width = 160, .readOnly = true},
                             {.field = QStringLiteral("item_description"), .caption = QStringLiteral("Details"), .readOnly = true}});
    grdShipment->setColumnAutoWidth(true);
    grdEvents = new ui::DataGrid(tabGrids);
    grdEvents->setDataSet(&fdmEvents);
    grdEvents->setColumns({{.field = QStringLiteral("event_date"), .caption = QStringLiteral("Date"), .width = 90, .readOnly = true},
                           {.field = QStringLiteral("event_time"), .caption = QStringLiteral("Time"), .width = 80, .readOnly = true},
                           {.field = QStringLiteral("event_type"), .caption = QStringLiteral("Type"), .width = 50, .readOnly = true},
                           {.field = QStringLiteral("event_description"), .caption = QStringLiteral("Event"), .readOnly = true},
                           {.field = QStringLiteral("event_service_area"), .caption = QStringLiteral("Service Area"), .width = 160,
                            .readOnly = true}});
    grdEvents->setColumnAutoWidth(true);
    auto* grids = new QVBoxLayout(tabGrids);
    grids->addWidget(grdShipment, 3);
    grids->addWidget(grdEvents, 2);
    memResult = textPage(PageControl);
    memResponse = textPage(PageControl);
    tabResult = memResult;
    tabResponse = memResponse;
    PageControl->addTab(tabGrids, QStringLiteral("Tab 1"));
    PageControl->addTab(tabResult, QStringLiteral("Result"));
    PageControl->addTab(tabResponse, QStringLiteral("Response"));
    PageControl->setCurrentIndex(0);
    // The labelled lines and the carrier's raw response are for the database administrator.
    const bool administrator = gvUserID == QLatin1String(DatabaseAdministratorUser);
    PageControl->tabBar()->setVisible(administrator);
    // QTabWidget::removeTab takes a page out of view without deleting it. Both text boxes
    // therefore go on receiving text for other users, which the party buttons and ReceivedShipment
    // depend on.
    if (!administrator) {
        PageControl->removeTab(PageControl->indexOf(tabResponse));
        PageControl->removeTab(PageControl->indexOf(tabResult));
    }

    btnShipper = new QPushButton(QStringLiteral("Create Shipper"), this);
    btnConsignee = new QPushButton(QStringLiteral("Create Consignee"), this);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnShipper);
    bottom->addWidget(btnConsignee);
    bottom->addStretch();
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(PageControl, 1);
    layout->addLayout(bottom);

    // Buttons in a QDialog are auto-default, so Enter in the number box would press one of them.
    // Turning that off here and for OK and Cancel leaves Enter to the focus movement installed at
    // the end of the constructor.
    const auto guarded = [this](QPushButton* button, void (TDHLApiForm::*handler)()) {
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, handler] { ui::Guarded([this, handler] { (this->*handler)(); }); });
    };
    guarded(btnExecute, &TDHLApiForm::btnExecuteClick);
    guarded(btnPrint, &TDHLApiForm::btnPrintClick);
    guarded(btnShipper, &TDHLApiForm::btnShipperClick);
    guarded(btnConsignee, &TDHLApiForm::btnConsigneeClick);
    btnOK->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Received covers any HTTP status, so an error body from the carrier also goes through
    // responseReceived; Failed only adds a line of text and leaves the tables empty.
    connect(client_, &DHLApiClient::Received, this, [this](int status, const QByteArray& body) { responseReceived(status, body); });
    connect(client_, &DHLApiClient::Failed, this, [this](const QString& message) {
        appendResponse(QStringLiteral("Error: ") + message);
    });
    // An answer still on its way when the window closes is dropped.
    connect(this, &QDialog::finished, client_, &DHLApiClient::Abort);
    ui::moveFocusOnEnter(this);
}

void TDHLApiForm::SetMayApply(bool mayApply)
{
    // OK and Print stay visible in both cases, so ShowDHLTracking can return a shipment even when
    // mayApply is false; the caller decides whether to use it.
    for (QPushButton* button : {btnShipper, btnConsignee, btnCancel})
        button->setVisible(mayApply);
}

bool TDHLApiForm::Busy() const
{
    return client_->Busy();
}

void TDHLApiForm::btnExecuteClick()
{
    // The number is trimmed first, so a box of spaces counts as empty and the answer already shown
    // stays in place.
    const QString number = edtTrackingNo->text().trimmed();
    if (number.isEmpty())
        return;
    // Every fetch shows its own answer only.
    memResponse->clear();
    memResult->clear();
    fdmShipment.EmptyDataSet();
    fdmEvents.EmptyDataSet();
    // Fetch comes after the clearing because a refused address emits Failed before Fetch returns;
    // clearing later would wipe that message.
    client_->Fetch(number);
}

void TDHLApiForm::responseReceived(int httpStatus, const QByteArray& body)
{
    // The steps run from the raw text to the tables, so a failure in one leaves the earlier
    // results visible and the later ones empty. If the labelled lines cannot be read, for example,
    // the response is still shown, both tables stay empty and an error line follows the body.
    try {
        const QString text = QString::fromUtf8(body);
        if (httpStatus == 201) {
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(body, &error);
            if (error.error != QJsonParseError::NoError)
                throw std::runtime_error(("The response is not JSON: " + error.errorString()).toStdString());
            appendResponse(QString::fromUtf8(document.toJson(QJsonDocument::Indented)));
        } else {
            appendResponse(text);
        }
        memResult->setPlainText(ReadShipmentToStringList(text).join(QLatin1Char('\n')));
        const DHLRootUnit::TRoot root = DHLRootUnit::TRoot::FromJson(text);
        FillShipmentTable(fdmShipment, root);
        FillEventTable(fdmEvents, root);
    } catch (const std::exception& error) {
        appendResponse(QStringLiteral("Error: ") + QString::fromUtf8(error.what()));
    }
}

void TDHLApiForm::appendResponse(const QString& text)
{
    // Appending puts an error below the body it concerns instead of replacing it.
    memResponse->appendPlainText(text);
}

void TDHLApiForm::btnPrintClick()
{
    PreviewGridsModal({grdShipment, grdEvents}, PrintTitle, PrintTitle, false, true);
}

void TDHLApiForm::btnShipperClick()
{
    // The party is taken from the response text at the moment of the click, so before an answer
    // arrives there is nothing to take it from.
    createCustomer(GetShipperDetails(memResponse->toPlainText()));
}

void TDHLApiForm::btnConsigneeClick()
{
    createCustomer(GetConsigneeDetails(memResponse->toPlainText()));
}

void TDHLApiForm::createCustomer(const QString& party)
{
    // An empty party text stops here with a message, so the customer form is not opened without
    // details.
    if (party.isEmpty()) {
        ui::ShowInformation(QStringLiteral("No shipment has been received to take the party from."));
        return;
    }
    CreateCustomerFromAddress(party);
}

// The TShipments returned here is the global class of the integration services, not
// DHLRootUnit::TShipments, which the tables are filled from. The text is parsed anew on each call
// and the caller owns the result.
std::unique_ptr<TShipments> TDHLApiForm::ReceivedShipment() const
{
    return ReadReceivedShipment(memResponse->toPlainText());
}

std::unique_ptr<TShipments> ShowDHLTracking(QWidget* owner, const QString& trackingNo, bool mayApply)
{
    TDHLApiForm form(owner);
    form.edtTrackingNo->setText(trackingNo);
    form.SetMayApply(mayApply);
    // The fetch starts before the dialog is shown, but its answer is delivered by the event loop
    // that the modal dialog runs. An empty trackingNo sends nothing, and the user can type a
    // number in the window.
    form.btnExecuteClick();
    if (ui::ExecModal(form) != QDialog::Accepted)
        return nullptr;
    // The form is a local object, so the shipment has to be read before it goes out of scope. OK
    // pressed while the fetch is still running finds the response text empty.
    return form.ReceivedShipment();
}
