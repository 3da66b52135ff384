#pragma once
// The rows of the sales report: every job of the range that is not cancelled, with its master
// number, first parties, weights, packages and ports, and per invoice reference its invoiced
// amount beside the job's whole credit notes and purchases. One query, the range bound.
#include <QString>

QString SalesReportSql();
