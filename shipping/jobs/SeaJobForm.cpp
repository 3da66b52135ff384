/*
 * Runs the job screen that the sea, air and miscellaneous families share: a header record, its
 * houses, and under a house the charges and, where the family has them, containers. The
 * constructor binds the family's data sets and builds the pages from a Layout, so the families
 * differ mostly in data and little in code. Showing the form, stepping, searching and saving all
 * lead to LoadJob, which opens the sets for one job and then refreshes the invoice list, the
 * status label and the buttons. Handlers write to the shared data sets, and the bound editors show
 * the result.
 */
#include "shipping/jobs/SeaJobForm.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/base/SearchEx.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/FormHost.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/UserRights.h"
#include "integrations/services/IntegrationServices.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ScreenFit.h"
#include "platform/ui/TagRule.h"
#include "shipping/core/JobRuleFields.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/jobs/JobLoading.h"
#include "shipping/jobs/S_Delivery.h"
#include "shipping/jobs/S_JobExt.h"
#include "shipping/jobs/SeaJobParts.h"
#include "shipping/masters/S_CustomerNew.h"
#include "shipping/masters/nSearch.h"

#include <QAbstractButton>
#include <algorithm>
#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

using namespace sea_job;

// The order of the steps matters. The sources are bound first because the builders read them, the
// master page comes before the house panel because it moves houseLayout_, and focus rules and
// click bindings come last because they need the finished buttons.
TS_SeaJobForm::TS_SeaJobForm(JobFamily family, const Layout& layout, QWidget* parent)
    : TS_TranBaseForm(parent), family_(family), layout_(layout)
{
    TdmShipping& dm = dmShipping();
    bindSources(dm.SetsOf(family), layout.rateField);
    Panel3->layout()->setContentsMargins(0, 0, 0, 0);
    EntrySheet->layout()->setContentsMargins(kPanelMargins);
    headerStrip->layout()->setContentsMargins(kPanelMargins);
    Panel3->layout()->addWidget(fieldColumns(ActiveSource(), layout.header, 3, Panel3));
    // Without a master page the house goes straight into Panel4. buildMasterPage points this at a
    // tab of its own instead, and the two builders after it add to whichever layout is set here.
    houseLayout_ = panel4Layout;
    if (!layout.master.empty())
        buildMasterPage(layout);
    buildHousePanel(layout);
    buildPages(layout);
    // A tall page (the charges with their invoices) scrolls in its tab: the screen stays within
    // a laptop's display.
    for (QTabWidget* pages : {jobPageControl, blPageControl})
        if (pages)
            ui::letPagesScroll(pages);
    // The house's booking party hands the focus to the shipper's search, the notes to a new house.
    pnlHouse->setFocusAfter(QStringLiteral("INVOICE_TO"), btnShipper);
    // The notes editor is there only if the layout includes FREIGHT_DESC. Tab has to leave the
    // memo instead of typing a tab character, or the jump to the Add button would not happen from
    // the keyboard.
    if (auto* notes = editorAs<QPlainTextEdit>(QStringLiteral("FREIGHT_DESC"))) {
        notes->setTabChangesFocus(true);
        focusAfter(QStringLiteral("FREIGHT_DESC"), btnAdd);
    }

    Attachments1 = OptionsPopup->addAction(QStringLiteral("Attachments"));
    bindAction(Attachments1, [this] { btnDocumentsClick(); });
    // MobileDelivery1 gets its action only for layouts with this flag, so FormShow tests the
    // pointer before it decides on visibility.
    if (layout.mobileDelivery) {
        OptionsPopup->addSeparator();
        MobileDelivery1 = OptionsPopup->addAction(QStringLiteral("Delivery"));
        bindAction(MobileDelivery1, [this] { MobileDelivery1Click(); });
    }
    bindClick(btnFirst, [this] { stepTo(JobStep::First); });
    bindClick(btnPrior, [this] { stepTo(JobStep::Prior); });
    bindClick(btnNext, [this] { stepTo(JobStep::Next); });
    bindClick(btnLast, [this] { stepTo(JobStep::Last); });
    bindClick(btnSearch, [this] { btnSearchClick(); });
    bindClick(btnMilestone, [this] { btnMilestoneClick(); });
    bindClick(btnDocuments, [this] { btnDocumentsClick(); });

    // The invoices are those of one house, found by job number and house key, both parameters to
    // be filled before the query is opened. The inner join leaves out an invoice whose tran_code
    // has no row in tranctrl.
    UseAccountsConnection(cdsInvoices, QStringLiteral("select a.tran_code, b.tran_abbrev, a.inv_key, a.voucher_no, a.voucher_date, "
                                                      "a.curr_code, a.exch_rate, a.total_amount from s_invhdr a "
                                                      "inner join tranctrl b on b.tran_code = a.tran_code "
                                                      "where a.job_no = :job_no and a.house_key = :house_key "
                                                      "order by a.voucher_no"));
    cdsInvoices.SetReadOnly(true);
    grdInvoices->setDataSet(&cdsInvoices);
    grdInvoices->setColumns({{.field = "TRAN_ABBREV", .caption = "Type"},
                             {.field = "VOUCHER_NO", .caption = "No"},
                             {.field = "VOUCHER_DATE", .caption = "Date"},
                             {.field = "CURR_CODE", .caption = "Currency"},
                             {.field = "EXCH_RATE", .caption = "Rate"},
                             {.field = "TOTAL_AMOUNT", .caption = "Amount"}});
    // The label is no bound editor, so it has to be set by hand each time another house becomes
    // current.
    connect(DetSource(), &ClientDataSet::currentChanged, this, [this] {
        lblAlphaCode->setText(text(DetSource(), "ALPHA_CODE"));
    });
}

// Searches the panels in the order they were registered and returns the first match, or null. The
// header and the house can both have a field such as SHIPPER; passing the data set picks the
// editor linked to that set, while a null data set accepts the first editor of that name.
QWidget* TS_SeaJobForm::editorOf(const QString& field, const ClientDataSet* dataSet) const
{
    for (const ui::FieldPanel* panel : panels_)
        if (QWidget* editor = panel->editor(field)) {
            // An editor that is not data-aware has no link to compare, so it matches only when no
            // data set was asked for.
            auto* aware = dynamic_cast<ui::DataAware*>(editor);
            if (!dataSet || (aware && aware->link().dataSet() == dataSet))
                return editor;
        }
    return nullptr;
}

