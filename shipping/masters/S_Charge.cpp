/*
 * Runs the charge master: the fields of one charge, the job families it is flagged for, the list
 * of charges and the customer rates under it. The constructor opens the lists, reads charges and
 * rates again in the shared shipping module, builds panels and grids on those datasets, then
 * applies the formats, captions and hidden rows that depend on the set-up. State changes of
 * charges and rates both lead to dsEntryStateChange, which opens the rates for editing and locks
 * the charge list meanwhile. Saving is passed to the module's SaveCharge, and the destructor
 * closes the two shared datasets.
 */
#include "shipping/masters/S_Charge.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/PrintPreviewForm.h"
#include "app/shared/DataSetProcs.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/TagRule.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/core/S_LkpDataModule.h"

#include <QCheckBox>
#include <QCompleter>
#include <QLineEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using platform::db::ClientDataSet;

namespace {

// One job family a charge can be flagged for: the tag field, a fixed caption and the job type
// codes whose descriptions replace that caption. SITAG, for example, is captioned from SI, SL, S1,
// S2, S5 and S6, while LATAG has no codes and stays "Land".
struct Family {
    const char* tag;
    const char* caption;
    QStringList jobTypes;  // empty: the fixed caption stays
};

// The order of this list is the order of both the check boxes and the tag columns in the grid,
// since each is built by walking it. A new family needs its tag field in the charge dataset.
const std::vector<Family>& families()
{
    static const std::vector<Family> list = {
        {"SITAG", "Sea Import", {"SI", "SL", "S1", "S2", "S5", "S6"}},
        {"SETAG", "Sea Export", {"SE", "SF", "S3", "S4", "S7", "S8"}},
        {"AITAG", "Air Import", {"AI", "A1", "A2", "A5", "A6"}},
        {"AETAG", "Air Export", {"AE", "A3", "A4", "A7", "A8"}},
        {"MITAG", "Miscellaneous", {"MI", "M1", "M2", "M3", "M4"}},
        {"LATAG", "Land", {}},
        {"LITAG", "Liner Import", {}},
        {"LETAG", "Liner Export", {}},
        {"MATAG", "Marine", {}},
    };
    return list;
}

// Reads one S_SETUP column from the first row as trimmed text. The column name is put into the SQL
// itself, because a name cannot be bound as a parameter, so pass fixed names and no user input.
QString setupText(const char* column)
{
    return platform::db::selectValue(dmShipping().cdsCharge.Connection(),
                                     QStringLiteral("select first 1 %1 from S_SETUP").arg(QLatin1String(column)))
        .toString()
        .trimmed();
}

// Shows or hides the whole form row, label included; hiding the editor alone would leave its label
// behind. An empty caption keeps the label text as it is, and a field without an editor in the
// panel is passed over.
void showRow(ui::FieldPanel* panel, const QString& field, bool visible, const QString& caption = {})
{
    auto* form = qobject_cast<QFormLayout*>(panel->layout());
    QWidget* editor = panel->editor(field);
    if (!form || !editor)
        return;
    if (!caption.isEmpty())
        if (auto* label = qobject_cast<QLabel*>(form->labelForField(editor)))
            label->setText(caption);
    form->setRowVisible(editor, visible);
}

} // namespace

