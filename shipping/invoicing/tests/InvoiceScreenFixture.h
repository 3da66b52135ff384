#pragma once
// The program on a scratch company with a customer and an open sea import job of one house, and
// the invoice screen opened from the shipping menu for that house.
#include "testkit/ProgramSession.h"

#include <QVariant>
#include <gtest/gtest.h>

class TS_InvBaseForm;

namespace platform::db {
class Field;
}

class InvoiceScreenFixture : public ::testing::Test
{
protected:
    void SetUp() override;

    // The screen of the transaction code from its menu form number; with a house handed over
    // (AVoucher -1) when newForHouse is true.
    // A job invoiced before asks whether to go on; the question is answered Yes.
    TS_InvBaseForm* open(int tranCode, bool newForHouse, bool invoicedBefore = false);
    // Appends and posts a line of weight x rate.
    void addLine(double weight, double rate);
    QStringList click(class QAbstractButton* button);
    platform::db::Field& hdr(const char* name) const;
    QVariant value(const QString& sql, const QVariantList& params = {}) const;
    void exec(const QString& sql, const QVariantList& params = {}) const;
    // VR_NO of the counter of the code in year 1; null when it has no row.
    QVariant counter(int tranCode) const;

    static inline const QString Customer = QStringLiteral("12019901");
    static inline const QString Sales = QStringLiteral("41010003");
    static constexpr int JobKey = 5;
    static inline const QString JobNo = QStringLiteral("SI/000005");

    testkit::ProgramSession session{withJob()};

private:
    static testkit::ProgramOptions withJob();
};