// Unlike editorOf this does not stop at the first match: each panel that has the field gets the
// rule. A field that no panel has is passed over silently.
void TS_SeaJobForm::focusAfter(const QString& field, QWidget* target)
{
    for (ui::FieldPanel* panel : panels_)
        if (panel->editor(field))
            panel->setFocusAfter(field, target);
}

// Builds the outer tabs: the header's own page and a page that will hold the house. It must run
// before buildHousePanel and buildPages, since it replaces houseLayout_, which they fill.
void TS_SeaJobForm::buildMasterPage(const Layout& layout)
{
    jobPageControl = new QTabWidget(Panel4);
    jobPageControl->setObjectName(QStringLiteral("jobPageControl"));
    panel4Layout->addWidget(jobPageControl, 1);

    auto* master = new QWidget;
    auto* masterLayout = new QVBoxLayout(master);
    btnMasterShipper = smallButton(QStringLiteral("Shipper"), "btnMasterShipper", master);
    btnMasterConsignee = smallButton(QStringLiteral("Consignee"), "btnMasterConsignee", master);
    btnMasterNotify = smallButton(QStringLiteral("Notify"), "btnMasterNotify", master);
    QHBoxLayout* parties = buttonRow({btnMasterShipper, btnMasterConsignee, btnMasterNotify});
    if (layout.masterBookingSearch) {
        btnMasterInvoiceTo = smallButton(QStringLiteral("..."), "btnInvoiceTo1", master);
        btnMasterInvoiceTo->setToolTip(QStringLiteral("Booking Party"));
        // The button goes in before the row's last item, not at the very end. With four items in
        // the row, the index is 3.
        parties->insertWidget(parties->count() - 1, btnMasterInvoiceTo);
        bindClick(btnMasterInvoiceTo, [this] { SearchCustomer(*ActiveSource()); });
    }
    masterLayout->addLayout(parties);
    masterLayout->addWidget(sectionsWidget(ActiveSource(), layout.master, master));
    masterLayout->addStretch(1);
    auto* scroll = new QScrollArea;
    // Without this the page would keep its own size hint instead of widening with the scroll area.
    scroll->setWidgetResizable(true);
    scroll->setWidget(master);
    jobPageControl->addTab(scroll, layout.masterCaption);
    // These three write to the header record. The buttons of the same captions on the B/L page
    // call the same method with the house set, so the target argument is what keeps the two apart.
    bindClick(btnMasterShipper, [this] { PickParty(*ActiveSource(), "SHIPPER", "SHIPPER_KEY", "SHIPPERNAME"); });
    bindClick(btnMasterConsignee, [this] { PickParty(*ActiveSource(), "CONSIGNEE", "CONS_KEY", "CONSIGNEENAME"); });
    bindClick(btnMasterNotify, [this] { PickParty(*ActiveSource(), "NOTIFY", "NOTIFY_KEY", "NOTIFYNAME"); });

    auto* house = new QWidget;
    houseLayout_ = new QVBoxLayout(house);
    houseLayout_->setContentsMargins(0, 0, 0, 0);
    jobPageControl->addTab(house, layout.houseCaption);
}

// The search goes down through all levels below Panel4, so the house's inner tabs are reset
// together with the outer ones.
void TS_SeaJobForm::showFirstPages()
{
    for (QTabWidget* pages : Panel4->findChildren<QTabWidget*>())
        pages->setCurrentIndex(0);
}

// Builds the strip that stays above the house's tabs: the house number, the booking party, any
// further fields of the layout, and the buttons to add, delete and step. Its parent is taken from
// houseLayout_, which is either Panel4 or the house tab.
void TS_SeaJobForm::buildHousePanel(const Layout& layout)
{
    TdmShipping& dm = dmShipping();
    Panel5 = new QWidget(houseLayout_->parentWidget());
    auto* row = new QHBoxLayout(Panel5);
    row->setContentsMargins(0, 0, 0, 0);
    // The first two editors are the same for all families except for the field and caption of the
    // house number. The customer list is opened when the user drops it down, not when the form is
    // built. The lambda's reference binds to the data module itself, so it stays valid after this
    // method returns.
    std::vector<ui::FieldEditor> fields = {
        {.field = layout.houseNoField, .caption = layout.houseNoCaption, .objectName = "HouseBlEdit",
         .charCase = ui::CharCase::Upper},
        {.field = "INVOICE_TO", .caption = "Booking Party", .kind = ui::EditorKind::Lookup,
         .objectName = "cxDBLookupComboBox7", .lookup = &dm.cdsCustomerL, .lookupKeyField = "AC_CODE",
         .lookupListFields = "AC_NAME;AC_CODE", .beforeDropDown = [&dm] { dm.OpenCustomerL(); }}};
    fields.insert(fields.end(), layout.house.begin(), layout.house.end());
    pnlHouse = new ui::FieldPanel(DetSource(), fields, Panel5);
    pnlHouse->layout()->setContentsMargins(kPanelMargins);
    // editorOf and focusAfter look only through panels_, so a panel that is not added here cannot
    // be found by field name.
    panels_.push_back(pnlHouse);
    lblAlphaCode = new QLabel(Panel5);
    btnInvoiceTo = smallButton(QStringLiteral("..."), "btnInvoiceTo", Panel5);
    btnAdd = smallButton(QStringLiteral("Add"), "btnAdd", Panel5);
    btnDel = smallButton(QStringLiteral("Delete"), "btnDel", Panel5);
    houseNavigator = new ui::DbNavigator(Panel5);
    houseNavigator->setDataSet(DetSource());
    ui::setTag(houseNavigator, 1);
    row->addWidget(pnlHouse, 1);
    row->addWidget(lblAlphaCode);
    row->addWidget(btnInvoiceTo);
    row->addWidget(btnAdd);
    row->addWidget(btnDel);
    row->addWidget(houseNavigator);
    houseLayout_->addWidget(Panel5);
    bindClick(btnInvoiceTo, [this] { SearchCustomer(*DetSource()); });
    bindClick(btnAdd, [this] { btnAddClick(); });
    bindClick(btnDel, [this] { btnDelClick(); });
    // Another house means other invoices. While the house set is being edited the refresh is
    // skipped, which is why btnAddClick asks for it itself after it appends.
    connect(DetSource(), &ClientDataSet::currentChanged, this, [this] {
        if (!editingSet(DetSource()))
            ui::Guarded([this] { RefreshInvoiceList(); });
    });
}

