/*
 * Turns the party list into a flat table of texts and writes such a table back into the list. Both
 * directions take a list of field names, and AC_CODE ties a row to its party on the way back.
 */
#include "accounts/core/PartyExchange.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/Field.h"

using platform::db::ClientDataSet;
using platform::db::FieldType;

std::unique_ptr<ClientDataSet> PartyExchangeTable(ClientDataSet& parties, const QStringList& fields)
{
    auto table = std::make_unique<ClientDataSet>();
    for (const QString& field : fields)
        table->AddField(field, FieldType::String, 100);
    table->CreateDataSet();
    // The loop below moves the list's own cursor, so the current code is kept to find the party
    // again.
    const QVariant current = parties.IsEmpty() ? QVariant() : parties.FieldByName(QStringLiteral("AC_CODE")).Value();
    for (parties.First(); !parties.Eof(); parties.Next()) {
        table->Append();
        for (const QString& field : fields)
            table->FieldByName(field).SetValue(parties.FieldByName(field).AsString().left(100));
        table->Post();
    }
    if (!current.isNull())
        parties.Locate(QStringLiteral("AC_CODE"), current);
    table->First();
    return table;
}

int ApplyPartyImport(ClientDataSet& imported, ClientDataSet& parties, const QStringList& fields)
{
    if (!imported.FindField(QStringLiteral("AC_CODE")))
        return 0;
    QStringList copied;
    for (const QString& field : fields) {
        const platform::db::Field* target = parties.FindField(field);
        // A calculated column such as TAGS_TEXT can be exported but is not stored, so it is left
        // out here.
        if (imported.FindField(field) && target && target->IsStored() &&
            field.compare(QLatin1String("AC_CODE"), Qt::CaseInsensitive) != 0 &&
            field.compare(QLatin1String("AC_NAME"), Qt::CaseInsensitive) != 0)
            copied << field;
    }
    int changed = 0;
    for (imported.First(); !imported.Eof(); imported.Next()) {
        const QString code = imported.FieldByName(QStringLiteral("AC_CODE")).AsString().trimmed();
        // A row is skipped before Edit, so an unknown code leaves the list untouched.
        if (code.isEmpty() || !parties.Locate(QStringLiteral("AC_CODE"), code))
            continue;
        parties.Edit();
        for (const QString& field : copied) {
            // A blank cell clears the field to null instead of storing an empty text.
            const QString text = imported.FieldByName(field).AsString().trimmed();
            parties.FieldByName(field).SetValue(text.isEmpty() ? QVariant() : QVariant(text));
        }
        parties.Post();
        ++changed;
    }
    return changed;
}
