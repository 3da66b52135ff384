/*
 * Reads the loaded voucher type row and the module's header and line sets to decide what a voucher
 * screen shows and what it hands to the integration services. The type row is read through
 * TypeText, which gives empty text when no row is loaded; the references and the extra narration
 * are then hidden. The voucher type must therefore be loaded before a screen applies it.
 */
#include "accounts/vouchers/VoucherScreenParts.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/VoucherScreenRows.h"
#include "integrations/services/IntegrationServices.h"
#include "platform/ui/DbEdits.h"

using platform::db::ClientDataSet;

namespace voucher_screen {

namespace {

platform::db::Field& field(const ClientDataSet& set, const char* name)
{
    return set.FieldByName(QLatin1String(name));
}

} // namespace

QString TypeText(const TdmAccounts& module, const char* name)
{
    const ClientDataSet& type = module.cdsTranCtrlDef;
    return type.Active() && !type.IsEmpty() ? field(type, name).AsString().trimmed() : QString();
}

void ApplyTypeFields(const TdmAccounts& module, QWidget* const (&references)[4],
                     const std::vector<ui::DbTextEdit*>& extraNarration)
{
    // The index counts from 0 and the columns from 1: references[0] follows UFLD1VISIBLE and
    // UFLD1CAPTION, references[3] follows UFLD4VISIBLE and UFLD4CAPTION.
    for (int i = 0; i < 4; ++i) {
        const QByteArray visible = QByteArray("UFLD") + QByteArray::number(i + 1) + "VISIBLE";
        const QByteArray caption = QByteArray("UFLD") + QByteArray::number(i + 1) + "CAPTION";
        voucher_rows::ShowRow(references[i], TypeText(module, visible.constData()) == QLatin1String("1"));
        voucher_rows::CaptionRow(references[i], TypeText(module, caption.constData()));
    }
    ApplyExtraNarration(module, extraNarration);
}

void ApplyExtraNarration(const TdmAccounts& module, const std::vector<ui::DbTextEdit*>& extraNarration)
{
    if (extraNarration.empty())
        return;
    const bool narration = TypeText(module, "ADDN_NARRATION") == QLatin1String("Y");
    // Only the first character counts: "3" shows the first three editors, and text that does not
    // begin with a digit converts to 0 and shows none.
    const int lines = TypeText(module, "ADDN_NARR_LINES").left(1).toInt();
    // The first editor's parent stands for the whole group, so the editors passed must share that
    // parent.
    extraNarration.front()->parentWidget()->setVisible(narration);
    for (int i = 0; i < int(extraNarration.size()); ++i)
        extraNarration[size_t(i)]->setVisible(narration && i < lines);
}

ui::GridColumn JobColumn(TdmAccounts& module, ui::GridHandler search)
{
    ui::GridColumn job{.field = QStringLiteral("JOB_NO"), .caption = QStringLiteral("Job No")};
    job.editor = ui::ColumnEditor::Lookup;
    job.lookup = &module.fdqJobDeptL;
    job.lookupKeyField = job.field;
    job.lookupListField = job.field;
    job.lookupMatch = ui::LookupMatch::Contains;
    job.dropDownRows = 20;
    job.deleteClears = true;
    job.keys[Qt::Key_F4] = std::move(search);
    job.onEditStart = [&module](ui::DataGrid&) {
        ClientDataSet& jobs = module.fdqJobDeptL;
        const QString dept = field(module.cdsTranDetTrans, "DEPTCODE").AsString();
        if (dept.isEmpty()) {
            // A filter set while another line was edited must not narrow the list for a line
            // without a department.
            jobs.SetFiltered(false);
            return;
        }
        // Doubling the quotes keeps the department inside the filter's literal: A'B becomes
        // DEPTCODE = 'A''B'.
        QString quoted = dept;
        jobs.SetFilter(QStringLiteral("DEPTCODE = '") + quoted.replace(QLatin1Char('\''), QStringLiteral("''")) +
                       QLatin1Char('\''));
        jobs.SetFiltered(true);
    };
    job.onLeave = [&module](ui::DataGrid&) { module.fdqJobDeptL.SetFiltered(false); };
    return job;
}

void RemindOfVoucher(TdmAccounts& module, const char* dateField)
{
    RemindOfVoucher(module, module.cdsTranHdrTrans, dateField);
}

// The abbreviation comes from the module's loaded type row and not from h, so that row must be the
// type of the voucher in h. A null in dateField falls back to VOUCHER_DATE.
void RemindOfVoucher(TdmAccounts& module, const ClientDataSet& h, const char* dateField)
{
    if (!h.Active() || h.IsEmpty())
        return;
    integrationServices().ShowQuickReminder(
        TypeText(module, "TRAN_ABBREV") + QLatin1Char(' ') + field(h, "VOUCHER_NO").AsString() + QLatin1Char(' ') +
            field(h, "ACNAME").AsString(),
        QString(), QStringLiteral("AC"), field(h, "VOUCHER_NO").AsInteger(), field(h, "TRAN_NO").AsInteger(),
        field(h, "TRAN_CODE").AsInteger(),
        field(h, dateField).IsNull() ? field(h, "VOUCHER_DATE").AsDate() : field(h, dateField).AsDate());
}

void ShowVoucherDocuments(TdmAccounts& module, QWidget* parent)
{
    const ClientDataSet& h = module.cdsTranHdrTrans;
    ClientDataSet& lines = module.cdsTranDetTrans;
    if (!h.Active() || h.IsEmpty())
        return;
    // Stays empty for a voucher without lines, whose documents are then asked for by transaction
    // and account alone.
    QString job;
    if (lines.Active() && !lines.IsEmpty()) {
        lines.First();
        job = field(lines, "JOB_NO").AsString();
    }
    integrationServices().ShowTransactionOrJobDocuments(field(h, "TRAN_CODE").AsInteger(),
                                                        field(h, "TRAN_NO").AsInteger(), field(h, "AC_CODE").AsString(),
                                                        job, parent);
}

} // namespace voucher_screen
