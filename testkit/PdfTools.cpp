/*
 * Runs command-line tools to their end and picks values out of their text. The two PDF readers
 * look only at the standard output, so a tool that fails without output gives an empty result, not
 * an error.
 */
#include "testkit/PdfTools.h"

#include <QProcess>

namespace testkit {

ToolRun runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A failed start, a crash or a run beyond 30 seconds all end in exit code -1.
    const bool ended = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit;
    return {QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError()),
            ended ? process.exitCode() : -1};
}

QString pdfInfo(const QString& pdf, const QString& key)
{
    for (const QString& line : runTool(QStringLiteral("pdfinfo"), {pdf}).out.split(u'\n'))
        if (line.startsWith(key + u':'))
            return line.mid(key.size() + 1).trimmed();
    return {};
}

QStringList pdfPictureEncodings(const QString& pdf)
{
    // Two heading lines, then: page num type width height color comp bpc enc ...
    QStringList encodings;
    const QStringList lines = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).out.split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList columns = lines[i].simplified().split(u' ');
        // A line "1 0 image 640 480 rgb 3 8 jpeg" has 9 columns and yields "jpeg".
        if (columns.size() > 8 && columns[2] == QLatin1String("image"))
            encodings << columns[8];
    }
    return encodings;
}

} // namespace testkit
