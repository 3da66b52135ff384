#pragma once
// Amounts written out in English words for cheques, vouchers and invoices.
#include <QString>
#include <QtGlobal>

// "One Thousand, Two Hundred Thirty Four"; empty for 0 or less. Groups keep their trailing
// separator ("One Million, "), which the amount procedures remove.
QString NumberToWords(qint64 number);

// Prefix, the whole part in words, " and ", suffix, the fraction in words, " Only.";
// "Nil" for zero; the sign is ignored; empty when anything fails.
QString AmountInWords(const QString& currencyCode, double amount);
// As AmountInWords with the prefix only when asked, and empty (not "Nil") for zero.
QString AmountInWordsEx(const QString& currencyCode, bool withPrefix, double amount);
// "***", prefix when asked, whole part, " and ", fraction, suffix, " Only***";
// upper case when caseText is "U".
QString AmountInWordsStarred(const QString& currencyCode, bool withPrefix, const QString& caseText, double amount);

// Decimal text of a positive value with leading zeros up to the width; empty for 0 or less.
QString ZeroPad(qint64 value, int width);
