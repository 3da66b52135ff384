/*
 * Runs a separate program on the workbook, gathers everything it prints, and only then decodes the
 * records into a Workbook. The wait is bounded in both time and size, and the child is killed when
 * it passes either limit. Decoding checks each cell's position and accepts the result only at an
 * end record. Failures found on the way are thrown through one helper, so they share the same
 * wording.
 */
#include "platform/xlsx/XlsReader.h"

#include "platform/xlsx/XlsCellStream.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <stdexcept>

namespace xlsx {

namespace {

constexpr int kReaderSeconds = 120;
const char* const kReaderName = "zentu-xls-cells";

// Marked as not returning, so the callers need no return or break after it.
[[noreturn]] void unreadable(const QString& path, const QString& why)
{
    throw std::runtime_error(QStringLiteral("The workbook cannot be read: %1 (%2)").arg(path, why).toStdString());
}

// Beside the program when installed; where the build put it otherwise (the tests).
QString readerProgram()
{
    // The directory of the program is known only while an application object exists; without one
    // the path set by the build is used.
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kReaderName);
        if (QFileInfo(beside).isExecutable())
            return beside;
    }
    return QStringLiteral(ZENTU_XLS_CELLS);
}

// The reader's whole output, or a refusal when it ended badly, grew past the cells' share or ran
// past its time.
QByteArray runReader(const QString& path)
{
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    // The path is passed as an argument of its own, without a shell, so spaces and quotes in it
    // need no treatment.
    process.start(readerProgram(), {path});
    if (!process.waitForStarted())
        unreadable(path, QStringLiteral("the reader %1 cannot be started: %2").arg(readerProgram(), process.errorString()));
    const QDeadlineTimer deadline(kReaderSeconds * 1000);
    QByteArray output;
    const auto stop = [&](const QString& why) {
        // The child is killed and waited for before the exception leaves, so no running process is
        // left when the QProcess is destroyed.
        process.kill();
        process.waitForFinished();
        unreadable(path, why);
    };
    while (process.state() != QProcess::NotRunning) {
        // Waits a tenth of a second at most, so the deadline is checked even when the reader
        // prints nothing.
        process.waitForReadyRead(100);
        output += process.readAllStandardOutput();
        if (output.size() > 4 * kMaxPartBytes)
            stop(QStringLiteral("it holds more than %1 MB of cells").arg(4 * kMaxPartBytes / (1024 * 1024)));
        if (deadline.hasExpired())
            stop(QStringLiteral("reading took longer than %1 s").arg(kReaderSeconds));
    }
    // Takes what arrived between the last read in the loop and the end of the process.
    output += process.readAllStandardOutput();
    // Only a crash is handled here. After a refusal the exit code is 1 too, but the reason is in
    // the output and the decoding reports it; an output without any record fails there at the
    // first tag.
    if (process.exitStatus() == QProcess::CrashExit)
        unreadable(path, QStringLiteral("the file is damaged"));
    return output;
}

} // namespace

Workbook readXls(const QString& path)
{
    if (!QFileInfo(path).isReadable())
        unreadable(path, QStringLiteral("the file cannot be opened"));
    const QByteArray output = runReader(path);
    QDataStream in(output);
    in.setVersion(xlscells::kStreamVersion);
    Workbook book;
    qsizetype cells = 0;
    // Left only by the end record or by an exception. If the output breaks off, reading the next
    // tag fails and the file is reported as damaged.
    for (;;) {
        quint8 tag = 0;
        in >> tag;
        if (in.status() != QDataStream::Ok)
            unreadable(path, QStringLiteral("the file is damaged"));
        switch (tag) {
        case xlscells::SheetTag: {
            Sheet sheet;
            in >> sheet.name;
            book.sheets.push_back(std::move(sheet));
            break;
        }
        case xlscells::CellTag: {
            qint32 row = -1;
            qint32 column = -1;
            QVariant value;
            in >> row >> column >> value;
            // A cell needs a sheet record before it and a position within the limits. The count
            // comes last in the chain, so it rises only for cells that passed the other tests.
            if (in.status() != QDataStream::Ok || book.sheets.empty() || row < 0 || row >= kMaxRows || column < 0 ||
                column >= kMaxColumns || ++cells > kMaxCells)
                unreadable(path, QStringLiteral("the file is damaged"));
            book.sheets.back().set(row, column, value);
            break;
        }
        case xlscells::EndTag:
            return book;
        case xlscells::RefusalTag: {
            QString reason;
            in >> reason;
            unreadable(path, reason);
        }
        default:
            unreadable(path, QStringLiteral("the file is damaged"));
        }
    }
}

} // namespace xlsx