// Fills the tabs below the house strip: the B/L page first, then the additional page where the
// family has one, then charges and print options. The totals are looked up only after the details
// panel exists, because editorOf can find nothing before that.
void TS_SeaJobForm::buildPages(const Layout& layout)
{
    blPageControl = new QTabWidget(houseLayout_->parentWidget());
    houseLayout_->addWidget(blPageControl, 1);

    auto* bl = new QWidget;
    auto* blLayout = new QVBoxLayout(bl);
    blLayout->setContentsMargins(kPanelMargins);
    btnShipper = smallButton(QStringLiteral("Shipper"), "btnShipper", bl);
    btnConsignee = smallButton(QStringLiteral("Consignee"), "btnConsignee", bl);
    btnNotify = smallButton(QStringLiteral("Notify"), "btnNotify", bl);
    blLayout->addLayout(buttonRow({btnShipper, btnConsignee, btnNotify}));
    pnlBLDetails = detailsWidget(DetSource(), layout.blDetails, bl);
    blLayout->addWidget(pnlBLDetails);
    if (!layout.houseDetails.empty())
        blLayout->addWidget(sectionsWidget(DetSource(), layout.houseDetails, bl));
    blLayout->addStretch(1);
    auto* blScroll = new QScrollArea;
    blScroll->setWidgetResizable(true);
    blScroll->setWidget(bl);
    blPageControl->addTab(blScroll, layout.detailsCaption);
    bindClick(btnShipper, [this] { PickParty(*DetSource(), "SHIPPER", "SHIPPER_KEY", "SHIPPERNAME"); });
    bindClick(btnConsignee, [this] { PickParty(*DetSource(), "CONSIGNEE", "CONS_KEY", "CONSIGNEENAME"); });
    bindClick(btnNotify, [this] { PickParty(*DetSource(), "NOTIFY", "NOTIFY_KEY", "NOTIFYNAME"); });
    // With quantity lines the totals are the house's own sums of them: shown, never typed.
    const bool quantityLines = editorOf(QStringLiteral("MNO_OF_PACKAGES"), DetSource()) != nullptr;
    // The data set is passed so that a header editor with the same field name is never the one
    // locked. The cast gives null when the layout lacks the total, and that total is skipped.
    for (const char* total : {"NO_PACKAGES", "GROSS_WT", "MEASUREMENT"})
        if (auto* editor = dynamic_cast<ui::DataAware*>(editorOf(QLatin1String(total), DetSource())); editor && quantityLines) {
            ui::setTag(editorOf(QLatin1String(total), DetSource()), 1);
            editor->setEditorReadOnly(true);
        }
    // Quantity lines hold numbers; the units' memo is free text.
    for (const char* lines : {"MNO_OF_PACKAGES", "MGROSS_WT", "MMEASUREMENT"})
        ui::acceptOnlyCharacters(editorOf(QLatin1String(lines)), QStringLiteral("0123456789."));
    // Each keystroke in one of the three memos recalculates all the totals. The signal also fires
    // when a house is loaded, and the edit-state test below keeps that from writing to a record
    // nobody is changing.
    for (const char* lines : {"MNO_OF_PACKAGES", "MGROSS_WT", "MMEASUREMENT"})
        if (auto* memo = editorAs<QPlainTextEdit>(QLatin1String(lines)))
            connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] {
                // Writing the totals reloads the memos; that is no new typing.
                if (summing_ || memo->isReadOnly() || !editingSet(DetSource()))
                    return;
                // The flag stays up during both steps, flushing and summing, so that memo changes
                // they cause return at once instead of starting another round. Flushing comes
                // first because QuantityLinesChanged reads the fields of the record, not the text
                // in the memos.
                summing_ = true;
                ui::Guarded([this] { ui::flushEditors(pnlBLDetails); QuantityLinesChanged(); });
                summing_ = false;
            });

    // Miscellaneous jobs keep everything of the house on the first page; air jobs have the
    // further house fields without containers.
    if (SubDet2Source() || !layout.additional.empty()) {
        auto* additional = new QWidget;
        auto* addLayout = new QVBoxLayout(additional);
        pnlAdditional = fieldColumns(DetSource(), layout.additional, 2, additional);
        addLayout->addWidget(pnlAdditional);
        auto* containers = new QGroupBox(QStringLiteral("Containers"), additional);
        containers->setVisible(SubDet2Source() != nullptr);  // air jobs have none
        auto* contLayout = new QVBoxLayout(containers);
        btnContainerAdd = smallButton(QStringLiteral("Add"), "btnContainerAdd", containers);
        btnContainerDel = smallButton(QStringLiteral("Delete"), "btnContainerDel", containers);
        contLayout->addLayout(buttonRow({btnContainerAdd, btnContainerDel}));
        grdContainers = new ui::DataGrid(containers);
        // For a family without containers the grid still gets its columns but no data set. It sits
        // in the hidden group box, as do the two container buttons.
        if (SubDet2Source())
            grdContainers->setDataSet(SubDet2Source());
        grdContainers->setColumns(
            {{.field = "CONT_NO", .caption = "Container#", .charCase = ui::CharCase::Upper},
             {.field = "SEAL_NO", .caption = "Seal#"},
             {.field = "CONT_SIZE", .caption = "Size", .editor = ui::ColumnEditor::List,
              .items = {"20' x 8'6'' STD", "20' x 8'6'' HD", "40' x 8'6'' STD", "40' x 9'6'' HQ", "20' Reefer", "40' Reefer",
                        "20' Open Top", "40' Open Top", "20' Flat Rack", "40' Flat Rack"}},
             {.field = "SHIPPING_MARKS", .caption = "Marks"}});
        contLayout->addWidget(grdContainers);
        addLayout->addWidget(containers, 1);
        blPageControl->addTab(additional, QStringLiteral("Additional Information"));
        bindClick(btnContainerAdd, [this] { btnContainerAddClick(); });
        bindClick(btnContainerDel, [this] { btnContainerDelClick(); });
    }

    buildChargesPage();
    buildPrintPage();
}

