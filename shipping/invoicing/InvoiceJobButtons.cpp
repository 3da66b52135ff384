/*
 * Puts two load buttons on the invoice form, hooks the searches of its job and house editors and
 * leaves the rules to lines_. Control runs in steps: the job search fills the header, including
 * JOB_KEY, and the house search refuses to start while that key is 0. Both searches take their SQL
 * from lines_, let the user pick a row, hand the pick back to be written to cdsInvHdr and move the
 * focus on. The constructor also takes over the OnChange of JOB_TYPE, which the destructor has to
 * give back, since the data module's field can outlive this object.
 */
#include "shipping/invoicing/InvoiceJobButtons.h"

#include "app/base/SearchEx.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/ClientDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbEdits.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/invoicing/S_InvBase.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using platform::db::ClientDataSet;

TInvoiceJobButtons::TInvoiceJobButtons(TS_InvBaseForm& form) : QObject(&form), form_(form), lines_(dmShipping())
{
    btnLoad = new QPushButton(QStringLiteral("Load from Job"), form.pnlTrans);
    cxBtnLoadPayments = new QPushButton(QStringLiteral("Load from Payments"), form.pnlTrans);
    // Beside the line buttons, so that the lines keep the height.
    QHBoxLayout* row = nullptr;
    // Looks for the horizontal row that holds cxbtnDel; the !row test ends the loop at the first
    // match.
    for (int i = 0; i < form.transLayout->count() && !row; ++i)
        if (auto* line = qobject_cast<QHBoxLayout*>(form.transLayout->itemAt(i)->layout()); line && line->indexOf(form.cxbtnDel) >= 0)
            row = line;
    if (!row) {
        row = new QHBoxLayout;
        row->addStretch(1);
        form.transLayout->insertLayout(form.transLayout->indexOf(form.cxGrdInvDet), row);
    }
    for (QPushButton* button : {btnLoad, cxBtnLoadPayments}) {
        ui::setTag(button, -1);
        // Counted from cxbtnDel: with that button at index 2, btnLoad goes to 3 and
        // cxBtnLoadPayments to 4. In a new row indexOf gives -1, so they go to 0 and 1, in front
        // of the stretch.
        row->insertWidget(row->indexOf(form.cxbtnDel) + 1 + (button == cxBtnLoadPayments ? 1 : 0), button);
    }
    connect(btnLoad, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnLoadClick(); }); });
    connect(cxBtnLoadPayments, &QPushButton::clicked, this, [this] { ui::Guarded([this] { cxBtnLoadPaymentsClick(); }); });
    const std::pair<const char*, void (TInvoiceJobButtons::*)()> searches[] = {
        {"JOB_NO", &TInvoiceJobButtons::btnSearchJobClick}, {"HOUSE_NO", &TInvoiceJobButtons::btnHnoClick}};
    // A field without an editor, or with another kind of editor, is skipped, so its search is just
    // not offered.
    for (const auto& [field, handler] : searches)
        if (auto* edit = qobject_cast<ui::DbButtonEdit*>(editor(field)))
            connect(edit, &ui::DbButtonEdit::buttonClicked, this, [this, handler = handler] { ui::Guarded([this, handler] { (this->*handler)(); }); });
    // The job type's own change rule, if any, still runs first.
    // Declared, so that the rule stays across the set's closing and opening.
    ClientDataSet& header = dmShipping().cdsInvHdr;
    platform::db::Field* declared = header.FindField(QStringLiteral("JOB_TYPE"));
    platform::db::Field& jobType = declared ? *declared : header.AddField(QStringLiteral("JOB_TYPE"));
    // Must be read before the next assignment replaces it; the new handler calls it first and the
    // destructor restores it.
    previousJobTypeChange_ = jobType.OnChange;
    jobType.OnChange = [this](platform::db::Field& f) {
        if (previousJobTypeChange_)
            previousJobTypeChange_(f);
        lines_.JobTypeChanged();
    };
    ApplySetup();
}

TInvoiceJobButtons::~TInvoiceJobButtons()
{
    // The handler set in the constructor captures this, so it must not stay on the field. Nothing
    // may escape from a destructor, hence the catch.
    try {
        dmShipping().cdsInvHdr.FieldByName(QStringLiteral("JOB_TYPE")).OnChange = std::move(previousJobTypeChange_);
    } catch (const std::exception&) {
        // The data module went first.
    }
}

