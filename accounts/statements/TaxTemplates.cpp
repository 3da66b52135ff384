/*
 * Stores workbook files as rows of XLTEMPLATE and fills one with a date into an output file. A
 * file comes in from disk as bytes, goes into a new row or over an existing one, and is read back
 * by its ID. The functions share no state beyond the table and the width its name column allows.
 */
#include "accounts/statements/TaxTemplates.h"

#include "platform/db/Query.h"
#include "platform/xlsx/XlsxTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <QVariant>

#include <stdexcept>

using platform::db::execute;

namespace {
// XLTEMPLATE.XLFILENAME
constexpr int NameWidth = 50;
}

std::vector<TaxTemplate> ListTaxTemplates(const QSqlDatabase& db)
{
    std::vector<TaxTemplate> list;
    for (QSqlQuery q = execute(db, QStringLiteral("SELECT ID, XLFILENAME FROM XLTEMPLATE ORDER BY XLFILENAME, ID")); q.next();)
        list.push_back({q.value(0).toInt(), q.value(1).toString()});
    return list;
}

int FindTaxTemplate(const QSqlDatabase& db, const QString& name)
{
    // MIN over no matching rows still returns one row holding NULL, which toInt() turns into 0.
    return platform::db::selectValue(db, QStringLiteral("SELECT MIN(ID) FROM XLTEMPLATE WHERE XLFILENAME = ?"), {name})
        .toInt();
}

QString TaxTemplateName(const QString& filePath)
{
    // Only the last suffix is dropped: "Return.Q1.xlsx" is listed as "Return.Q1".
    return QFileInfo(filePath).completeBaseName().left(NameWidth);
}

QByteArray ReadTemplateFile(const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(filePath, file.errorString()).toStdString());
    return file.readAll();
}

int AddTaxTemplate(const QSqlDatabase& db, const QString& name, const QByteArray& file)
{
    // RETURNING brings the new row's ID back from the insert itself, so no second query has to
    // search for it by a name that may occur twice.
    QSqlQuery q = execute(db, QStringLiteral("INSERT INTO XLTEMPLATE (ID, XLFILENAME, XLFILE) VALUES (NULL, ?, ?) RETURNING ID"),
                          {name.left(NameWidth), file});
    return q.next() ? q.value(0).toInt() : 0;
}

void ReplaceTaxTemplate(const QSqlDatabase& db, int id, const QByteArray& file)
{
    // The row keeps its ID and name; only the bytes change.
    execute(db, QStringLiteral("UPDATE XLTEMPLATE SET XLFILE = ? WHERE ID = ?"), {file, id});
}

void DeleteTaxTemplate(const QSqlDatabase& db, int id)
{
    execute(db, QStringLiteral("DELETE FROM XLTEMPLATE WHERE ID = ?"), {id});
}

QByteArray TaxTemplateFile(const QSqlDatabase& db, int id)
{
    return platform::db::selectValue(db, QStringLiteral("SELECT XLFILE FROM XLTEMPLATE WHERE ID = ?"), {id}).toByteArray();
}

void GenerateTaxReturn(const QByteArray& templateFile, const QDateTime& date, const QString& outputPath)
{
    xlsx::fillTemplateToFile(templateFile, {{QStringLiteral("Date"), date}}, outputPath);
}
