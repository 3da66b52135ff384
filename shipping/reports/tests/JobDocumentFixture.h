#pragma once
// The whole program on a scratch company that holds a sea import job with three houses, a sea
// export job for its master bill, a miscellaneous job and an air import and air export job, with
// their charges and containers. Documents are printed to PDF through the installed shipping
// report module and read back as a reader sees them.
#include "testkit/ProgramSession.h"

#include <QList>
#include <QString>
#include <gtest/gtest.h>

#include <functional>

class TdmShippingRpt;

class JobDocumentFixture : public ::testing::Test
{
protected:
    JobDocumentFixture();
    void SetUp() override;
    void TearDown() override;

    TdmShippingRpt& module() const;
    // Runs the print as the user's action and returns the text of the PDF it wrote, runs of blanks
    // as one; empty when nothing was printed. The messages shown go to `shown`.
    QString print(const std::function<void(TdmShippingRpt&)>& action);
    // A template file of the name in the shipping reports folder: a page with one label.
    void writeTemplate(const QString& fileName, const QString& labelText) const;
    void exec(const QString& sql) const;

    QStringList shown;
    testkit::ProgramSession session;
};