TS_ChargeForm::TS_ChargeForm(QWidget* parent) : TBaseMasterForm(parent)
{
    setWindowTitle(QStringLiteral("Charges"));
    TdmShipping& dm = dmShipping();
    TdmShippingLkp& lkp = dmShippingLkp();
    // The first select adds a row with key 0, code "--" and name "ALL", so that a rate can be
    // given for all ports. The airport select leaves out its own "--" code, which would otherwise
    // appear beside that row.
    UseAccountsConnection(cdsPorts, QStringLiteral(
        "select 0 as PORTKEY, '--' as PORTCODE, 'ALL' as PORTNAME, 'All' as PORTTYPE from RDB$DATABASE "
        "union all select PORTKEY, trim(PORTCODE), PORTNAME, 'Sea Port' from S_PORT where trim(PORTCODE) <> '' "
        "union all select PORTKEY, trim(PORTCODE), PORTNAME, 'Airport' from S_AIRPORT "
        "where trim(PORTCODE) <> '' and trim(PORTCODE) <> '--' order by 2"));
    UseAccountsConnection(cdsJobCategories, QStringLiteral(
        "select 0 as JOB_CATKEY, '---' as JOB_CATDESCRIPTION from RDB$DATABASE "
        "union all select JOB_CATKEY, JOB_CATDESCRIPTION from S_JOBCATEGORY order by 2"));
    UseAccountsConnection(cdsCosAccounts, QStringLiteral("select AC_CODE, AC_NAME from ACMASTER order by AC_NAME"));
    // The join keeps accounts whose PARENT_CODE is found in ACLEVEL3, so accounts placed elsewhere
    // are not offered for sales. The cost of sales list above takes the whole of ACMASTER.
    UseAccountsConnection(cdsSalesAccounts, QStringLiteral(
        "select A.AC_CODE, A.AC_NAME from ACMASTER A join ACLEVEL3 L on L.L3_CODE = A.PARENT_CODE order by A.AC_NAME"));
    // These four lists serve as lookup sources and are not edited on this screen, hence read only.
    for (ClientDataSet* list : {&cdsPorts, &cdsJobCategories, &cdsCosAccounts, &cdsSalesAccounts}) {
        list->SetReadOnly(true);
        list->Open();
    }
    // The rates hang on the current charge, so they are closed while the charges are read again
    // and opened once the fresh rows are there.
    dm.cdsCustRate.Close();
    ReopenDataSet(dm.cdsCharge);
    dm.cdsCustRate.Open();
    dm.OpenCustomerL();
    dm.OpenCreditorL();
    TdmAccounts::OpenWhenClosed(dm.cdsUOML);

    QStringList groups;
    QSqlQuery groupRows = platform::db::execute(dm.cdsCharge.Connection(),
        QStringLiteral("select distinct GROUPNAME from S_CHARGE where trim(GROUPNAME) <> '' order by 1"));
    while (groupRows.next())
        groups << groupRows.value(0).toString().trimmed();
    // The set-up value works as a switch and is not shown itself. Empty, it gives "Job Category";
    // filled, the caption comes from the description of form 108 in MODULES, and if that is blank
    // too the panel below falls back to "Job Category".
    const QString categoryCaption = setupText("JOB_CATEGORY_CAPTION").isEmpty()
        ? QStringLiteral("Job Category")
        : platform::db::selectValue(dm.cdsCharge.Connection(),
              QStringLiteral("select first 1 FORMDESCRIPTION from MODULES where PKGCODE = 'SP' and FORMNO = 108")).toString().trimmed();
    pnlCharge = new ui::FieldPanel(&dm.cdsCharge, {
        {.field = "CHARGENAME", .caption = "Charge Name", .charCase = ui::CharCase::Upper},
        {.field = "CHARGENAME2", .caption = "Description", .charCase = ui::CharCase::Upper},
        {.field = "CODE", .caption = "Code", .charCase = ui::CharCase::Upper},
        {.field = "GROUPNAME", .caption = "Group"},
        {.field = "SORT_ORDER", .caption = "Sort Order", .kind = ui::EditorKind::Number},
        {.field = "UOM_CODE", .caption = "Unit", .kind = ui::EditorKind::Lookup, .lookup = &dm.cdsUOML,
         .lookupKeyField = "UOM_CODE", .lookupListFields = "UOM_CODE;UOM_NAME"},
        {.field = "JOB_CATKEY", .caption = categoryCaption.isEmpty() ? QStringLiteral("Job Category") : categoryCaption,
         .kind = ui::EditorKind::Lookup, .lookup = &cdsJobCategories, .lookupKeyField = "JOB_CATKEY",
         .lookupListFields = "JOB_CATDESCRIPTION"},
        {.field = "BUYAMOUNT", .caption = "Buying Price", .kind = ui::EditorKind::Number},
        {.field = "SELLAMOUNT", .caption = "Selling Price", .kind = ui::EditorKind::Number},
        {.field = "TAX_CODE", .caption = "Tax Code"},
        {.field = "SALES_ACCODE", .caption = "Sales Account", .kind = ui::EditorKind::Lookup, .lookup = &cdsSalesAccounts,
         .lookupKeyField = "AC_CODE", .lookupListFields = "AC_NAME;AC_CODE"},
        {.field = "COS_ACCODE", .caption = "Cost of Sales Account", .kind = ui::EditorKind::Lookup, .lookup = &cdsCosAccounts,
         .lookupKeyField = "AC_CODE", .lookupListFields = "AC_NAME;AC_CODE"},
        {.field = "NARRATION", .caption = "Narration"},
        {.field = "AUTOLOAD", .caption = "Load this charge automatically on new job or house b/l or awb.",
         .kind = ui::EditorKind::Check},
        {.field = "ISACTIVE", .caption = "Active", .kind = ui::EditorKind::Check, .checkedValue = 1, .uncheckedValue = 0},
    }, pnlBody);
    // The group is free text; the groups in use are offered as it is typed.
    if (auto* group = qobject_cast<QLineEdit*>(pnlCharge->editor(QStringLiteral("GROUPNAME"))))
        group->setCompleter(new QCompleter(groups, group));
    // The fixed captions used here are provisional: JobTypeCaptions, called further down, replaces
    // them or hides the row.
    std::vector<ui::FieldEditor> tags;
    for (const Family& family : families())
        tags.push_back({.field = QLatin1String(family.tag), .caption = QLatin1String(family.caption), .kind = ui::EditorKind::Check});
    pnlFamilies = new ui::FieldPanel(&dm.cdsCharge, tags, pnlBody);
    auto* top = new QHBoxLayout;
    top->addWidget(pnlCharge, 2);
    top->addWidget(pnlFamilies, 1);
    bodyLayout->addLayout(top);

    cxGrid1 = new ui::DataGrid(pnlBody);
    cxGrid1->setDataSet(&dm.cdsCharge);
    std::vector<ui::GridColumn> columns = {{.field = "CHARGENAME", .readOnly = true}, {.field = "CODE", .caption = "Code", .readOnly = true},
                                           {.field = "BUYAMOUNT", .caption = "Buying Price", .readOnly = true},
                                           {.field = "SELLAMOUNT", .caption = "Selling Price", .readOnly = true}};
    // The heading is the first two letters of the tag field, so "SITAG" becomes "SI" and nine
    // narrow columns fit beside the prices.
    for (const Family& family : families())
        columns.push_back({.field = QLatin1String(family.tag), .caption = QLatin1String(family.tag).left(2), .readOnly = true});
    cxGrid1->setColumns(std::move(columns));
    bodyLayout->addWidget(cxGrid1, 1);

    auto* rateButtons = new QHBoxLayout;
    btnAddCustRate = new QPushButton(QStringLiteral("Add"), pnlBody);
    btnDeleteCustRate = new QPushButton(QStringLiteral("Delete"), pnlBody);
    btnPrint = new QPushButton(QStringLiteral("Print"), pnlBody);
    rateButtons->addWidget(btnAddCustRate);
    rateButtons->addWidget(btnDeleteCustRate);
    rateButtons->addStretch(1);
    rateButtons->addWidget(btnPrint);
    bodyLayout->addLayout(rateButtons);
    grdCustRate = new ui::DataGrid(pnlBody);
    grdCustRate->setDataSet(&dm.cdsCustRate);
    // Origin and destination share cdsPorts: the rate stores PORTKEY and shows PORTCODE, so
    // choosing "--" stores 0. Supplier and customer are matched on text anywhere in the account
    // name, not just at its start.
    grdCustRate->setColumns({
        {.field = "ORIGIN_PORTKEY", .caption = "Origin Port", .editor = ui::ColumnEditor::Lookup, .lookup = &cdsPorts,
         .lookupKeyField = "PORTKEY", .lookupListField = "PORTCODE"},
        {.field = "DEST_PORTKEY", .caption = "Destination Port", .editor = ui::ColumnEditor::Lookup, .lookup = &cdsPorts,
         .lookupKeyField = "PORTKEY", .lookupListField = "PORTCODE"},
        {.field = "COMMKEY", .caption = "Commodity", .editor = ui::ColumnEditor::Lookup, .lookup = &lkp.cdsCommodity,
         .lookupKeyField = "COMMKEY", .lookupListField = "COMMDESC"},
        {.field = "SAC_CODE", .caption = "Supplier", .editor = ui::ColumnEditor::Lookup, .lookup = &dm.cdsCreditorL,
         .lookupKeyField = "AC_CODE", .lookupListField = "AC_NAME", .lookupMatch = ui::LookupMatch::Contains},
        {.field = "BUYAMOUNT", .caption = "Buying Price"},
        {.field = "AC_CODE", .caption = "Customer", .editor = ui::ColumnEditor::Lookup, .lookup = &dm.cdsCustomerL,
         .lookupKeyField = "AC_CODE", .lookupListField = "AC_NAME", .lookupMatch = ui::LookupMatch::Contains},
        {.field = "SELLAMOUNT", .caption = "Selling Price"},
    });
    grdCustRate->setEnterMovesAsTab(true);
    bodyLayout->addWidget(grdCustRate, 1);

    // Tax codes only where the base currency carries tax; sales accounts only where charges post
    // their own sales.
    const bool taxEnabled = platform::db::selectValue(dm.cdsCharge.Connection(),
        QStringLiteral("select TAX_ENABLED from CURRENCY where CURRENCY_CODE = ?"), {dmAccounts().AC_BaseCurrency()})
        .toString().trimmed() == QLatin1String("Y");
    // Anything other than exactly "Y" hides the row, an empty flag included. The sales account row
    // below follows the same rule.
    showRow(pnlCharge, QStringLiteral("TAX_CODE"), taxEnabled);
    showRow(pnlCharge, QStringLiteral("SALES_ACCODE"), setupText("CHARGES_SALES_LINK") == QLatin1String("Y"));
    // Both calls rely on the work above: the formats are set on fields of the opened datasets, and
    // the captions need pnlFamilies and cxGrid1 to exist.
    SetChargeFormats();
    JobTypeCaptions();

    // The charge is the record that the base form's buttons work on. The rates are watched as
    // well, because editing a rate alone must also switch the buttons and lock the charge list.
    setEntrySource(&dm.cdsCharge);
    watchStateOf(&dm.cdsCustRate);
    bindClick(btnNew, [this] { btnNewClick(); });
    bindClick(btnSave, [this] { btnSaveClick(); });
    bindClick(btnAddCustRate, [this] { btnAddCustRateClick(); });
    bindClick(btnDeleteCustRate, [this] { btnDeleteCustRateClick(); });
    bindClick(btnPrint, [this] { btnPrintClick(); });
    bindStateChange([this] { dsEntryStateChange(); });
    btnFind->setVisible(false);
    // Called once directly, so that buttons and grids match the present state without waiting for
    // a first change.
    dsEntryStateChange();
    FormCreate();
}

