#pragma once
// TdmAccounts: the accounting data module. It owns the client datasets of the accounting masters
// and the read-only lookups that screens of every subsystem share, holds their rules as event
// handlers, and answers the shared procedures' currency questions from its currency lookup.
//
// Every set opens on the accounts connection as it is at the moment it opens, so one module
// serves each company the session opens. Nothing is opened when the module is created: a set
// opens with the screen that edits it, a lookup when it is first needed.
#include "app/shared/CurrencyLookup.h"
#include "platform/db/ClientDataSet.h"

#include <QObject>

struct SessionValues;
#include <vector>

class TdmAccounts : public QObject, public CurrencyLookup
{
    Q_OBJECT

public:
    explicit TdmAccounts(QObject* parent = nullptr);
    ~TdmAccounts() override;

    // --- Accounting session --------------------------------------------------------------------
    // Takes the open company's values when a session opens or another year opens.
    void SessionOpened(const SessionValues& values);
    QString AC_BaseCurrency() const { return baseCurrency_; }
    void SetAC_BaseCurrency(const QString& value) { baseCurrency_ = value; }
    int AC_BaseCurrencyDecimals() const { return baseCurrencyDecimals_; }
    void SetAC_BaseCurrencyDecimals(int value) { baseCurrencyDecimals_ = value; }

    // --- Masters: the sets the master screens edit ---------------------------------------------
    platform::db::ClientDataSet cdsCountry;  // COUNTRY by code
    platform::db::ClientDataSet cdsTags;     // TAGS by description; a new row takes TAG_ID from its generator
    platform::db::ClientDataSet cdsTerms;    // TERMS; a new row takes TERMSKEY from its generator, TERMSTYPE 0

    // --- Lookups (read-only) -------------------------------------------------------------------
    platform::db::ClientDataSet cdsCurrencyL;  // CURRENCY by code
    platform::db::ClientDataSet cdsTagsL;
    platform::db::ClientDataSet cdsTermsL;

    // Writes the pending changes of a master set in one transaction on its connection. A row the
    // database refuses rolls the whole save back, every change stays pending and the database's
    // text is raised. Once committed the set is read again (keeping its current row) and each
    // lookup of other screens over the same table is reopened.
    void SaveMasterSet(platform::db::ClientDataSet& set, const std::vector<platform::db::ClientDataSet*>& lookups);
    // Opens a lookup that is not open yet; an open one stays as it is.
    static void OpenWhenClosed(platform::db::ClientDataSet& lookup);

    // --- Currencies ----------------------------------------------------------------------------
    // Decimals of a currency from cdsCurrencyL (opened when closed); the base decimals for a code
    // that is not there. The last code asked and its answer are remembered: asking the same code
    // again reads nothing.
    int GetDecimal(const QString& currencyCode) override;
    // CurrencyLookup.
    int BaseCurrencyDecimals() const override { return baseCurrencyDecimals_; }
    std::optional<CurrencyRow> FindCurrency(const QString& currencyCode, bool openWhenClosed) override;

    // --- Event handlers ------------------------------------------------------------------------
    void cdsTagsNewRecord(platform::db::ClientDataSet& dataSet);
    void cdsTermsNewRecord(platform::db::ClientDataSet& dataSet);
    // A term is either cash or due at the end of the month, never both.
    void cdsTermsTERMSTYPEChange(platform::db::Field& field);
    void cdsTermsENDOFMONTHChange(platform::db::Field& field);

    // Working fields of the decimals service.
    QString TranCurrencyCode;
    int TranCurrencyDecimals = 0;

private:
    int sessionKey_ = 0;
    QString baseCurrency_;
    int baseCurrencyDecimals_ = 0;
};

// The program's accounting data module. Throws std::logic_error when none was created.
TdmAccounts& dmAccounts();
