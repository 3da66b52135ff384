// The copy of a saved voucher into its recurring-voucher template. The template's tables keep
// shorter narration lines and references than the voucher's: a text that does not fit refuses the
// copy, naming it, rather than cutting what the user wrote.
#include "accounts/vouchers/RecurringVoucherCopy.h"

#include "app/base/Exceptions.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/Globals.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

using platform::db::execute;
using platform::db::selectValue;

namespace recurring {
namespace {

// Copies one saved voucher into the template tables inside a single database transaction.
// AddToRecurringVoucher reads the voucher's header, checks the reference and narration lengths,
// then finds the template by LTRAN_NO or creates its PJHEAD row. New or found, the template then
// takes the same path: header values updated, PJDET lines deleted and rebuilt, narration row
// replaced. The length checks come before the writes, and a throw at any step leaves the
// transaction uncommitted.
constexpr int TemplateCode = 6;
constexpr int TemplateNarrationLine = 40;
constexpr int TemplateReference = 12;

// Gives back exactly five entries, null ones when the voucher has no ADDLNARR row. The caller
// relies on that count, because the five are bound to LINE_1 to LINE_5 of the template's narration
// row.
QVariantList narrationLines(const QSqlDatabase& db, int tranCode, int tranNo)
{
    QVariantList lines;
    QSqlQuery q = execute(db, QStringLiteral("SELECT LINE_1, LINE_2, LINE_3, LINE_4, LINE_5 FROM ADDLNARR "
                                             "WHERE TRAN_CODE = ? AND TRAN_NO = ?"),
                          {tranCode, tranNo});
    const bool found = q.next();
    for (int i = 0; i < 5; ++i) {
        const QVariant line = found ? q.value(i) : QVariant();
        if (line.toString().size() > TemplateNarrationLine)
            throw EZnException(QStringLiteral("Narration line %1 is longer than %2 characters and cannot be copied "
                                              "to the recurring voucher.")
                                   .arg(i + 1)
                                   .arg(TemplateNarrationLine));
        lines << line;
    }
    return lines;
}

// Copies the current row of the query, reading its columns by name, so the query must already
// stand on a row and select all seven columns. Both the voucher's header query and its TRANDET
// query fit.
void insertLine(const QSqlDatabase& db, int templateNo, int serial, const QSqlQuery& from)
{
    execute(db,
            QStringLiteral("INSERT INTO PJDET (TRAN_CODE, TRAN_NO, SERIAL_NO, DEPTCODE, JOB_NO, AC_CODE, NARRATION, "
                           "AMOUNT, FC_AMOUNT, DR_CR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {TemplateCode, templateNo, serial, from.value(QStringLiteral("DEPTCODE")),
             from.value(QStringLiteral("JOB_NO")), from.value(QStringLiteral("AC_CODE")),
             from.value(QStringLiteral("NARRATION")), from.value(QStringLiteral("AMOUNT")),
             from.value(QStringLiteral("FC_AMOUNT")), from.value(QStringLiteral("DR_CR"))});
}

} // namespace

int AddToRecurringVoucher(const QSqlDatabase& db, int tranNo, CopyLayout layout, int openYear, const QString& userId)
{
    // Opened before the first read, so that the row lock taken below and the writes after it
    // belong to one transaction.
    platform::db::Transaction copy(db);
    // The null JOB_NO column is there so that this row can also be handed to insertLine, which
    // reads JOB_NO from its source.
    QSqlQuery head = execute(db,
                             QStringLiteral("SELECT TRAN_CODE, FIN_YR_CODE, VOUCHER_DATE, CURRENCY_CODE, CONV_RATE, "
                                            "AMOUNT, FC_AMOUNT, DOC_CR_REF, NARRATION, DR_CR, AC_CODE, DEPTCODE, "
                                            "CAST(NULL AS VARCHAR(15)) AS JOB_NO FROM TRANHEAD WHERE TRAN_NO = ?"),
                             {tranNo});
    if (!head.next())
        throw EZnException(QStringLiteral("The voucher is not saved."));
    const int tranCode = head.value(QStringLiteral("TRAN_CODE")).toInt();
    if (head.value(QStringLiteral("DOC_CR_REF")).toString().size() > TemplateReference)
        throw EZnException(QStringLiteral("The reference is longer than %1 characters and cannot be copied to the "
                                          "recurring voucher.")
                               .arg(TemplateReference));
    // Read before the template is looked up: a line that is too long then refuses the copy before
    // a number is drawn or a row written.
    const QVariantList narration = narrationLines(db, tranCode, tranNo);

    // The lock on the template row keeps a second copy of the same voucher waiting until this one ends.
    int templateNo = selectValue(db, QStringLiteral("SELECT FIRST 1 TRAN_NO FROM PJHEAD WHERE LTRAN_NO = ? "
                                                    "ORDER BY TRAN_NO WITH LOCK"),
                                 {tranNo})
                         .toInt();
    // No matching row reads as 0, which here means that the voucher has no template yet.
    if (templateNo == 0) {
        // Two identifiers are drawn: templateNo is the TRAN_NO key shared by PJHEAD, PJDET and
        // PJADNARR, while number is the voucher number that the caller gets back.
        templateNo = GetNextGenId(db, QStringLiteral("TRANNO"));
        const int number = DrawNextNo(db, QStringLiteral("TRANNO"), QStringLiteral("VR_NO"),
                                      QStringLiteral(" WHERE TRAN_CODE = :TRAN_CODE AND FIN_YR_CODE = :FIN_YR_CODE"),
                                      TemplateCode, QString(), openYear,
                                      {{QStringLiteral("TRAN_CODE"), TemplateCode},
                                       {QStringLiteral("FIN_YR_CODE"), openYear}});
        if (number <= 0)
            throw EZnException(NumberTaken);
        // LTRAN_NO keeps the source voucher's TRAN_NO, which is how the next copy of that voucher
        // finds this row. TRAN_TYPE_ID keeps the source's TRAN_CODE. The amounts and the remaining
        // count are filled by the update below.
        execute(db,
                QStringLiteral("INSERT INTO PJHEAD (TRAN_CODE, TRAN_NO, LTRAN_NO, FIN_YR_CODE, TRAN_DATE, TRAN_TYPE, "
                               "TRAN_TYPE_ID, USER_ID, LASTPOSTEDON, VOUCHER_NO) VALUES (?, ?, ?, ?, ?, 'N', ?, ?, ?, ?)"),
                {TemplateCode, templateNo, tranNo, head.value(QStringLiteral("FIN_YR_CODE")),
                 QDateTime(QDate::currentDate(), QTime(0, 0)), tranCode, userId,
                 head.value(QStringLiteral("VOUCHER_DATE")), number});
    }
    const bool journal = layout == CopyLayout::Journal;
    // Runs for new and existing templates alike. VOUCHER_NO is not in the list, so a refreshed
    // template keeps its number, while REMAINING goes back to 12 even if some postings had been
    // made.
    execute(db,
            QStringLiteral("UPDATE PJHEAD SET VOUCHER_DATE = ?, CURRENCY_CODE = ?, CONV_RATE = ?, AMOUNT = ?, "
                           "FC_AMOUNT = ?, DOC_CR_REF = ?, NARRATION = ?, DR_CR = ?, REMAINING = 12, "
                           "TRAN_STATUS = 'A' WHERE TRAN_CODE = ? AND TRAN_NO = ?"),
            {head.value(QStringLiteral("VOUCHER_DATE")), head.value(QStringLiteral("CURRENCY_CODE")),
             head.value(QStringLiteral("CONV_RATE")), journal ? head.value(QStringLiteral("AMOUNT")) : QVariant(0.0),
             journal ? head.value(QStringLiteral("FC_AMOUNT")) : QVariant(0.0),
             head.value(QStringLiteral("DOC_CR_REF")), head.value(QStringLiteral("NARRATION")),
             head.value(QStringLiteral("DR_CR")), TemplateCode, templateNo});

    // The old lines go first: otherwise lines since removed from the voucher would stay in the
    // template, and the serials would be used twice.
    execute(db, QStringLiteral("DELETE FROM PJDET WHERE TRAN_CODE = ? AND TRAN_NO = ?"), {TemplateCode, templateNo});
    int serial = 1;
    // For an invoice the header account is written as a line of its own. Serial is raised before
    // use, so that line gets 2 and the voucher's lines follow from 3.
    if (!journal)
        insertLine(db, templateNo, ++serial, head);
    // Generated tax and discount lines are made again by the vouchers the template posts.
    QSqlQuery lines = execute(db,
                              QStringLiteral("SELECT DEPTCODE, JOB_NO, AC_CODE, NARRATION, AMOUNT, FC_AMOUNT, DR_CR "
                                             "FROM TRANDET WHERE TRAN_CODE = ? AND TRAN_NO = ? "
                                             "AND COALESCE(TRAN_TYPE_ID, 0) <> 99 ORDER BY SERIAL_NO"),
                              {tranCode, tranNo});
    // A journal's first line takes serial 1 unraised, so three lines become 1, 2, 3; three invoice
    // lines become 3, 4, 5. The COALESCE in the query keeps lines whose TRAN_TYPE_ID is null,
    // which a bare comparison with 99 would drop.
    for (bool first = true; lines.next(); first = false)
        insertLine(db, templateNo, journal && first ? serial : ++serial, lines);

    // Overwrites the template's narration row if there is one. Null entries are written too, so
    // texts removed from the voucher do not linger.
    execute(db, QStringLiteral("UPDATE OR INSERT INTO PJADNARR (TRAN_CODE, TRAN_NO, LINE_1, LINE_2, LINE_3, LINE_4, "
                               "LINE_5) VALUES (?, ?, ?, ?, ?, ?, ?) MATCHING (TRAN_CODE, TRAN_NO)"),
            QVariantList{TemplateCode, templateNo} + narration);
    // Read back from the row because a number was drawn only for a new template; an existing one
    // still carries its earlier number.
    const int number =
        selectValue(db, QStringLiteral("SELECT VOUCHER_NO FROM PJHEAD WHERE TRAN_CODE = ? AND TRAN_NO = ?"),
                    {TemplateCode, templateNo})
            .toInt();
    copy.commit();
    return number;
}

} // namespace recurring
