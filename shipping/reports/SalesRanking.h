#pragma once
// The customers of the chosen job types ranked by what their jobs brought in over a range: the
// posted income of invoices, cash memos and credit notes per customer, the cost posted to the
// same jobs, and the invoice numbers, destinations and chargeable weight of the jobs' first
// shipping invoice. Each of the three reads is one query with every value bound.
#include <QDate>
#include <QSqlDatabase>
#include <QStringList>

#include <vector>

namespace sales_ranking {

struct Entry
{
    QString acCode;
    QString acName;
    double income = 0;
    double cost = 0;
    QStringList invoices;
    QStringList destinations;
    double chargeableWt = 0;
    int rank = 0;
};

// Adds a destination code unless the list holds that very code: codes are compared whole, so
// "JED" is still added to a list that holds "JEDDA".
void AddDestination(QStringList& destinations, const QString& code);

// The entries ranked 1 .. shown by income, highest first (equal incomes take consecutive ranks
// in the order of their accounts).
std::vector<Entry> Rank(const QSqlDatabase& db, const QDate& from, const QDate& to, const QStringList& jobTypes,
                        int shown);

} // namespace sales_ranking
