#pragma once
// Number format texts chosen by a count of decimals, for dataset fields, grids and reports.
// They use the usual format-text syntax: "0" a digit, "#" an optional digit, "," thousands,
// ";" between the positive and the negative (and zero) sections. An empty text means
// "no format" for a count of decimals that a family does not know.
#include <QString>

// The plain format of the base currency's decimals, which screens give their base amounts; the
// accounting module sets both names whenever the base decimals are set.
extern QString gvBaseAmountFormat;
extern QString gvAmountFormat;

QString GetPlainFormat(int decimals);      // 0..6: "0", "0.0" ... "0.000000"
QString GetNegFormat(int decimals);        // 0..6: "0;(0)" ... "0.000000;(0.000000)"
QString GetThousandsFormat(int decimals);  // 1..6: "#,0.0;(#,0.0)" ... "#,0.000000;(#,0.000000)"
QString GetQtyFormat(int decimals);        // 1..4: "0.0" ... "0.0000"
// By the currency's decimals 1..4 (GetDecimal): "0.0" ... "0.0000".
QString GetAmountFormat(const QString& currencyCode);
// By the base-currency decimals 1..4: "#,0.00;(#,0.00)" style with the flag, "0.00" style
// without; "0" for any other count.
QString GetDisplayFormat(bool thousands);

// The families that the report-format procedures give to report texts, by their decimals.
// Decimal family, 0..7: plain "0" ... "0.0000000"; otherwise "0; 0", "0.0; 0.0" ... (no sign).
QString DecimalReportFormat(int decimals, bool plain);
// Amount family, 1..4: "#,0.0;(#,0.0)" ... "#,0.0000;(#,0.0000)".
QString AmountReportFormat(int decimals);
// Debit/credit family by the text's tag, 1..4 decimals: tag 1 "#,0.00;(#,0.00)",
// tag 2 "#,0.00;#,0.00 Cr", tag 10 "#,0.00 D;#,0.00 C"; empty for other tags and counts.
QString DrCrReportFormat(int tag, int decimals);
// List family, 0..7: plain "#,0", "#,0.0" ...; otherwise "#,0; #,0", "#,0.0; #,0.0" ... (no sign).
QString ListReportFormat(int decimals, bool plain);
// Profit-and-loss family, 1..4: "#,0.00;(#,0.00)", inverted "(#,0.00);#,0.00".
QString PLReportFormat(int decimals, bool inverted);
