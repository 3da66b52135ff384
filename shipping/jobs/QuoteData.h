#pragma once
// Quotations: priced offers to customers, a header (S_QUOTEHDR) with its charge lines
// (S_QUOTECHARGES), numbered per financial year under transaction code 30 of TRANNO. The sets of
// the quotation screen with their rules, the list, the port pickers, the save and the clone; no
// window. A quotation posts nothing to the accounts.
#include "platform/db/ClientDataSet.h"

#include <QDate>
#include <QString>

#include <functional>

namespace platform::db {
class Transaction;
class UpdateBatch;
}

class TQuoteData
{
public:
    TQuoteData();

    static constexpr int TranCode = 30;
    static constexpr int FormNo = 21600090;

    // The quotation being shown (parameter QUOTE_KEY) and its lines by SLNO.
    platform::db::ClientDataSet fdqQuoteHdr, fdqQuoteCharges;
    // Every quotation of the active year and the years before whose job type the latest year still
    // has, by QUOTE_NO, with the names of its parties, salesman and users.
    platform::db::ClientDataSet fdqQuoteList;
    // Sea ports and airports, one row per port name (the one with the highest key): portkey,
    // portcode, portname. fdqPorts() is the list the origin and destination pick from.
    platform::db::ClientDataSet fdqSeaPort, fdqAirPort;
    platform::db::ClientDataSet fdqUsersL;  // USERID, USERNAME by name
    platform::db::ClientDataSet& fdqPorts() { return airPorts_ ? fdqAirPort : fdqSeaPort; }

    // The job types whose origin and destination are airports.
    static bool IsAirJobType(const QString& jobType);
    // The working date brought into the active date range.
    static QDate WorkingDateInRange();

    // The list of the active year, standing on its last row; both port lists and the user list.
    void Open();
    void RefreshList();
    // A new quotation with its defaults and no lines (the clone flag off).
    void NewQuote();
    // Loads the quotation the list stands on, with its lines, in edit; false on an empty list.
    bool EditQuote();
    // Loads the quotation of that key with its lines, browsing.
    void LoadQuote(int quoteKey);
    // In one transaction: a new quotation takes its number from TRANNO, then header and lines
    // are written. A failure rolls all back, keeps the entry (in edit) and raises.
    void SaveQuote();
    // Drops every pending change of header and lines.
    void Undo();
    // A new, unsaved quotation with the parties, route, cargo, texts and lines of the loaded one;
    // the defaults of a new quotation for everything else. Only after EditQuote.
    void CloneQuote();
    bool CloneEnabled = false;
    // Told when origin and destination start picking from the other port list.
    std::function<void()> PortsChanged;
    // The header or a line is being edited or inserted.
    bool Editing() const;

    // Appends a line (next SLNO, quantity 1); deletes the current line.
    void AppendLine();
    void DeleteLine();

    // Inside the caller's open transaction on the accounts connection: numbers a quotation that
    // was never saved, posts header and lines and applies both through the batch.
    void WriteQuote(platform::db::UpdateBatch& batch);

private:
    void setUpHeader();
    void setUpLines();
    void setPortsFor(const QString& jobType);
    // Price, amount, tax and total shown with the currency's decimals.
    void setAmountFormats(const QString& currency);

    bool airPorts_ = false;
    int lastSlno_ = 0;
};
