#pragma once
// TS_AirJobForm: what the air import and air export job screens share on top of the sea family's
// screen: the air tables' house and master numbers, the master air waybill number's rule against
// the other open air jobs, the job search over the air jobs, the house selection for printing and
// the routing of the air documents to the report module.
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
    void btnSearchClick() override;
    void ActiveSourceStateChange() override;
};

// The air fields the two screens declare alike: the header's master number, agent, salesman,
// department and booking party; the house's package details, additional movement and other
// details (with exportScreen the export's captions).
std::vector<ui::FieldEditor> AirHeaderFields();
std::vector<ui::FieldEditor> AirPackageFields();
std::vector<ui::FieldEditor> AirMovementFields();
std::vector<ui::FieldEditor> AirOtherDetailFields(bool exportScreen);
// "Freight" and "Others", each prepaid or collect.
std::vector<ui::FieldEditor> AirFreightFields();
ui::FieldEditor AirportField(const char* field, const char* caption);

// The field lists one after the other.
template <typename... Lists>
std::vector<ui::FieldEditor> JoinedFields(std::vector<ui::FieldEditor> first, const Lists&... rest)
{
    (first.insert(first.end(), rest.begin(), rest.end()), ...);
    return first;
}
