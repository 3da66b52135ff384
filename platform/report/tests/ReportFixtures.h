#pragma once
// A sales-by-branch report used by several tests: branch and customer groups, a payments
// sub-report per customer (master-detail), totals per group, page and report, a logo, a QR code
// and page numbers.
#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"

#include <QDateTime>
#include <QString>
#include <memory>

struct SalesFixture {
    SalesFixture();
    report::TablePipeline paymentRows; // CUSTOMER, PAYNO, PAID
    report::TablePipeline lines;       // BRANCH, CUSTOMER, INVNO, INVDATE, AMOUNT
    std::unique_ptr<report::DetailPipeline> payments;

    double totalOf(const QString& branch = QString(), const QString& customer = QString()) const;
    void bind(report::Report& report);
    QDateTime printTime() const { return QDateTime(QDate(2024, 6, 30), QTime(9, 15)); }
    std::vector<QVariantList> rows;
};

// The layout in code, as an owning module would build it.
std::unique_ptr<report::ReportLayout> buildSalesLayout();
// Handlers in code are attached by component name, to built and to loaded layouts alike.
void attachSalesHandlers(report::ReportLayout& layout);

inline const QString kQrPayload = QStringLiteral("ZENTU|SALES|2024-06-30");

QString tempPath(const QString& fileName);
QString runTool(const QString& program, const QStringList& arguments);