// Looks in pnlJob first, so its editor wins when both panels show the field. Returns null when
// neither does, and callers test for that.
QWidget* TInvoiceJobButtons::editor(const char* field) const
{
    for (ui::FieldPanel* panel : {form_.pnlJob, form_.pnlHeader})
        if (QWidget* found = panel->editor(QLatin1String(field)))
            return found;
    return nullptr;
}

void TInvoiceJobButtons::ApplySetup()
{
    const ClientDataSet& setup = dmShipping().cdsSetup;
    // SCLINK is read only when the setup set is open; while it is closed the button stays hidden.
    cxBtnLoadPayments->setVisible(setup.Active() && setup.FieldByName(QStringLiteral("SCLINK")).AsString().trimmed() == QLatin1String("Y"));
}

void TInvoiceJobButtons::btnSearchJobClick()
{
    const QString sql = lines_.JobSearchSql();
    if (sql.isEmpty())
        return;
    const InvoiceJobKind kind = lines_.Kind();
    const QString jobType = dmShipping().cdsInvHdr.FieldByName(QStringLiteral("JOB_TYPE")).AsString().trimmed();
    QVariant picked;
    if (!TSearchExForm::GetCodeFromQuery(sql, QStringLiteral("Job_Key"), AccountsConnection(), picked, QStringLiteral("Job_Key"),
                                         QStringLiteral("Invoice-%1").arg(form_.CurrentTranCode), QStringLiteral("2"),
                                         kind != InvoiceJobKind::Sea, false, {0, 1, 2, 3, 5, 6},
                                         {{QStringLiteral("JOB_TYPE"), jobType}}))
        return;
    const int jobKey = picked.toInt();
    // The search returns a job, not a house, so the header is first filled for the job's lowest
    // house number; btnHnoClick can change it afterwards.
    const int house = lines_.FirstHouseOf(jobKey);
    // Only the sea loader reports a refusal of the already-invoiced question; the focus then stays
    // where it is. Liner jobs leave without moving the focus.
    bool taken = true;
    switch (kind) {
    case InvoiceJobKind::Sea: taken = lines_.LoadSeaJobHeader(jobKey, house); break;
    case InvoiceJobKind::Air: lines_.LoadAirJobHeader(jobKey, house); break;
    case InvoiceJobKind::Misc: lines_.LoadMiscJobHeader(jobKey, house); break;
    case InvoiceJobKind::Liner: lines_.LoadLinerJobHeader(jobKey, house); return;
    case InvoiceJobKind::None: return;
    }
    if (taken)
        if (QWidget* houseEdit = editor("HOUSE_NO"))
            houseEdit->setFocus();
}

void TInvoiceJobButtons::btnHnoClick()
{
    ClientDataSet& header = dmShipping().cdsInvHdr;
    if (header.FieldByName(QStringLiteral("JOB_KEY")).AsInteger() == 0) {
        ui::MessageDlg(QStringLiteral("Job No not Selected"), ui::MsgType::Error, ui::MsgButton::Ok);
        if (QWidget* jobEdit = editor("JOB_NO"))
            jobEdit->setFocus();
        return;
    }
    const QString sql = lines_.HouseSearchSql();
    if (sql.isEmpty())
        return;
    const InvoiceJobKind kind = lines_.Kind();
    const QString key = kind == InvoiceJobKind::Sea ? QStringLiteral("6") : kind == InvoiceJobKind::Air ? QStringLiteral("7")
                                                                                                        : QStringLiteral("8");
    const int jobKey = header.FieldByName(QStringLiteral("JOB_KEY")).AsInteger();
    ClientDataSet houses;
    QVariant picked;
    if (!TSearchExForm::GetCodeFromQuery(sql, QStringLiteral("SLNO"), AccountsConnection(), picked, QStringLiteral("SLNO"),
                                         QStringLiteral("Invoice-%1").arg(form_.CurrentTranCode), key, houses, false, false,
                                         {2, 3, 4}, {{QStringLiteral("JOB_KEY"), jobKey}}))
        return;
    // Puts the set on the picked row, because TakeHouse reads the current one. SLNO is looked up
    // together with the job key.
    if (!houses.Locate(QStringLiteral("JOB_KEY;SLNO"), QVariantList{jobKey, picked}))
        return;
    lines_.TakeHouse(houses);
    if (QWidget* addressedTo = editor("ADDR_TO"))
        addressedTo->setFocus();
}

void TInvoiceJobButtons::btnLoadClick()
{
    lines_.LoadFromJob();
}

void TInvoiceJobButtons::cxBtnLoadPaymentsClick()
{
    lines_.LoadFromPayments();
}
