#include "accounts/vouchers/VoucherScreenParts.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/base/SearchEx.h"
#include "app/shared/SessionConnections.h"
#include "integrations/services/IntegrationServices.h"
#include "platform/db/DataSetErrors.h"
#include "platform/ui/DbEdits.h"

#include <QFormLayout>
#include <QLabel>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace voucher_screen {

namespace {

platform::db::Field& field(const ClientDataSet& set, const char* name)
{
    return set.FieldByName(QLatin1String(name));
}

} // namespace

QFormLayout* FormOf(QWidget* editor)
{
    return editor && editor->parentWidget() ? qobject_cast<QFormLayout*>(editor->parentWidget()->layout()) : nullptr;
}

void ShowRow(QWidget* editor, bool visible)
{
    if (QFormLayout* form = FormOf(editor))
        form->setRowVisible(editor, visible);
}

void CaptionRow(QWidget* editor, const QString& caption)
{
    QFormLayout* form = FormOf(editor);
    if (!form)
        return;
    if (auto* label = qobject_cast<QLabel*>(form->labelForField(editor))) {
        label->setText(caption);
        return;
    }
    // A row laid out without a caption gets one.
    int row = -1;
    QFormLayout::ItemRole role;
    form->getWidgetPosition(editor, &row, &role);
    if (row >= 0 && role == QFormLayout::FieldRole)
        form->setWidget(row, QFormLayout::LabelRole, new QLabel(caption, editor->parentWidget()));
}

QString TypeText(const TdmAccounts& module, const char* name)
{
    const ClientDataSet& type = module.cdsTranCtrlDef;
    return type.Active() && !type.IsEmpty() ? field(type, name).AsString().trimmed() : QString();
}

void ApplyTypeFields(const TdmAccounts& module, QWidget* const (&references)[4],
                     const std::vector<ui::DbTextEdit*>& extraNarration)
{
    for (int i = 0; i < 4; ++i) {
        const QByteArray visible = QByteArray("UFLD") + QByteArray::number(i + 1) + "VISIBLE";
        const QByteArray caption = QByteArray("UFLD") + QByteArray::number(i + 1) + "CAPTION";
        ShowRow(references[i], TypeText(module, visible.constData()) == QLatin1String("1"));
        CaptionRow(references[i], TypeText(module, caption.constData()));
    }
    if (extraNarration.empty())
        return;
    const bool narration = TypeText(module, "ADDN_NARRATION") == QLatin1String("Y");
    const int lines = TypeText(module, "ADDN_NARR_LINES").left(1).toInt();
    extraNarration.front()->parentWidget()->setVisible(narration);
    for (int i = 0; i < int(extraNarration.size()); ++i)
        extraNarration[size_t(i)]->setVisible(narration && i < lines);
}

void RefreshVoucherLookups(TdmAccounts& module, int tranCode)
{
    for (ClientDataSet* lookup : {&module.cdsCurrencyL, &module.cdsTaxL, &module.cdsDefAcMasL, &module.cdsCCentreL,
                                  &module.cdsAcmasterL}) {
        lookup->Close();
        lookup->Open();
    }
    module.GetTranControlDefaults(tranCode);
    module.fdqJobDeptL.Close();
    module.fdqJobDeptL.SetParam(QStringLiteral("STATUS1"), QStringLiteral("O"));
    module.fdqJobDeptL.SetParam(QStringLiteral("STATUS2"), QStringLiteral("O"));
    module.fdqJobDeptL.Open();
}

void CloseVoucherSets(TdmAccounts& module)
{
    for (ClientDataSet* set :
         {&module.cdsAddlNarrTrans, &module.cdsTranDetDTrans, &module.cdsTranDetTrans, &module.cdsTranHdrTrans})
        set->Close();
}

void DiscardVoucherChanges(TdmAccounts& module)
{
    for (ClientDataSet* set :
         {&module.cdsAddlNarrTrans, &module.cdsTranDetDTrans, &module.cdsTranDetTrans, &module.cdsTranHdrTrans}) {
        if (!set->Active())
            continue;
        if (set->State() == DataSetState::Edit || set->State() == DataSetState::Insert)
            set->Cancel();
        set->CancelUpdates();
    }
}

void KeepEntryForCorrection(TdmAccounts& module)
{
    ClientDataSet& h = module.cdsTranHdrTrans;
    if (h.Active() && !h.IsEmpty() && h.State() == DataSetState::Browse) {
        platform::db::DetachHandler<platform::db::DataSetEvent> noChecks(h.BeforeEdit);
        h.Edit();
    }
}

void PickLineAccount(TdmAccounts& module, int tranCode, const QString& layout)
{
    const TdmAccounts::AccountLookup lookup = module.OpenCodeFilterAC(QStringLiteral("D"), tranCode);
    QVariant picked;
    if (!TSearchExForm::OpenSearch(QStringLiteral("acmaster"), lookup.sql, QStringLiteral("ac_code"), picked,
                                   QStringLiteral("ac_name"), layout, layout, false, {}, lookup.params) ||
        picked.isNull())
        return;
    ClientDataSet& lines = module.cdsTranDetTrans;
    if (lines.State() == DataSetState::Browse) {
        if (lines.IsEmpty())
            lines.Append();
        else
            lines.Edit();
    }
    field(lines, "AC_CODE").SetValue(picked.toString().trimmed());
}

void PickLineJob(TdmAccounts& module, const QString& layout)
{
    ClientDataSet& lines = module.cdsTranDetTrans;
    if (!lines.Active() || (lines.IsEmpty() && lines.State() == DataSetState::Browse))
        return;
    const QString dept = field(lines, "DEPTCODE").AsString();
    if (dept.isEmpty())
        throw EZnException(QStringLiteral("Select Department and continue."));
    QVariant picked;
    if (!TSearchExForm::GetCodeFromQuery(
            QStringLiteral("SELECT JOB_NO, JOB_DESCRIPTION FROM JOB_DEPT WHERE DEPTCODE = :DEPTCODE ORDER BY JOB_NO"),
            QStringLiteral("JOB_NO"), AccountsConnection(), picked, QStringLiteral("JOB_DESCRIPTION"), layout, layout,
            false, false, {}, {{QStringLiteral("DEPTCODE"), dept}}) ||
        picked.isNull())
        return;
    if (lines.State() == DataSetState::Browse)
        lines.Edit();
    field(lines, "JOB_NO").SetValue(picked.toString().trimmed());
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
            jobs.SetFiltered(false);
            return;
        }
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
    const ClientDataSet& h = module.cdsTranHdrTrans;
    if (!h.Active() || h.IsEmpty())
        return;
    integrationServices().ShowQuickReminder(
        TypeText(module, "TRAN_ABBREV") + QLatin1Char(' ') + field(h, "VOUCHER_NO").AsString() + QLatin1Char(' ') +
            field(h, "ACNAME").AsString(),
        QString(), QStringLiteral("AC"), field(h, "VOUCHER_NO").AsInteger(), field(h, "TRAN_NO").AsInteger(),
        field(h, "TRAN_CODE").AsInteger(),
        field(h, dateField).IsNull() ? field(h, "VOUCHER_DATE").AsDate() : field(h, dateField).AsDate());
}

} // namespace voucher_screen
