#pragma once
// A shipping company with a customer, an output tax account and a series of sales documents, for
// the tests of the document sets and the voucher working set. Documents are saved with their
// voucher as the invoice screen saves them: one transaction, the voucher before the document.
#include "ShippingFixture.h"

#include <functional>

class InvoiceFixture : public ShippingFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A year holding today, opened as the session's year with today as working date.
    void openCurrentYear();
    // A new document of the type in the invoice sets.
    void newDocument(int tranCode);
    // Appends and posts a line, with its charge (0 none) and cost; the tax code before the
    // amounts, so that it takes its rate.
    void addLine(double weight, double rate, const QString& taxCode = {}, int chargeKey = 0, double buy = 0);
    // Builds the document's voucher in the working set (a sales line for the amount, a tax line
    // per taxed line, as the posting does), then saves voucher and document together.
    void saveWithVoucher();
    // The document's voucher number, drawn in the transaction open on the accounts connection.
    int drawVoucherNo() const;
    // A stored document of the house (INV_KEY = voucher number), made directly in the database.
    void writeDocument(int tranCode, int voucherNo, const QString& jobType, int jobKey, const QString& jobNo,
                       int houseKey, const QDate& date = QDate(2023, 3, 15)) const;
    void writeHouse(const QString& table, int jobKey, int slNo) const;
    // Applies the family's header, houses and charges in one transaction, as a job's save does.
    void saveJob(const JobFamilySets& sets);
    void setSetup(const QString& column, const QString& value);

    platform::db::Field& hdr(const char* name) const { return shipping->cdsInvHdr.FieldByName(QLatin1String(name)); }
    platform::db::Field& line(const char* name) const { return shipping->cdsInvDet.FieldByName(QLatin1String(name)); }
    platform::db::Field& vch(const char* name) const
    {
        return shipping->cdsSPTranHdrTrans.FieldByName(QLatin1String(name));
    }

    static inline const QString Customer = QStringLiteral("12010001");
    static inline const QString Sales = QStringLiteral("41010001");
    static inline const QString OutputTax = QStringLiteral("21040001");
};

// The text of the refusal the action raises; empty when it raises none.
QString refusal(const std::function<void()>& action);