// Builds the page where houses are ticked for printing. It also creates the button grid that
// addPrintButton fills, so print buttons can be added only after this has run.
void TS_SeaJobForm::buildPrintPage()
{
    printPage = new QWidget;
    auto* layout = new QHBoxLayout(printPage);
    grdPrintHouses = new ui::DataGrid(printPage);
    ui::setTag(grdPrintHouses, 1);
    grdPrintHouses->setDataSet(DetSource());
    // The parties by their customer names; import houses show their delivery orders too.
    ClientDataSet* customers = &dmShippingLkp().qryConsigneeL;
    // The columns are all read-only, as the grid is for choosing houses and not for editing them.
    // The fields for the house number and the goods come from the layout because their names
    // differ between families.
    std::vector<ui::GridColumn> columns = {
        {.field = "ALPHA_CODE", .caption = "", .readOnly = true},
        {.field = layout_.houseNoField, .caption = "B/L #", .readOnly = true},
        {.field = "SHIPPER_KEY", .caption = "Shipper", .readOnly = true, .editor = ui::ColumnEditor::Lookup,
         .lookup = customers, .lookupKeyField = "SHIPCUSTKEY", .lookupListField = "CUSTNAME", .showListText = true},
        {.field = "CONS_KEY", .caption = "Consignee", .readOnly = true, .editor = ui::ColumnEditor::Lookup,
         .lookup = customers, .lookupKeyField = "SHIPCUSTKEY", .lookupListField = "CUSTNAME", .showListText = true},
        {.field = layout_.goodsField, .caption = "Description of Goods", .readOnly = true}};
    if (family_ == JobFamily::SeaImport) {
        columns.push_back({.field = "DO_NO", .caption = "DO #", .readOnly = true});
        columns.push_back({.field = "DO_DATE", .caption = "DO Date", .readOnly = true});
    }
    // The serial number is kept out of sight, but it is what identifies a ticked house to the
    // print handlers.
    columns.push_back({.field = "SLNO", .visible = false});
    grdPrintHouses->setColumns(columns);
    grdPrintHouses->setCheckBoxSelection(true);
    layout->addWidget(grdPrintHouses, 2);
    auto* buttons = new QWidget(printPage);
    printButtons = new QGridLayout(buttons);
    layout->addWidget(buttons, 1);
    btnSelectAll = smallButton(QStringLiteral("Select All"), "btnSelectAll", buttons);
    btnClearAll = smallButton(QStringLiteral("Clear All"), "btnClearAll", buttons);
    for (QPushButton* button : {btnSelectAll, btnClearAll})
        ui::setTag(button, 1);
    // Row 10 keeps this pair below print buttons placed in rows 0 to 9. Grid rows with nothing in
    // them take up no height, so a family with two rows of buttons shows no gap.
    printButtons->addWidget(btnSelectAll, 10, 0);
    printButtons->addWidget(btnClearAll, 10, 1);
    connect(btnSelectAll, &QPushButton::clicked, this, [this] { grdPrintHouses->setAllChecked(true); });
    connect(btnClearAll, &QPushButton::clicked, this, [this] { grdPrintHouses->setAllChecked(false); });
    (jobPageControl ? jobPageControl : blPageControl)->addTab(printPage, QStringLiteral("Print Options"));
}

// Each button made here also goes into printButtonList, through which ActiveSourceStateChange
// disables printing during an edit. An empty handler leaves the click unbound, for a button that
// opens a menu instead.
QPushButton* TS_SeaJobForm::addPrintButton(const QString& caption, const char* name, int row, int column,
                                           std::function<void()> handler)
{
    QPushButton* button = smallButton(caption, name, printButtons->parentWidget());
    ui::setTag(button, 1);
    printButtons->addWidget(button, row, column);
    if (handler)
        bindClick(button, std::move(handler));
    printButtonList.push_back(button);
    return button;
}

// One report button offers three addressees. The handler receives the code of the chosen entry, so
// picking "Addressed to Notify" calls it with N.
QPushButton* TS_SeaJobForm::addAddresseeButton(const QString& caption, const char* name, int row, int column,
                                               std::function<void(const QString&)> handler)
{
    // No handler is passed on, since pressing the button has to open the menu and only a menu
    // entry may start the report.
    QPushButton* button = addPrintButton(caption, name, row, column, {});
    auto* menu = new QMenu(button);
    const std::pair<const char*, const char*> items[] = {
        {"Addressed to Consignee", "C"}, {"Addressed to Notify", "N"}, {"Addressed to Third Party", "T"}};
    for (const auto& [itemCaption, code] : items) {
        QAction* action = menu->addAction(QLatin1String(itemCaption));
        action->setData(QLatin1String(code));
        // The handler and the code are captured by value, because both parameters and loop
        // variables are gone by the time the user picks an entry.
        bindAction(action, [handler, addrTo = QString::fromLatin1(code)] { handler(addrTo); });
    }
    button->setMenu(menu);
    return button;
}

// Returns the SLNO of each ticked house, not its row in the grid: if rows 0 and 2 hold the houses
// 1 and 4, the result is 1 and 4. A closed set gives an empty list.
QList<int> TS_SeaJobForm::SelectedHouses() const
{
    QList<int> houses;
    ClientDataSet& set = *DetSource();
    if (!set.Active())
        return houses;
    const platform::db::Field& slNo = set.FieldByName(QStringLiteral("SLNO"));
    for (int row : grdPrintHouses->selectedDataRows())
        houses << set.ValueAt(row, slNo).toInt();
    return houses;
}

