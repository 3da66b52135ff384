#pragma once
// TS_TransDwnloadForm ("Download Transactions"): imports the sales vouchers of another
// installation from the transfer file of the shared folder (TransferFile.h) into the accounts of
// the company that receives transfers, voucher by voucher (TransferImport.h), listing in its
// message log what happened to each one. The file is read when the screen opens.
//
// The receiving company is the installation's choice: the key TRANSFER_COMPANY of the section
// "Settings" of the installation's INI file holds its company code.
#include "platform/db/ClientDataSet.h"
#include "shipping/invoicing/TransferFile.h"

#include <QWidget>

class QPushButton;
class QTabWidget;

namespace ui {
class DataGrid;
}

class TS_TransDwnloadForm : public QWidget
{
    Q_OBJECT

public:
    explicit TS_TransDwnloadForm(QWidget* parent = nullptr);

    platform::db::ClientDataSet cdsTranHead;     // the file's voucher headers
    platform::db::ClientDataSet cdsTransErrLog;  // the message log: Description
    QTabWidget* pcMain = nullptr;
    ui::DataGrid* grdLog = nullptr;
    ui::DataGrid* grdDetails = nullptr;
    QPushButton* cxbtnProcess = nullptr;  // "Update", "Stop" while an import runs
    QPushButton* cxbtnCancel = nullptr;   // "Close"

    void FormShow();
    void cxbtnProcessClick();
    void SetTransferPath(const QString& path);
    void LoadTransferFile();
    void ImportTransfers();
    void LogMessage(const QString& text);

    // The company code of the installation's receiver of transfers; empty when none is set.
    static QString TransferReceiver();

protected:
    // The screen stays while an import runs: its loop still works on it.
    void closeEvent(QCloseEvent* event) override;

private:
    void idle();

    QString FTransferPath;
    bool StopProcess = true;
    std::vector<TransferVoucher> vouchers_;
    QString loadError_;  // why the file could not be read when the screen opened
};
