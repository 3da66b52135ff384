#pragma once
// The tax return workbooks kept in the company database (XLTEMPLATE): each row a name and the
// ".xlsx" file's bytes. Every change is written at once on the connection given. A new row is
// numbered by the database (its insert trigger draws ID from GEN_XLTEMPLATE_ID), so two users
// adding at once never meet on a key.
#include <QByteArray>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <vector>

struct TaxTemplate {
    int id = 0;
    QString name;
};

// By name, then in the order they were added.
std::vector<TaxTemplate> ListTaxTemplates(const QSqlDatabase& db);
// The ID of the first row of that name; 0 when there is none.
int FindTaxTemplate(const QSqlDatabase& db, const QString& name);
// The name a workbook file is listed under: its name without folder and extension, as long as
// the column holds.
QString TaxTemplateName(const QString& filePath);
// Throws std::runtime_error, naming the file, when it cannot be read.
QByteArray ReadTemplateFile(const QString& filePath);

int AddTaxTemplate(const QSqlDatabase& db, const QString& name, const QByteArray& file);
void ReplaceTaxTemplate(const QSqlDatabase& db, int id, const QByteArray& file);
void DeleteTaxTemplate(const QSqlDatabase& db, int id);
QByteArray TaxTemplateFile(const QSqlDatabase& db, int id);

// The template run with the one value "Date" into the output file. The file is written whole or
// not at all: a template that cannot be run leaves no file (and an existing file as it was).
void GenerateTaxReturn(const QByteArray& templateFile, const QDateTime& date, const QString& outputPath);