// Whatever the caller's list held is replaced. On false the user has already been told, so a print
// handler can simply return.
bool TS_SeaJobForm::CollectHouses(QList<int>& houses) const
{
    houses = SelectedHouses();
    if (!houses.isEmpty())
        return true;
    ui::MessageDlg(QStringLiteral("No B/L's Selected"), ui::MsgType::Information, ui::MsgButton::Ok);
    return false;
}

// The setting is read from the database at each call and is not kept, so a change takes effect
// without reopening the form. Blanks around the value are ignored, but a lower-case y does not
// count.
bool TS_SeaJobForm::isTracking() const
{
    return platform::db::selectValue(AccountsConnection(),
                                     QStringLiteral("SELECT KEY_VALUE FROM KEYPAIRS WHERE KEY_NAME = ?"),
                                     {QStringLiteral("JOB_STATUS_TRACKING")})
               .toString()
               .trimmed() == QLatin1String("Y");
}

// Returns a reference so that FormShow can assign through it. The miscellaneous family leaves the
// switch by break and shares the final return, which also gives every path a value.
QString& TS_SeaJobForm::jobTypeGlobal() const
{
    switch (family_) {
    case JobFamily::SeaImport: return gvSP_SeaImpJobType;
    case JobFamily::SeaExport: return gvSP_SeaExpJobType;
    case JobFamily::AirImport: return gvSP_AirImpJobType;
    case JobFamily::AirExport: return gvSP_AirExpJobType;
    case JobFamily::Misc: break;
    }
    return gvSP_MiscJobType;
}

// Parallel to jobTypeGlobal. It is written twice in the form's life: FormShow stores the window
// title and closeEvent clears it.
QString& TS_SeaJobForm::captionGlobal() const
{
    switch (family_) {
    case JobFamily::SeaImport: return gvSP_SeaImpCaption;
    case JobFamily::SeaExport: return gvSP_SeaExpCaption;
    case JobFamily::AirImport: return gvSP_AirImpCaption;
    case JobFamily::AirExport: return gvSP_AirExpCaption;
    case JobFamily::Misc: break;
    }
    return gvSP_MiscCaption;
}

void TS_SeaJobForm::MobileDelivery1Click()
{
    const ClientDataSet& header = *ActiveSource();
    if (header.IsEmpty())
        return;
    ShowDelivery(header.FieldByName(QStringLiteral("JOB_KEY")).AsInteger(), header.FieldByName(QStringLiteral("JOB_TYPE")).AsString());
}

// Prepares everything that depends on the moment of showing, not of building: the globals, the
// lookup lists, the first job and the captions. The lists are opened before the job is loaded, so
// that the lookup editors can turn its keys into names at once.
void TS_SeaJobForm::FormShow()
{
    TS_TranBaseForm::FormShow();
    if (MobileDelivery1) {
        const ClientDataSet& setup = dmShippingLkp().cdsSetup;
        // The layout has already decided whether the menu entry exists; the setup record decides
        // whether it shows. A closed or empty setup hides it.
        MobileDelivery1->setVisible(setup.Active() && !setup.IsEmpty() &&
                                    setup.FieldByName(QStringLiteral("MOBILE_DELIVERY")).AsString().trimmed() == QLatin1String("Y"));
    }
    jobTypeGlobal() = jobType();
    captionGlobal() = windowTitle();
    TdmShippingLkp& lkp = dmShippingLkp();
    for (ClientDataSet* list : {&lkp.cdsVesselL2, &lkp.cdsPortL2, &lkp.cdsAgentL2, &lkp.cdsChargesL2, &lkp.cdsCurrencyL,
                                &lkp.cdsAirportL2, &lkp.cdsAirLineL2,
                                &lkp.cdsSalesPersonL, &lkp.cdsDeptL, &lkp.cdsJobCatL2})
        if (!list->Active())
            list->Open();
    // Below 1 the form opens on the last job of its type. Any other value is taken as a job key:
    // with 25, the number of the job with key 25 is looked up in the family's header table and
    // that job is loaded.
    if (gvFormTag < 1) {
        LoadJob(StepJobNo(family_, jobType(), QString(), JobStep::Last));
    } else {
        const QString jobNo = dmShipping().GetJobNo(gvFormTag, TdmShipping::HeaderTable(family_));
        LoadJob(jobNo);
    }
    showFirstPages();
    // The check box shows the company's name in place of the caption from the field list. The
    // editor is null where the layout has no such field.
    if (auto* nominated = editorAs<QAbstractButton>(QStringLiteral("NOMINATEDBY")))
        nominated->setText(gvCompanyName);
    // Either setting brings the button up. With tracking on, btnMilestoneClick opens a different
    // screen, and the caption set next tells the user so.
    btnMilestone->setVisible(lookupSetup("MESSTYPE") == QLatin1String("Y") || isTracking());
    if (isTracking())
        btnMilestone->setText(QStringLiteral("Job Status"));
    if (btnNew->isEnabled())
        btnNew->setFocus();
}

// The base class may refuse the close, and then the job must stay open and usable, so nothing is
// released until the event is accepted. Containers and charges are closed before the houses they
// belong to.
void TS_SeaJobForm::closeEvent(QCloseEvent* event)
{
    TS_TranBaseForm::closeEvent(event);
    if (!event->isAccepted())
        return;
    for (ClientDataSet* set : {SubDet2Source(), SubDetSource(), DetSource()})
        if (set)
            set->Close();
    captionGlobal() = QString();
}

// Shows the given job in place of the current one. Callers pass a job number, which is turned into
// a key within this family and job type.
void TS_SeaJobForm::LoadJob(const QString& jobNo)
{
    // The destructor runs on every way out, also when opening the sets throws, so the invoices,
    // the label and the buttons follow whatever the sets then hold. It works under Guarded because
    // an exception that leaves a destructor ends the program.
    struct Reenable
    {
        TS_SeaJobForm* screen;
        ~Reenable()
        {
            ui::Guarded([this] {
                screen->RefreshInvoiceList();
                screen->ShowStatusLabel();
                screen->ActiveSourceStateChange();
            });
        }
    } reenable{this};
    OpenJobSets(sources(), FindJobKey(family_, jobType(), jobNo));
    // Amounts that follow the house's currency are set with its invoice list.
    if (!layout_.houseCurrencyAmounts)
        SetAmountFormats(text(ActiveSource(), "CURR_CODE"));
}

