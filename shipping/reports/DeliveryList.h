#pragma once
// One delivery person's deliveries of a period, planned or completed, as a list or as cards that
// carry a QR code of the place, the telephone, the address and the house they belong to.
#include "platform/db/ClientDataSet.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

namespace report {
class DataPipeline;
class Report;
} // namespace report

class DeliveryList
{
public:
    DeliveryList();
    ~DeliveryList();

    // The users of the shipping package who can deliver, the administrators left out.
    static QStringList DeliveryPersons();

    // The person's deliveries dated in the period, those still to deliver or those delivered.
    void Open(const QString& person, const QDate& from, const QDate& to, bool delivered);
    // Keeps the rows still to deliver or those delivered.
    void ShowDelivered(bool delivered);

    // The list or the cards, with the period and the status under the title.
    report::Report& Report(bool cards, const QDate& from, const QDate& to, bool delivered);

    platform::db::ClientDataSet cdsDelivery;
    // The cards two to a row, left and right, each row within one delivery date.
    platform::db::ClientDataSet cdsCards;
    std::unique_ptr<report::Report> RptDeliveryList, RptDeliveryTile;

private:
    void fillCards();
    std::unique_ptr<report::DataPipeline> rows_, cards_;
};
