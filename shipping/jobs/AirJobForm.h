#pragma once
// TS_AirJobForm: what the air import and air export job screens share on top of the sea family's
// screen: the master air waybill on a page of its own beside the houses, the air tables' house
// and master numbers, the master number's rule against the other open air jobs, the job search
// over the air jobs, the packing's pallet count, the house selection for printing, the routing of
// the air documents to the report module and the carrier's shipment taken into the master.
#include "shipping/jobs/SeaJobForm.h"

class TS_AirJobForm : public TS_SeaJobForm
{
    Q_OBJECT

public:
    // The layout's table-specific names are filled in for the air tables.
    TS_AirJobForm(JobFamily family, Layout layout, QWidget* parent = nullptr);

    // edtAWBPropertiesValidate: with UNIQUE_AWBNO "Y", a number another open air job carries is
    // refused with "This Airwaybill number is already used!"; an empty entry is no number yet.
    void MAWBValidate(const QString& value);
    // The air documents of the ticked houses ("No AWB's Selected" when there are none): "Quote",
    // "Proforma", "CAN" (arrival notice) and "POD" to their own prints, every other code to the job
    // print.
    void PrintJobDocument(const QString& RptType, const QString& AddrTo);
    // "Pieces on Pallet" shows only for a house packed on pallets.
    void PackingChanged();
    void btnSearchClick() override;
    void ActiveSourceStateChange() override;
    // The shipment's number, parties, goods, pieces, weights and value go on the master; the
    // number also on the current house (a job without houses gets one).
    void ApplyCarrierShipment() override;
};

// The air fields the two screens declare alike: the header row (master number, agent, salesman,
// department, nomination); the parties with their short names; the house's package details,
// additional movement and other details (with exportScreen the export's captions); "Freight" and
// "Others" with the totals they split into.
std::vector<ui::FieldEditor> AirHeaderFields();
std::vector<ui::FieldEditor> AirPartyFields();
ui::FieldEditor AirBookingPartyField();
TS_SeaJobForm::Section AirPackagePage();
TS_SeaJobForm::Section AirMovementPage();
TS_SeaJobForm::Section AirOtherDetailsPage(bool exportScreen);
std::vector<ui::FieldEditor> AirFreightFields();
ui::FieldEditor AirportField(const char* field, const char* caption);
ui::FieldEditor AirlineField(const char* field, const char* caption);
// A computed amount: shown, never typed.
ui::FieldEditor AirTotalField(const char* field, const char* caption);
ui::FieldEditor AirMemoField(const char* field, const char* caption);

// The field lists one after the other.
template <typename... Lists>
std::vector<ui::FieldEditor> JoinedFields(std::vector<ui::FieldEditor> first, const Lists&... rest)
{
    (first.insert(first.end(), rest.begin(), rest.end()), ...);
    return first;
}