// Both datasets belong to the shipping module and not to the form, so they are closed by hand, the
// rates before the charges they hang on.
TS_ChargeForm::~TS_ChargeForm()
{
    TdmShipping& dm = dmShipping();
    dm.cdsCustRate.Close();
    dm.cdsCharge.Close();
}

// Gives the prices of charges and rates the decimals of the base currency: 3 decimals pick
// formats[2], "0.000". A count outside 1 to 4, such as 0, sets an empty format, which also keeps
// the index inside the list.
void TS_ChargeForm::SetChargeFormats()
{
    static const QStringList formats = {QStringLiteral("0.0"), QStringLiteral("0.00"), QStringLiteral("0.000"),
                                        QStringLiteral("0.0000")};
    const int decimals = dmAccounts().AC_BaseCurrencyDecimals();
    const QString format = decimals >= 1 && decimals <= 4 ? formats[decimals - 1] : QString();
    TdmShipping& dm = dmShipping();
    for (ClientDataSet* set : {&dm.cdsCharge, &dm.cdsCustRate})
        for (const char* field : {"BUYAMOUNT", "SELLAMOUNT"})
            set->FieldByName(QLatin1String(field)).SetDisplayFormat(format);
}

// Settles caption and visibility of each family, in the panel and the grid together. Families with
// job type codes take the descriptions found for them and are hidden when there are none. The two
// liner families share one test and so appear or vanish together, marine depends on MA, and Land
// stays shown under its fixed caption.
void TS_ChargeForm::JobTypeCaptions()
{
    TdmShipping& dm = dmShipping();
    const bool liner = dm.HasJobType({QStringLiteral("LI"), QStringLiteral("LE")});
    const bool marine = dm.HasJobType({QStringLiteral("MA")});
    for (const Family& family : families()) {
        const QString tag = QLatin1String(family.tag);
        QString caption = QLatin1String(family.caption);
        bool shown = true;
        if (!family.jobTypes.isEmpty()) {
            caption = dm.JobTypeDescriptions(family.jobTypes);
            shown = !caption.isEmpty();
        } else if (tag == QLatin1String("LITAG") || tag == QLatin1String("LETAG")) {
            shown = liner;
        } else if (tag == QLatin1String("MATAG")) {
            shown = marine;
        }
        // The caption goes to the panel row alone; the grid column keeps its two-letter heading
        // and follows the visibility.
        showRow(pnlFamilies, tag, shown, caption);
        cxGrid1->setFieldVisible(tag, shown);
    }
}

