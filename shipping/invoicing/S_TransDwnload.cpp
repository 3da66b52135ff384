/*
 * Reads the transfer file into a voucher list and a header grid while the screen is built, and
 * imports that list when the user presses Update. The import runs inside the click handler, and
 * its callbacks let waiting events through, so the same button can be pressed as Stop before the
 * first press has been dealt with. StopProcess carries that request to the import, and its
 * messages go to the log grid. The transfer path has to be set before the file is loaded.
 */
#include "shipping/invoicing/S_TransDwnload.h"

#include "app/shared/Globals.h"
#include "app/shared/InstallationSettings.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SystemProcs.h"
#include "app/shared/UserRights.h"
#include "platform/db/DataPacketFile.h"
#include "platform/db/DataSetErrors.h"
#include "platform/sys/IniFile.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/Messages.h"
#include "shipping/invoicing/TransferImport.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using platform::db::FieldType;

namespace {

// The captions double as state: the button's text tells whether a run is under way, so code that
// sets or compares it has to use these constants.
const QString UpdateCaption = QStringLiteral("Update");
const QString StopCaption = QStringLiteral("Stop");

void processPendingMessages()
{
    QCoreApplication::processEvents();
}

} // namespace

TS_TransDwnloadForm::TS_TransDwnloadForm(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Download Transactions"));
    cdsTransErrLog.AddField(QStringLiteral("Description"), FieldType::String, 150);
    cdsTransErrLog.CreateDataSet();

    pcMain = new QTabWidget(this);
    grdLog = new ui::DataGrid(this);
    grdLog->setDataSet(&cdsTransErrLog);
    grdLog->setColumns({{.field = QStringLiteral("Description"), .readOnly = true}});
    grdLog->setColumnAutoWidth(true);
    grdLog->view()->horizontalHeader()->hide();
    pcMain->addTab(grdLog, QStringLiteral("Download       "));
    grdDetails = new ui::DataGrid(this);
    grdDetails->setDataSet(&cdsTranHead);
    pcMain->addTab(grdDetails, QStringLiteral("Details   "));

    cxbtnProcess = new QPushButton(UpdateCaption, this);
    cxbtnCancel = new QPushButton(QStringLiteral("Close"), this);
    connect(cxbtnProcess, &QPushButton::clicked, this, [this] { ui::Guarded([this] { cxbtnProcessClick(); }); });
    connect(cxbtnCancel, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cxbtnProcess);
    buttons->addWidget(cxbtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcMain);
    layout->addLayout(buttons);

    FormShow();
}

void TS_TransDwnloadForm::FormShow()
{
    StopProcess = false;
    SetTransferPath(TransferFolder(gvShareName));
    pcMain->setCurrentIndex(0);
    LoadTransferFile();
    cdsTransErrLog.EmptyDataSet();
}

void TS_TransDwnloadForm::SetTransferPath(const QString& path)
{
    FTransferPath = path;
}

// The old vouchers, headers and error are dropped first, so a failed read leaves none from an
// earlier one. The error is shown at once and also kept, because cxbtnProcessClick refuses to
// import while it is set.
void TS_TransDwnloadForm::LoadTransferFile()
{
    cdsTranHead.Close();
    vouchers_.clear();
    loadError_.clear();
    try {
        const platform::db::DataPacket packet = ReadTransferPacket(TransferFileName(FTransferPath));
        vouchers_ = TransferVouchersOf(packet);
        platform::db::loadDataPacket(cdsTranHead, packet);
        cdsTranHead.FieldByName(QStringLiteral("VOUCHER_DATE")).SetDisplayFormat(gvDateFormat);
    } catch (const platform::db::DataSetError& error) {
        loadError_ = error.message();
        ui::ShowError(loadError_);
        return;
    }
    grdDetails->setColumns({{.field = QStringLiteral("VOUCHER_NO"), .caption = QStringLiteral("Vch No"), .readOnly = true},
                            {.field = QStringLiteral("VOUCHER_DATE"), .caption = QStringLiteral("Date"), .readOnly = true}});
}

void TS_TransDwnloadForm::cxbtnProcessClick()
{
    // A press during a run arrives here from inside the running call's event processing. It raises
    // the flag and returns; the import learns of it at its next stop query.
    if (cxbtnProcess->text() == StopCaption) {
        cxbtnCancel->setEnabled(true);
        StopProcess = true;
        cxbtnProcess->setText(UpdateCaption);
        processPendingMessages();
        return;
    }
    StopProcess = false;
    cxbtnCancel->setEnabled(false);
    cxbtnProcess->setText(StopCaption);
    processPendingMessages();
    // The destructor calls idle on the early returns, at the normal end and when an exception
    // leaves the method. The object is declared after the Stop branch, so a Stop press does not
    // trigger it.
    struct Idle
    {
        TS_TransDwnloadForm* form;
        ~Idle() { form->idle(); }
    } idleAfterwards{this};

    if (!QFileInfo::exists(TransferFileName(FTransferPath))) {
        ui::ShowInformation(QStringLiteral("File does not exist."));
        return;
    }
    const QString receiver = TransferReceiver();
    // An empty receiver is refused on its own, since it would otherwise match an empty
    // gvCompanyCode. Case does not count: abc matches ABC.
    if (receiver.isEmpty() || receiver.compare(gvCompanyCode, Qt::CaseInsensitive) != 0) {
        ui::ShowInformation(receiver.isEmpty()
                                ? QStringLiteral("No company receives transfers: set TRANSFER_COMPANY in the installation's settings.")
                                : QStringLiteral("Transfers are received by company %1, not by %2.").arg(receiver, gvCompanyCode));
        return;
    }
    if (!loadError_.isEmpty()) {
        ui::ShowError(loadError_);
        return;
    }
    ImportTransfers();
}

void TS_TransDwnloadForm::ImportTransfers()
{
    TransferImport import(
        AccountsConnection(), [this](const QString& text) { LogMessage(text); },
        [this] {
            // Events are processed before the flag is read, so a Stop click that is already
            // waiting takes effect in this query.
            processPendingMessages();
            return StopProcess;
        },
        [](int tranCode) {
            // A voucher type needs both the Add and the Edit right on its form.
            const int formNo = SalesVoucherFormNo(tranCode);
            return HasAccess(formNo, QStringLiteral("SP"), QStringLiteral("Add")) &&
                   HasAccess(formNo, QStringLiteral("SP"), QStringLiteral("Edit"));
        });
    import.Run(vouchers_);
}

void TS_TransDwnloadForm::LogMessage(const QString& text)
{
    cdsTransErrLog.Append();
    // Cut to the 150 characters that the constructor gave the Description field.
    cdsTransErrLog.FieldByName(QStringLiteral("Description")).SetAsString(text.left(150));
    cdsTransErrLog.Post();
    processPendingMessages();
}

void TS_TransDwnloadForm::closeEvent(QCloseEvent* event)
{
    // Refusing the event also covers the window's own close control, which disabling the Close
    // button does not.
    if (cxbtnProcess->text() == StopCaption) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TS_TransDwnloadForm::idle()
{
    cxbtnCancel->setEnabled(true);
    StopProcess = true;
    cxbtnProcess->setText(UpdateCaption);
}

QString TS_TransDwnloadForm::TransferReceiver()
{
    return sys::IniFile(InstallationIniFile()).readString(QLatin1String(SettingsSection), QStringLiteral("TRANSFER_COMPANY")).trimmed();
}
