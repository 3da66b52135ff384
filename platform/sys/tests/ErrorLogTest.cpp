/*
 * Checks the exact text of the log lines, that later calls append to the file, and that a path
 * which is a folder throws.
 */
#include "platform/sys/ErrorLog.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(ErrorLog, AppendsOneLineWithTwelveHourTime)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Error.txt");
    sys::appendErrorLog(file, "first", QDateTime(QDate(2025, 12, 16), QTime(15, 5)));
    // Midnight and half past noon are the edges of a 12-hour clock: 00:00 must read 12:00 am, and
    // 12:30 must stay 12:30 and turn pm.
    sys::appendErrorLog(file, "second", QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    sys::appendErrorLog(file, "third", QDateTime(QDate(2026, 1, 1), QTime(12, 30)));
    QFile log(file);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()),
              "16/12/25 03:05 pm: first\n01/01/26 12:00 am: second\n01/01/26 12:30 pm: third\n");
    EXPECT_THROW(sys::appendErrorLog(dir.path(), "into a folder"), std::runtime_error);
}

} // namespace