// The current number goes along for every step, though Prior and Next are the ones that start from
// it.
void TS_SeaJobForm::stepTo(JobStep step)
{
    LoadJob(StepJobNo(family_, jobType(), text(ActiveSource(), "JOB_NO"), step));
}

// The text ends in "and " because SearchJobs appends the year condition directly, and the alias h
// passed with it must be the one the query gives the header table. The left join to the houses
// gives a row for each house, and still one for a job without any. Containers are gathered per job
// and cut at 1000 characters. Counted from zero, the filter columns are job_no, master_bl_no,
// bl_no, job_date and smancode.
void TS_SeaJobForm::btnSearchClick()
{
    SearchJobs(QStringLiteral(
                   "with conts as (select job_key, list(cont_no, ', ') as containers from s_container group by job_key) "
                   "select h.job_no, h.master_bl_no, d.bl_no, h.job_type, cast(substring(c.containers from 1 for 1000) as varchar(1000)) as containers, "
                   "h.job_date, h.smancode, h.voyage_no, h.vessel_name, m.ac_name as customer, s.salesman_name, a.agentname, "
                   "d.desc_goods, h.user_id, h.job_key from s_seahdr h left join s_seadet d on d.job_key = h.job_key "
                   "left join s_shipagent a on a.agentkey = h.agentkey left join conts c on c.job_key = h.job_key "
                   "left join acmaster m on m.ac_code = d.invoice_to left join salesman s on s.salesman_code = h.smancode "
                   "where h.job_type = :JOB_TYPE and "),
               QStringLiteral("h"), {0, 1, 2, 5, 6});
}

// Completes a family's query with the year and status conditions, lets the user pick a row, and
// loads that job. The query must end where another condition can follow, and header is the alias
// of the header table in it.
void TS_SeaJobForm::SearchJobs(QString sql, const QString& header, const QList<int>& filterColumns)
{
    // Closed jobs are left out only when the setup record is there and its value is 0. With no
    // setup record they are listed.
    const bool hideClosed = dmShipping().cdsSetup.Active() && !dmShipping().cdsSetup.IsEmpty() &&
                            dmShipping().cdsSetup.FieldByName(QStringLiteral("SHOW_CLOSEDJOB")).AsInteger() == 0;
    const int year = dmAccounts().AC_ActiveFinYrCode();
    // Whether earlier years count is read from the condition the form uses elsewhere: a "<" in its
    // text means they do. A change to that wording would change this search as well.
    const bool previous = JobYearCondition(QString()).contains(QLatin1String("<"));
    // For the year 2024 and alias h the longer form reads h.fin_yr_code = 2024, or h.fin_yr_code <
    // 2024 with h.job_status = 'O', so older jobs appear only while open. The outer brackets keep
    // the "or" from escaping the conditions before and after it. The alias is filled into the new
    // piece alone, which leaves any percent sign in the caller's query untouched.
    sql += previous ? QStringLiteral("(%1.fin_yr_code = :YEAR or (%1.fin_yr_code < :YEAR2 and %1.job_status = 'O'))").arg(header)
                    : QStringLiteral("%1.fin_yr_code = :YEAR").arg(header);
    if (hideClosed)
        sql += QStringLiteral(" and %1.job_status <> 'C'").arg(header);
    QVariantMap params{{QStringLiteral("JOB_TYPE"), jobType()}, {QStringLiteral("YEAR"), year}};
    // YEAR2 has the same value as YEAR but is supplied only when the query text mentions it.
    if (previous)
        params.insert(QStringLiteral("YEAR2"), year);
    QVariant picked;
    // A cancelled search or a row without a number leaves the present job on screen.
    if (TSearchExForm::GetCodeFromQuery(sql, QStringLiteral("job_No"), AccountsConnection(), picked, QStringLiteral("Job_No"),
                                        jobType(), QStringLiteral("1"), false, true, filterColumns, params) &&
        !picked.isNull())
        LoadJob(picked.toString());
}

void TS_SeaJobForm::btnNewClick()
{
    TS_TranBaseForm::btnNewClick();
    showFirstPages();
}

// The check comes before the base handler, so a closed job never enters the edit state. The
// exception replaces the rest of the click.
void TS_SeaJobForm::btnEditClick()
{
    if (text(ActiveSource(), "JOB_STATUS") == QLatin1String("C"))
        throw InitError(QStringLiteral("Cannot make changes in closed jobs."));
    TS_TranBaseForm::btnEditClick();
}

// Flushing comes first so that text still in the focused editor is in the record before it is
// checked. Each failed check tells the user why and returns false, which stops btnSaveClick before
// anything is written.
bool TS_SeaJobForm::CheckBeforeSave()
{
    ui::flushEditors(this);
    if (text(ActiveSource(), "DEPTCODE").isEmpty()) {
        ui::MessageDlg(QStringLiteral("Select any Department"), ui::MsgType::Information, ui::MsgButton::Ok);
        return false;
    }
    // The booking party is required only if the setup says so. The test reads the first house in
    // the view, whichever house is current, and no house at all counts as none selected.
    if (lookupSetup("BOOKINGPARTY_MANDATORY") == QLatin1String("Y")) {
        ClientDataSet& houses = *DetSource();
        QString first;
        if (houses.Active() && houses.ViewCount() > 0)
            first = houses.ValueAt(0, houses.FieldByName(QStringLiteral("INVOICE_TO"))).toString().trimmed();
        if (first.isEmpty()) {
            ui::MessageDlg(QStringLiteral("Booking Party not selected!"), ui::MsgType::Information, ui::MsgButton::Ok);
            return false;
        }
        dmAccounts().ValidateCustomer(first, 0, 0, 1);
    }
    return true;
}