// Asks the layout about the row and not the widget about itself, since a widget also reports
// itself invisible while its window is not on screen.
bool TS_ChargeForm::FamilyShown(const QString& tagField) const
{
    auto* form = qobject_cast<QFormLayout*>(pnlFamilies->layout());
    QWidget* editor = pnlFamilies->editor(tagField);
    return form && editor && form->isRowVisible(editor);
}

void TS_ChargeForm::btnNewClick()
{
    TBaseMasterForm::btnNewClick();
    if (QWidget* name = pnlCharge->editor(QStringLiteral("CHARGENAME")))
        name->setFocus();
}

void TS_ChargeForm::btnSaveClick()
{
    // Text still held in an open editor has to reach the datasets before SaveCharge, or the last
    // value typed would be left out.
    ui::flushEditors(this);
    TdmShipping& dm = dmShipping();
    try {
        dm.SaveCharge();
    } catch (const std::exception&) {
        // The refused charge stays on screen with its rates, to be corrected or undone.
        if (!dm.cdsCharge.IsEmpty())
            dm.cdsCharge.Edit();
        // Thrown on so that the caller learns of the failure; focus moves to New only after a save
        // that went through.
        throw;
    }
    btnNew->setFocus();
}

void TS_ChargeForm::btnPrintClick()
{
    PreviewGrid(*cxGrid1, QStringLiteral("Shipping Charges Preview"), QStringLiteral("Shipping Charges List"), false, true);
}

