// Letter quotations: the letter set and the address list of the companies quoted, the defaults of
// a new letter, the address row that a first letter to a company adds, and the save of both.
#include "shipping/core/S_DataModule.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shipping/core/ApplyChanges.h"
#include "shipping/core/JobRuleFields.h"

using job_rules::field;
using platform::db::ClientDataSet;
using platform::db::DataSetState;

QDate TdmShipping::workDateInYear() const
{
    if (trStDate_.isValid() && workDate_ < trStDate_)
        return trStDate_;
    if (trEnDate_.isValid() && workDate_ > trEnDate_)
        return trEnDate_;
    return workDate_;
}

void TdmShipping::setUpLetterQuoteSets()
{
    UseAccountsConnection(cdsQuote, QStringLiteral("SELECT * FROM S_QUOTE WHERE QUOTEKEY=:QUOTEKEY"));
    cdsQuote.SetUpdateTable(QStringLiteral("S_QUOTE"));
    cdsQuote.SetKeyFields(QStringLiteral("QUOTEKEY"));
    cdsQuote.SetParam(QStringLiteral("QUOTEKEY"), 0);
    const std::pair<const char*, const char*> labels[] = {
        {"QDATE", "Date"}, {"COMPANY", "To"}, {"CONTACT", "Attn"}, {"SUBJECT", "Subject"}, {"QFROM", "From"},
        {"REFERENCE", "Reference"}, {"BODY", "Details"}, {"CONCLUSION", "Conclusion"}};
    for (const auto& [name, label] : labels)
        cdsQuote.AddField(QLatin1String(name)).SetDisplayLabel(QLatin1String(label));
    // cdsQuoteNewRecord
    cdsQuote.OnNewRecord = [this](ClientDataSet& ds) {
        field(ds, "QUOTEKEY").SetValue(GetGenId(QStringLiteral("S_QUOTEKEY")));
        field(ds, "QDATE").SetValue(workDateInYear());
        field(ds, "REFERENCE").SetValue(QString());
        field(ds, "CONCLUSION").SetValue(QString());
    };
    // cdsQuoteBeforePost: the first letter to a company puts the company on the address list.
    cdsQuote.BeforePost = [this](ClientDataSet& ds) {
        if (ds.State() != DataSetState::Insert)
            return;
        if (!cdsQuoteMas.Active())
            cdsQuoteMas.Open();
        const QVariant company = field(ds, "COMPANY").Value();
        if (cdsQuoteMas.Locate(QStringLiteral("COMPANY"), company))
            return;
        cdsQuoteMas.Append();
        try {
            field(cdsQuoteMas, "COMPANY").SetValue(company);
            field(cdsQuoteMas, "CONTACT").SetValue(field(ds, "CONTACT").Value());
            cdsQuoteMas.Post();
        } catch (...) {
            cdsQuoteMas.Cancel();
            throw;
        }
    };

    UseAccountsConnection(cdsQuoteMas, QStringLiteral("SELECT * FROM S_QUOMAS"));
    cdsQuoteMas.SetUpdateTable(QStringLiteral("S_QUOMAS"));
    cdsQuoteMas.SetKeyFields(QStringLiteral("COMPANY"));
    // cdsQuoteMasNewRecord: a company joins the list only while its letter's date may be written.
    cdsQuoteMas.OnNewRecord = [this](ClientDataSet&) {
        if (dmAccounts().IsPeriodClosed(workDateInYear()))
            throw InitError(QStringLiteral("Period is Closed, Can't create/alter transaction."));
    };
}

int TdmShipping::LastLetterQuoteKey()
{
    return platform::db::selectValue(AccountsConnection(), QStringLiteral("SELECT MAX(QUOTEKEY) FROM S_QUOTE")).toInt();
}

void TdmShipping::OpenLetterQuote(int quoteKey)
{
    cdsQuote.Close();
    cdsQuote.SetParam(QStringLiteral("QUOTEKEY"), quoteKey);
    cdsQuote.Open();
    ReopenDataSet(cdsQuoteMas);
}

void TdmShipping::SaveLetterQuote()
{
    const QSqlDatabase db = AccountsConnection();
    // The save must be its own: joining a save still open elsewhere would commit or lose with it.
    if (platform::db::Transaction::openOn(db))
        throw EZnException(QStringLiteral("Another save is still in progress. Please save again when it has ended."));
    try {
        platform::db::Transaction transaction(db);
        cdsQuote.CheckBrowseMode();
        ApplyOrRefuse(cdsQuoteMas);
        ApplyOrRefuse(cdsQuote);
        transaction.commit();
    } catch (const std::exception& error) {
        throw EZnException(QStringLiteral("Error: ") + QString::fromUtf8(error.what()));
    }
}

void TdmShipping::UndoLetterQuote()
{
    if (cdsQuote.State() == DataSetState::Edit || cdsQuote.State() == DataSetState::Insert)
        cdsQuote.Cancel();
    if (cdsQuote.ChangeCount() > 0)
        cdsQuote.CancelUpdates();
    if (cdsQuoteMas.ChangeCount() > 0)
        cdsQuoteMas.CancelUpdates();
}