// Checks, saves through the base class, then reads the job back. The order matters: the salesman
// and the current house are noted before the save, because LoadJob opens the sets anew.
bool TS_SeaJobForm::btnSaveClick()
{
    if (!CheckBeforeSave())
        return false;
    smancode = ActiveSource()->FieldByName(layout_.salesmanField).AsString().trimmed();
    // The job is read again after the save; the user stays on the house they were at.
    ClientDataSet& houses = *DetSource();
    // The house is remembered by its serial number and not by its row, since rows may come back in
    // another order. A null value means there was no house, and the search after the reload is
    // skipped.
    const QVariant house = houses.Active() && !houses.IsEmpty() ? houses.FieldByName(QStringLiteral("SLNO")).Value()
                                                                : QVariant();
    if (!TS_TranBaseForm::btnSaveClick())
        return false;  // the entry stays on screen, unsaved
    LoadJob(JobNoEx);
    if (!house.isNull() && houses.Active())
        houses.Locate(QStringLiteral("SLNO"), house);
    return true;
}

// After the base handler, changes held in the sets are dropped from the innermost level outwards,
// with the header last. The buttons are then set again to match.
void TS_SeaJobForm::btnUndoClick()
{
    TS_TranBaseForm::btnUndoClick();
    for (ClientDataSet* set : {SubDet2Source(), SubDetSource(), DetSource(), ActiveSource()})
        if (set)
            set->CancelUpdates();
    ActiveSourceStateChange();
}

// Sets the buttons from the state of the data and changes no data itself, so it can be called at
// any time; LoadJob and btnUndoClick do so directly. Printing, stepping and searching are off
// during an edit.
void TS_SeaJobForm::ActiveSourceStateChange()
{
    TS_TranBaseForm::ActiveSourceStateChange();
    const bool isEditing = editing();
    for (QPushButton* print : printButtonList)
        print->setEnabled(!isEditing);
    const ClientDataSet* header = ActiveSource();
    const bool browsing = header->State() == DataSetState::Browse;
    // A milestone needs a job that has a number and is open. A header still being inserted is
    // ruled out, as it is not yet stored for the entry to refer to.
    btnMilestone->setEnabled(header->State() != DataSetState::Insert && !text(header, "JOB_NO").isEmpty() &&
                             text(header, "JOB_STATUS") == QLatin1String("O"));
    // Invoices are made from a job at rest: the header must be browsing and must hold a record.
    btnGenerateInvoice->setEnabled(browsing && !header->IsEmpty());
    btnGenerateCashMemo->setEnabled(browsing && !header->IsEmpty());
    for (QWidget* browsingOnly : std::initializer_list<QWidget*>{btnFirst, btnPrior, btnNext, btnLast, btnSearch})
        browsingOnly->setEnabled(!isEditing);
}

void TS_SeaJobForm::btnAddClick()
{
    // From here on the house set is being edited, so the currentChanged handler leaves the invoice
    // list alone. The direct call after this keeps the previous house's invoices from staying on
    // screen.
    DetSource()->Append();
    RefreshInvoiceList();
    if (QWidget* bl = pnlHouse->editor(layout_.houseNoField))
        bl->setFocus();
}

// Deletes the current house if nothing has been posted or invoiced for it. Both checks come before
// the question, so the user is not asked to confirm something that will then be refused.
void TS_SeaJobForm::btnDelClick()
{
    ClientDataSet& houses = *DetSource();
    if (!houses.Active() || houses.IsEmpty())
        return;
    ClientDataSet& charges = *SubDetSource();
    bool posted = false;
    // An empty voucher number and "0" both mean not posted; one charge with any other value blocks
    // the delete. The values are read by row number, so the current charge is not moved.
    for (int row = 0; row < charges.ViewCount(); ++row) {
        const QString voucher = charges.ValueAt(row, charges.FieldByName(QStringLiteral("ALLOC_VOUCHER_NO"))).toString().trimmed();
        if (!voucher.isEmpty() && voucher != QLatin1String("0"))
            posted = true;
    }
    if (posted) {
        ui::MessageDlg(QStringLiteral("Cannot delete! This Job is already posted"), ui::MsgType::Information, ui::MsgButton::Ok);
        return;
    }
    // The count comes from the database and not from the list on screen, which is refreshed only
    // at certain moments. The house's SLNO is what invoices store as HOUSE_KEY.
    const int documents = platform::db::selectValue(AccountsConnection(),
                                                    QStringLiteral("SELECT COUNT(*) FROM S_INVHDR WHERE JOB_NO = ? AND HOUSE_KEY = ?"),
                                                    {text(ActiveSource(), "JOB_NO"), houses.FieldByName(QStringLiteral("SLNO")).AsInteger()})
                              .toInt();
    if (documents > 0) {
        ui::MessageDlg(QStringLiteral("Cannot delete! This Job is already invoiced"), ui::MsgType::Information,
                       ui::MsgButton::Ok);
        return;
    }
    deleteAfterAsking(houses, layout_.houseDeleteQuestion);
}

void TS_SeaJobForm::btnContainerAddClick()
{
    // The set is null for families without containers, but there the button is hidden or was never
    // made, so this cannot be reached.
    SubDet2Source()->Append();
    grdContainers->setFocus();
}

void TS_SeaJobForm::btnContainerDelClick()
{
    deleteAfterAsking(*SubDet2Source(), QStringLiteral("Are you sure you want to delete this Container?"));
}