void TS_ChargeForm::dsEntryStateChange()
{
    TBaseMasterForm::dsEntryStateChange();
    TdmShipping& dm = dmShipping();
    const auto editing = [](const ClientDataSet& set) {
        return set.State() == platform::db::DataSetState::Edit || set.State() == platform::db::DataSetState::Insert;
    };
    // A rate being edited counts as editing the charge. The list is disabled meanwhile, so the
    // user cannot move to another charge in it while rates are open.
    const bool chargeEditing = editing(dm.cdsCharge) || editing(dm.cdsCustRate);
    btnAddCustRate->setEnabled(chargeEditing);
    btnDeleteCustRate->setEnabled(chargeEditing);
    grdCustRate->setEditingAllowed(chargeEditing);
    cxGrid1->setEnabled(!chargeEditing);
}

// Adds a rate to the current charge. A charge already in editing goes straight to Append; a new
// one is posted first, and if that post throws, no rate is added.
void TS_ChargeForm::btnAddCustRateClick()
{
    TdmShipping& dm = dmShipping();
    // The rates follow a charge that has its key; the charge stays in editing.
    if (dm.cdsCharge.State() == platform::db::DataSetState::Insert) {
        dm.cdsCharge.Post();
        dm.cdsCharge.Edit();
    }
    dm.cdsCustRate.Append();
    grdCustRate->focusField(QStringLiteral("ORIGIN_PORTKEY"));
}

void TS_ChargeForm::btnDeleteCustRateClick()
{
    TdmShipping& dm = dmShipping();
    // The state test covers a first rate that is still being inserted, when the dataset may yet
    // count as empty. With no rate at all the click does nothing.
    if (!dm.cdsCustRate.IsEmpty() || dm.cdsCustRate.State() == platform::db::DataSetState::Insert)
        dm.cdsCustRate.Delete();
}
