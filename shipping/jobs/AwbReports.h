#pragma once
// The two lists about air waybills: the air jobs of one type with their master and house air
// waybills ("Airwaybill  List"), and the issued stock numbers not reported back ("Airwaybill
// Not Returned"). Each holds its rows, read with one query whose values are bound, and its
// report, whose built-in layout a template of the same name in the shipping reports folder
// replaces.
#include "platform/db/ClientDataSet.h"

#include <QDate>
#include <QString>

#include <memory>

namespace report {
class ClientDataSetPipeline;
class Report;
}

class TAwbListReport
{
public:
    TAwbListReport();
    ~TAwbListReport();

    enum class Range { MawbNo, JobNo, JobDate };
    // The jobs of the type ("AI", "AE") whose master number, job number or job date lies between
    // the two values (inclusive), in that order. Returns whether any was found.
    bool Open(const QString& jobType, Range range, const QVariant& from, const QVariant& to);
    // The report, reset and taken from the template when there is one, with its caption and
    // department texts.
    report::Report& Prepare(const QString& caption, const QString& jobType);

    platform::db::ClientDataSet cdsAWB;
    std::unique_ptr<report::Report> RptAWB;

private:
    std::unique_ptr<report::ClientDataSetPipeline> pipeline_;
};

class TAwbNotReturnedReport
{
public:
    TAwbNotReturnedReport();
    ~TAwbNotReturnedReport();

    // Issued stock numbers without a reported date, of every airline (flightKey null) or of one,
    // by airline name and issue date. Returns whether any was found.
    bool Open(const QVariant& flightKey);
    report::Report& Prepare(const QDate& asOn);

    platform::db::ClientDataSet cdsAWBNR;
    std::unique_ptr<report::Report> RptAWBNR;

private:
    std::unique_ptr<report::ClientDataSetPipeline> pipeline_;
};