// Lets the user pick a customer and copies the address, key and short name into the target, which
// is the header or the house depending on the button pressed. The three field names must belong to
// the same party, as they are written together.
void TS_SeaJobForm::PickParty(ClientDataSet& target, const char* memo, const char* keyField, const char* nameField)
{
    // Parties are chosen only into a job being edited, onto a record that is there.
    if (!editing() || !target.Active() || target.IsEmpty())
        return;
    QVariant key;
    // The search can also open the form for a new customer. Cancelling it, or a null key, leaves
    // the record exactly as it was.
    if (!ExecuteSearchWithNew(QStringLiteral("Customer"), key, [] { ShowCustomerNewForm(); }) || key.isNull())
        return;
    ClientDataSet& houses = target;
    // The job can be in edit through its header while this set is still browsing, so the set is
    // put into edit before its fields are written.
    editIfBrowsing(houses);
    houses.FieldByName(QLatin1String(memo)).SetValue(dmShippingLkp().GetConsigneeAddress(key.toInt()));
    houses.FieldByName(QLatin1String(keyField)).SetValue(key.toInt());
    const QString name = platform::db::selectValue(AccountsConnection(),
                                                   QStringLiteral("SELECT CUSTNAME FROM S_SHIPCUSTOMER WHERE SHIPCUSTKEY = ?"),
                                                   {key.toInt()})
                             .toString();
    // The name field gets only a short mark of who was chosen: "Blue Ocean Traders" becomes "Blue
    // Oc...". The dots are added to short names too, so "Acme" becomes "Acme...".
    houses.FieldByName(QLatin1String(nameField)).SetValue(name.left(7) + QStringLiteral("..."));
    // The data set is passed so that the focus goes to the memo just filled and not to the one of
    // the same field name on the other page.
    if (QWidget* editor = editorOf(QLatin1String(memo), &target); editor && editor->isEnabled())
        editor->setFocus();
}

// Recalculates all three totals from the memo fields, whichever memo changed. The house must
// already be in edit and the editors flushed; the textChanged handler sees to both.
void TS_SeaJobForm::QuantityLinesChanged()
{
    ClientDataSet& houses = *DetSource();
    const auto lines = [&houses](const char* memo) {
        return SumOfLines(houses.FieldByName(QLatin1String(memo)).AsString());
    };
    houses.FieldByName(QStringLiteral("NO_PACKAGES")).SetValue(lines("MNO_OF_PACKAGES"));
    houses.FieldByName(QStringLiteral("GROSS_WT")).SetValue(lines("MGROSS_WT"));
    const double volume = lines("MMEASUREMENT");
    // The volume is stored as text with three decimals, so 12.5 becomes "12.500". For all families
    // but the miscellaneous one the unrounded number is written to TOTAL_VOL as well.
    houses.FieldByName(QStringLiteral("MEASUREMENT")).SetValue(QString::number(volume, 'f', 3));
    if (family_ != JobFamily::Misc)
        houses.FieldByName(QStringLiteral("TOTAL_VOL")).SetValue(volume);
}

// The tracking setting is read again here and decides between the job status screen and milestone
// entry. The origin passed to the latter comes from a field named by the layout, since it differs
// between families.
void TS_SeaJobForm::btnMilestoneClick()
{
    const ClientDataSet* header = ActiveSource();
    const int jobKey = header->FieldByName(QStringLiteral("JOB_KEY")).AsInteger();
    if (isTracking()) {
        ShowJobExt(jobKey, text(header, "JOB_TYPE"));
        return;
    }
    dmShipping().MilestoneEntry(text(header, "JOB_TYPE"), text(header, "JOB_NO"), jobKey,
                                header->FieldByName(layout_.originField).AsInteger());
}

// Serves both the Documents button and the Attachments menu entry. The layout's owner code and the
// job key together say whose documents to show, so an empty header has nothing to open.
void TS_SeaJobForm::btnDocumentsClick()
{
    const ClientDataSet* header = ActiveSource();
    if (header->IsEmpty())
        return;
    integrationServices().ShowTransactionDocuments(layout_.documentOwner,
                                                   header->FieldByName(QStringLiteral("JOB_KEY")).AsInteger(), QString(), this);
}

// The reminder carries the job's number in its text, such as "JOB# 1024", and its key and date as
// values of their own.
void TS_SeaJobForm::Reminder1Click()
{
    const ClientDataSet* header = ActiveSource();
    if (header->IsEmpty())
        return;
    integrationServices().ShowQuickReminder(QStringLiteral("JOB# ") + text(header, "JOB_NO"), QString(), QStringLiteral("SP"), 0,
                                            header->FieldByName(QStringLiteral("JOB_KEY")).AsInteger(), 0,
                                            header->FieldByName(QStringLiteral("JOB_DATE")).AsDate());
}

// The tracking number is set before the base handler runs, and is emptied when there is no job so
// that one from an earlier job is not left behind. The shipment is applied only if FShipments is
// set afterwards.
void TS_SeaJobForm::mApiDHLClick()
{
    FTrackingNo = ActiveSource()->IsEmpty() ? QString() : ActiveSource()->FieldByName(layout_.masterNoField).AsString().trimmed();
    TS_TranBaseForm::mApiDHLClick();
    if (FShipments)
        ApplyCarrierShipment();
}

// Copies a carrier's shipment into the job: the tracking number becomes the header's master
// number, while the parties and the goods go to the current house.
void TS_SeaJobForm::ApplyCarrierShipment()
{
    ClientDataSet& header = *ActiveSource();
    ClientDataSet& houses = *DetSource();
    header.FieldByName(layout_.masterNoField).SetValue(FShipments->shipmentTrackingNumber());
    editIfBrowsing(houses);
    // Does for a name what PickParty does for a chosen key. The address call comes first because
    // it also hands back the key through its second argument; the key starts at 0 and stays so if
    // the call does not set it.
    const auto party = [&houses](const QString& name, const char* memo, const char* keyField, const char* nameField) {
        int key = 0;
        houses.FieldByName(QLatin1String(memo)).SetValue(dmShippingLkp().GetConsigneeAddress(name, key));
        houses.FieldByName(QLatin1String(keyField)).SetValue(key);
        houses.FieldByName(QLatin1String(nameField)).SetValue(name.left(7) + QStringLiteral("..."));
    };
    party(FShipments->shipperDetails().name(), "SHIPPER", "SHIPPER_KEY", "SHIPPERNAME");
    party(FShipments->receiverDetails().name(), "CONSIGNEE", "CONS_KEY", "CONSIGNEENAME");
    houses.FieldByName(layout_.goodsField).SetValue(FShipments->description());
}
