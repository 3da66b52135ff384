#pragma once
// The invoice screen's controls for taking a job into the document: the searches behind the
// "..." of "Job #" and "House #", "Load from Job", "Load from Payments" (shown when the setup's
// SCLINK is "Y"), and the emptying of the job fields when a new document changes its job type.
// The rules themselves are TInvoiceJobLines'.
#include "platform/db/DataSetEvents.h"
#include "shipping/invoicing/InvoiceJobLines.h"

#include <QObject>

class QPushButton;
class TS_InvBaseForm;

class TInvoiceJobButtons : public QObject
{
    Q_OBJECT
public:
    explicit TInvoiceJobButtons(TS_InvBaseForm& form);
    ~TInvoiceJobButtons() override;

    QPushButton* btnLoad;             // "Load from Job"
    QPushButton* cxBtnLoadPayments;   // "Load from Payments"

    void btnSearchJobClick();
    void btnHnoClick();
    void btnLoadClick();
    void cxBtnLoadPaymentsClick();
    // Shows "Load from Payments" as the setup asks; the screen calls it when it shows.
    void ApplySetup();

    TInvoiceJobLines& lines() { return lines_; }

private:
    QWidget* editor(const char* field) const;

    TS_InvBaseForm& form_;
    TInvoiceJobLines lines_;
    platform::db::FieldEvent previousJobTypeChange_;
};
