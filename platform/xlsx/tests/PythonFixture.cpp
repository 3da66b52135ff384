/*
 * Runs Python scripts for the workbook tests and supplies them with a helper function. runPython
 * puts the helper's source in front of the script, so the script can call shared_strings directly.
 * The helper rewrites an ".xlsx" in place, moving inline strings into a shared string table, which
 * gives tests a file that stores its text the other way.
 */
#include "PythonFixture.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace xlsxtest {

// Cells listed in keep stay inline. Each other match gets its own table entry, equal texts
// included, and its index is the table length minus 1, so the first is 0. The content type and the
// relationship are added because a package must declare the new part. All parts are read before
// the same path is opened for writing, which empties it.
const char* const kSharedStringsPy = R"PY(
import re, zipfile
def shared_strings(path, keep=()):
    with zipfile.ZipFile(path) as z:
        parts = {n: z.read(n) for n in z.namelist()}
    table = []
    def share(m):
        if m.group(1) in keep:
            return m.group(0)
        table.append(m.group(3))
        return '<c r="%s"%s t="s"><v>%d</v></c>' % (m.group(1), m.group(2), len(table) - 1)
    pattern = r'<c r="([A-Z]+[0-9]+)"([^>]*?) t="inlineStr"><is><t>(.*?)</t></is></c>'
    for name in [n for n in parts if n.startswith("xl/worksheets/")]:
        parts[name] = re.sub(pattern, share, parts[name].decode()).encode()
    items = "".join("<si><t xml:space=\"preserve\">%s</t></si>" % t for t in table)
    parts["xl/sharedStrings.xml"] = ('<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
        'count="%d" uniqueCount="%d">%s</sst>' % (len(table), len(table), items)).encode()
    types = parts["[Content_Types].xml"].decode()
    parts["[Content_Types].xml"] = types.replace("</Types>", '<Override PartName="/xl/sharedStrings.xml" '
        'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>').encode()
    rels = parts["xl/_rels/workbook.xml.rels"].decode()
    parts["xl/_rels/workbook.xml.rels"] = rels.replace("</Relationships>", '<Relationship Id="rIdShared" '
        'Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" '
        'Target="sharedStrings.xml"/></Relationships>').encode()
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in parts.items():
            z.writestr(name, data)
)PY";

QString runPython(const QString& script, const QStringList& arguments)
{
    // The system's interpreter, which has the Debian package; another one first on PATH may not.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                             : QStringLiteral("python3");
    QProcess process;
    // With "-c" the entries of arguments reach the script as sys.argv[1] onwards.
    process.start(python, QStringList{QStringLiteral("-c"), QString::fromUtf8(kSharedStringsPy) + script} + arguments);
    // False after 60 seconds and also when the interpreter could not be started. EXPECT_TRUE
    // records the failure with the script's error output but does not stop, so the caller still
    // receives whatever was printed.
    const bool finished = process.waitForFinished(60000);
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        << errors.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace xlsxtest
