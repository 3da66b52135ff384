// The posting run of recurring vouchers over the module's voucher edit sets.
#include "accounts/vouchers/RecurringVoucherPosting.h"

#include "accounts/core/PeriodicJournalSets.h"
#include "accounts/core/VoucherSave.h"
#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/VoucherEditSets.h"
#include "app/base/Exceptions.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/DataSetErrors.h"
#include "platform/db/Query.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <vector>

using platform::db::ClientDataSet;

namespace recurring {
namespace {

// Turns the ticked rows of the posting list into saved vouchers. PostTickedTemplates first reads
// the ticked templates into memory, sorts them into groups of one voucher each, then builds and
// saves group by group on the module's shared voucher sets. Each save calls ClaimPosting for the
// templates of its group, which ties the lowered count to the voucher. Because the sets are
// shared, a voucher that fails must be discarded before anything else is done with them.
constexpr int TemplateCode = 6;
// The one type whose templates may be joined in a single voucher, and whose lines all become
// detail lines.
constexpr int JournalType = 5;

// One PJDET line, keyed by column name. The keys come from the query's field names, and appendLine
// and buildVoucher look them up by the same names.
struct TemplateLine
{
    QVariantMap values;  // AC_CODE, FC_AMOUNT, DR_CR, NARRATION, DEPTCODE, JOB_NO
};

// A copy of one list row with its lines and narration, taken before any posting starts. Its
// remaining count is the one the list showed, and ClaimPosting later compares the database with
// it.
struct Template
{
    int tranNo = 0;
    int remaining = 0;
    QString currency;
    double rate = 1;
    double amount = 0;
    double fcAmount = 0;
    QString narration;
    QVariantList narrationLines;
    std::vector<TemplateLine> lines;
};

// Walks the whole list, moving its cursor, and leaves it on the first row. The lines and narration
// are read from the database, the header values from the list.
std::vector<Template> tickedTemplates(ClientDataSet& list)
{
    std::vector<Template> ticked;
    const QSqlDatabase db = AccountsConnection();
    for (list.First(); !list.Eof(); list.Next()) {
        const auto value = [&list](const char* name) -> platform::db::Field& { return list.FieldByName(QLatin1String(name)); };
        // A ticked row with no postings left is passed over without a message.
        if (value("checkcol").AsInteger() != 1 || value("REMAINING").AsInteger() <= 0)
            continue;
        Template t;
        t.tranNo = value("TRAN_NO").AsInteger();
        t.remaining = value("REMAINING").AsInteger();
        t.currency = value("CURRENCY_CODE").AsString();
        t.rate = value("CONV_RATE").AsFloat();
        t.amount = value("AMOUNT").AsFloat();
        t.fcAmount = value("FC_AMOUNT").AsFloat();
        t.narration = value("NARRATION").AsString();
        QSqlQuery n = platform::db::execute(db, QStringLiteral("SELECT LINE_1, LINE_2, LINE_3, LINE_4, LINE_5 FROM "
                                                               "PJADNARR WHERE TRAN_CODE = ? AND TRAN_NO = ?"),
                                            {TemplateCode, t.tranNo});
        const bool found = n.next();
        for (int i = 0; i < 5; ++i)
            t.narrationLines << (found ? n.value(i) : QVariant());
        // The order matters beyond display: for types other than journals, buildVoucher takes the
        // first line as the voucher's header account. The copy of an invoice writes that account
        // with the lowest serial.
        QSqlQuery l = platform::db::execute(db, QStringLiteral("SELECT AC_CODE, FC_AMOUNT, DR_CR, NARRATION, DEPTCODE, "
                                                               "JOB_NO FROM PJDET WHERE TRAN_CODE = ? AND TRAN_NO = ? "
                                                               "ORDER BY SERIAL_NO"),
                                            {TemplateCode, t.tranNo});
        while (l.next()) {
            TemplateLine line;
            // The bound matches the six columns selected above; a column added there needs it
            // raised.
            for (int i = 0; i < 6; ++i)
                line.values.insert(l.record().fieldName(i), l.value(i));
            t.lines.push_back(line);
        }
        ticked.push_back(std::move(t));
    }
    list.First();
    return ticked;
}

void appendLine(ClientDataSet& lines, const TemplateLine& line)
{
    lines.Append();
    for (const char* name : {"AC_CODE", "DR_CR", "NARRATION", "DEPTCODE", "JOB_NO", "FC_AMOUNT"})
        lines.FieldByName(QLatin1String(name)).SetValue(line.values.value(QLatin1String(name)));
    lines.Post();
}

// The voucher header for the template on the module's header set, with its narration row.
void appendHeader(TdmAccounts& dm, int tranType, const QDate& date, const Template& t, const QVariant& account,
                  double amount, double fcAmount)
{
    // The header row is appended but not posted here, unlike the narration row below.
    ClientDataSet& h = dm.cdsTranHdrTrans;
    h.Append();
    const auto set = [&h](const char* name, const QVariant& value) { h.FieldByName(QLatin1String(name)).SetValue(value); };
    set("TRAN_CODE", tranType);
    set("TRAN_DATE", QDateTime(date, QTime(0, 0)));
    set("VOUCHER_DATE", QDateTime(date, QTime(0, 0)));
    set("CURRENCY_CODE", t.currency);
    set("CONV_RATE", t.rate);
    set("AC_CODE", account);
    set("AMOUNT", amount);
    set("FC_AMOUNT", fcAmount);
    set("NARRATION", t.narration);
    ClientDataSet& n = dm.cdsAddlNarrTrans;
    n.Append();
    for (int i = 0; i < 5; ++i)
        n.FieldByName(QStringLiteral("LINE_%1").arg(i + 1)).SetValue(t.narrationLines.value(i));
    n.Post();
}

// Builds one voucher of the templates (all journals of one voucher, or one template) on the sets.
void buildVoucher(TdmAccounts& dm, int tranType, const QDate& date, const std::vector<const Template*>& group)
{
    // The header values come from the first template of the group. PostTickedTemplates lets
    // templates share a group only when their currency and rate agree.
    const Template& first = *group.front();
    if (tranType == JournalType) {
        appendHeader(dm, tranType, date, first, QStringLiteral("0"), first.amount, first.fcAmount);
        for (const Template* t : group)
            for (const TemplateLine& line : t->lines)
                appendLine(dm.cdsTranDetTrans, line);
        return;
    }
    // The first line is the party, cash or bank account the voucher is made out to.
    if (first.lines.empty())
        throw EZnException(QStringLiteral("Recurring voucher has no lines."));
    // This line supplies the header's account and amounts instead of becoming a detail line. With
    // an FC_AMOUNT of 100 and a rate of 3.5, the header gets FC_AMOUNT 100 and AMOUNT 350.
    const QVariantMap& head = first.lines.front().values;
    const double fc = head.value(QStringLiteral("FC_AMOUNT")).toDouble();
    appendHeader(dm, tranType, date, first, head.value(QStringLiteral("AC_CODE")), fc * first.rate, fc);
    for (std::size_t i = 1; i < first.lines.size(); ++i)
        appendLine(dm.cdsTranDetTrans, first.lines[i]);
}

// Brings the list row in step with what ClaimPosting wrote, for example from 12 to 11. A row no
// longer in the list is ignored, since the database already holds the new count.
void showPosted(ClientDataSet& list, const Template& t, const QDate& date)
{
    if (!list.Locate(QStringLiteral("TRAN_NO"), t.tranNo))
        return;
    list.Edit();
    list.FieldByName(QStringLiteral("REMAINING")).SetValue(t.remaining - 1);
    list.FieldByName(QStringLiteral("LASTPOSTEDON")).SetValue(QDateTime(date, QTime(0, 0)));
    list.Post();
    // Written with the voucher already: the list only shows it.
    list.MergeChangeLog();
}

} // namespace

// Test and change are one statement, so two workstations cannot both succeed. If both read 12, the
// first update leaves 11; the second still asks for REMAINING = 12, matches no row and throws.
void ClaimPosting(const QSqlDatabase& db, int templateTranNo, int remainingRead, const QDate& postingDate)
{
    QSqlQuery claim = platform::db::execute(
        db,
        QStringLiteral("UPDATE PJHEAD SET REMAINING = REMAINING - 1, LASTPOSTEDON = ? "
                       "WHERE TRAN_CODE = ? AND TRAN_NO = ? AND REMAINING = ? AND REMAINING > 0"),
        {QDateTime(postingDate, QTime(0, 0)), TemplateCode, templateTranNo, remainingRead});
    // A template deleted in the meantime ends here too, as its update also touches no row.
    if (claim.numRowsAffected() != 1) {
        const QVariant number = platform::db::selectValue(
            db, QStringLiteral("SELECT VOUCHER_NO FROM PJHEAD WHERE TRAN_CODE = ? AND TRAN_NO = ?"),
            {TemplateCode, templateTranNo});
        throw EZnException(PostedMeanwhile.arg(number.toString()));
    }
}

PostingRun PostTickedTemplates(TdmAccounts& dm, int tranType, const QDate& postingDate, bool singleVoucher,
                               const QString& remarks)
{
    ClientDataSet& list = dm.PeriodicJournals().cdsPJHdrL;
    // The groups below hold pointers into this vector, so it must stay unchanged and alive until
    // the run ends.
    const std::vector<Template> ticked = tickedTemplates(list);
    // For types other than journals the single-voucher choice is ignored, and each template gets a
    // voucher of its own.
    singleVoucher = singleVoucher && tranType == JournalType;
    std::vector<std::vector<const Template*>> vouchers;
    for (const Template& t : ticked) {
        // With three ticked journals, a single voucher gives one group of three; otherwise there
        // are three groups of one. Every later template is compared with the first of the group.
        if (singleVoucher && !vouchers.empty()) {
            const Template& first = *vouchers.front().front();
            // One voucher has one currency and rate: another template's amounts would be taken at them.
            if (t.currency != first.currency || t.rate != first.rate)
                throw EZnException(MixedCurrencies);
            vouchers.front().push_back(&t);
        } else {
            vouchers.push_back({&t});
        }
    }

    PostingRun run;
    // With nothing to post, the module's active voucher type and open sets are left as they are.
    if (vouchers.empty())
        return run;
    dm.SetAC_ActiveTranCode(tranType);
    dm.SetAC_ActiveTranType(QStringLiteral("N"));
    dm.GetTranControlDefaults(tranType);
    dm.OpenVoucher(tranType, 0);
    for (const std::vector<const Template*>& group : vouchers) {
        // Set for each group, since separate vouchers may be in different currencies.
        dm.SetDecimal(group.front()->currency);
        // A failure while building ends the run, after the half-built voucher is dropped. Vouchers
        // saved earlier stay posted, and their numbers are still returned. A SilentAbort stops the
        // run without adding an error.
        try {
            buildVoucher(dm, tranType, postingDate, group);
        } catch (const platform::db::SilentAbort&) {
            voucher_edit_sets::DiscardChanges(dm);
            break;
        } catch (const std::exception& error) {
            voucher_edit_sets::DiscardChanges(dm);
            run.errors << QString::fromUtf8(error.what());
            break;
        }
        // The claims run as part of the save, one for each template in the group. One stale count
        // is enough to refuse the whole voucher, including the other templates joined in it.
        const VoucherSaveResult saved =
            dm.SaveVoucher(remarks, [&group, &postingDate](const QSqlDatabase& db, const VoucherSaveResult&) {
                for (const Template* t : group)
                    ClaimPosting(db, t->tranNo, t->remaining, postingDate);
            });
        if (saved.saved) {
            run.postedNumbers << QString::number(saved.voucherNo);
            for (const Template* t : group)
                showPosted(list, *t, postingDate);
        } else {
            // A refused save does not end the run, unlike a failed build: the sets are cleared and
            // the next group is tried.
            voucher_edit_sets::DiscardChanges(dm);
            run.errors << QStringLiteral("Error: ") + saved.error;
        }
    }
    list.First();
    return run;
}

} // namespace recurring
