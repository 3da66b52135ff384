#pragma once
// TS_SeaJobForm: what the sea import, sea export and miscellaneous job screens share on the common job screen.
// Loading a job of the screen's type, the navigation and the search, the save checks, the house
// panel with its booking party, the B/L page with the address memos and the per-line quantities,
// the containers, the charges with the customer rates, the generated documents of the house and
// the hand-over to the invoice screen, the house selection for printing, milestones, reminders,
// attachments and the carrier link. Each screen declares its own fields and print buttons.
#include "platform/ui/FieldPanel.h"
#include "platform/ui/GridColumn.h"
#include "shipping/jobs/JobLoading.h"
#include "shipping/jobs/S_TranBase.h"

#include <vector>

class QGroupBox;
class QGridLayout;
class QVBoxLayout;

namespace ui {
class DataGrid;
class DbNavigator;
struct FieldEditor;
}

class TS_SeaJobForm : public TS_TranBaseForm
{
    Q_OBJECT

public:
    // A block of fields, in a box titled with the caption (none when empty), in that many
    // columns, with further fields below them in columns of their own; or, marked as a page, one
    // page of a tab control that the pages declared one after the other share.
    struct Section
    {
        QString caption{};
        std::vector<ui::FieldEditor> fields{};
        int columns = 1;
        bool page = false;
        int side = 0;  // 0 the left column, 1 the right, 2 across both under them
        std::vector<ui::FieldEditor> below{};
        int belowColumns = 1;
    };
    // The screen's fields: the header strip, the house panel's extras, the B/L page and the
    // additional-information page.
    struct Layout
    {
        std::vector<ui::FieldEditor> header, house, blDetails, additional;
        int documentOwner = 0;  // attachments are filed under this number with the job key
        QString customerRateForm;
        QString chargeTag;      // the family's charge tag column (SITAG, SETAG, MITAG, ...)
        QString detailsCaption = QStringLiteral("B/L Details");
        bool mobileDelivery = false;  // "Delivery" in the Options menu, with the mobile delivery module
        // Where the families' tables differ: the house and master numbers, the goods, the
        // salesman and the route's ends (the customer rates' ports), and the house delete question.
        QString houseNoField = QStringLiteral("BL_NO"), houseNoCaption = QStringLiteral("House B/L #");
        QString masterNoField = QStringLiteral("MASTER_BL_NO"), goodsField = QStringLiteral("DESC_GOODS");
        QString salesmanField = QStringLiteral("SMANCODE"), rateField = QStringLiteral("EXCHRATE");
        QString originField = QStringLiteral("LOADING_PORTKEY"), destField = QStringLiteral("DISCHARGE_PORTKEY");
        QString houseDeleteQuestion = QStringLiteral("Are you sure you want to delete this House B/L");

        // Air jobs: the master waybill on a page of its own (with its own party buttons) beside
        // the house's page, and the print options a third page; the house details carry further
        // boxes and sub-pages.
        std::vector<Section> master;
        QString masterCaption, houseCaption;
        bool masterBookingSearch = false;  // "..." beside the master's parties: its booking party
        std::vector<Section> houseDetails;
        // The amounts follow the current house's currency instead of the header's; the "Selling"
        // band names the house's currency.
        bool houseCurrencyAmounts = false, houseCurrencySelling = false;
        // Further amounts formatted as the charges are: edited and shown, or shown only.
        std::vector<QString> headerAmounts, headerShownAmounts, houseAmounts;
    };
    TS_SeaJobForm(JobFamily family, const Layout& layout, QWidget* parent = nullptr);

    // The screen's own fields, wherever they are placed; with a set, the editor bound to it
    // (the master and the house of air jobs have fields of one name).
    QWidget* editorOf(const QString& field, const platform::db::ClientDataSet* dataSet = nullptr) const;
    template <typename T>
    T* editorAs(const QString& field, const platform::db::ClientDataSet* dataSet = nullptr) const
    {
        return qobject_cast<T*>(editorOf(field, dataSet));
    }
    QWidget* Panel5;  // the house panel
    ui::FieldPanel* pnlHouse;
    QLabel* lblAlphaCode;
    QPushButton *btnInvoiceTo, *btnAdd, *btnDel;
    ui::DbNavigator* houseNavigator;
    QTabWidget* blPageControl;
    QWidget *pnlBLDetails, *pnlAdditional = nullptr;
    QPushButton *btnShipper, *btnConsignee, *btnNotify;
    // Air jobs: the outer pages (master, house, print options) and the master's party buttons.
    QTabWidget* jobPageControl = nullptr;
    QPushButton *btnMasterShipper = nullptr, *btnMasterConsignee = nullptr, *btnMasterNotify = nullptr;
    QPushButton* btnMasterInvoiceTo = nullptr;
    QPushButton *btnContainerAdd = nullptr, *btnContainerDel = nullptr;  // null without containers
    ui::DataGrid* grdContainers = nullptr;
    ui::DataGrid* grdCharges;
    QPushButton *btnChargesAdd, *btnChargesDel, *btnCustomerRate;
    ui::DataGrid* grdInvoices;
    QPushButton *btnGenerateCashMemo, *btnGenerateInvoice, *btnRefreshInvoices;
    QWidget* printPage;
    ui::DataGrid* grdPrintHouses;
    QGridLayout* printButtons;
    QPushButton *btnSelectAll, *btnClearAll;
    QAction* Attachments1;
    QAction* MobileDelivery1 = nullptr;

    // The generated documents of the current house (S_INVHDR with their abbreviations).
    platform::db::ClientDataSet cdsInvoices;

    QString jobType() const { return property("Hint").toString().trimmed(); }
    JobFamily family() const { return family_; }

    void LoadJob(const QString& jobNo);
    // Shows every page control of the job on its first page.
    void showFirstPages();
    void RefreshInvoiceList();
    void SetAmountFormats(const QString& currCode);
    // The "Selling" band names the job's currency.
    void ShowSellingCurrency();
    // The carrier's shipment into the job: its number, parties and goods.
    virtual void ApplyCarrierShipment();
    // SLNO of every house ticked on the print page, in selection order.
    QList<int> SelectedHouses() const;
    // Collects the ticked houses; false after "No B/L's Selected" when there are none.
    bool CollectHouses(QList<int>& houses) const;

    void FormShow() override;
    void btnNewClick() override;
    void btnEditClick() override;
    bool btnSaveClick() override;
    void btnUndoClick() override;
    void ActiveSourceStateChange() override;
    void Reminder1Click() override;
    void mApiDHLClick() override;
    virtual void btnSearchClick();
    // The job search over the statement (ending in "where ... and ", with :JOB_TYPE), the year rule
    // and the closed-job rule added on the header alias; loads the picked job.
    void SearchJobs(QString sql, const QString& header, const QList<int>& filterColumns);
    void btnMilestoneClick();
    void btnDocumentsClick();
    // The deliveries of the job's houses.
    void MobileDelivery1Click();
    void btnAddClick();
    void btnDelClick();
    void btnChargesAddClick();
    void btnChargesDelClick();
    void btnCustomerRateClick();
    void btnContainerAddClick();
    void btnContainerDelClick();
    // The customer search for the shipper, consignee or notify party of the house or, with the
    // header's set, of the master; the job must be in edit.
    void PickParty(platform::db::ClientDataSet& target, const char* memo, const char* keyField, const char* nameField);
    // Hands the house to the invoice screen: transaction code 1 (invoice) or 21 (cash memo).
    void GenerateDocument(int tranCode);
    // The checks of the family before the common save; false when the save must not go on.
    virtual bool CheckBeforeSave();
    // The per-line quantity memos: totals of the house from their lines.
    void QuantityLinesChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    // A print button on the print page; pressing it runs the handler.
    QPushButton* addPrintButton(const QString& caption, const char* name, int row, int column,
                                std::function<void()> handler);
    // A print button with the three addressee items; each runs the handler with "C", "N" or "T".
    QPushButton* addAddresseeButton(const QString& caption, const char* name, int row, int column,
                                    std::function<void(const QString& addrTo)> handler);
    std::vector<QPushButton*> printButtonList;

private:
    // The fields in that many panels side by side, in the order declared, shared by height.
    QWidget* fieldColumns(platform::db::ClientDataSet* dataSet, const std::vector<ui::FieldEditor>& fields, int columns,
                          QWidget* parent);
    std::vector<ui::FieldPanel*> panels_;
    // Tab (or Enter) from the field's editor goes to the target.
    void focusAfter(const QString& field, QWidget* target);
    // The details of a house: the memos in rows across, the other fields in columns under them.
    QWidget* detailsWidget(platform::db::ClientDataSet* dataSet, const std::vector<ui::FieldEditor>& fields, QWidget* parent);
    // The blocks of fields, side by side where a section says so.
    QWidget* sectionsWidget(platform::db::ClientDataSet* dataSet, const std::vector<Section>& sections, QWidget* parent);
    void buildMasterPage(const Layout& layout);
    void buildHousePanel(const Layout& layout);
    void buildPages(const Layout& layout);
    void buildChargesPage();
    void buildPrintPage();
    void stepTo(JobStep step);
    bool isTracking() const;
    // The screen's job type and caption globals of the family.
    QString& jobTypeGlobal() const;
    QString& captionGlobal() const;

    // The house panel and the house pages go here: Panel4, or the house's page of air jobs.
    QVBoxLayout* houseLayout_ = nullptr;
    JobFamily family_;
    Layout layout_;
    bool summing_ = false;
    QString shownSellingCurrency_;
    QString amountFormat_;  // the job currency's amounts, as SetAmountFormats set them
};

// The charge lines of a sea house in the grid: particulars, buying, selling and profit; chargeTag
// (SITAG, SETAG) names the charges of the family.
std::vector<ui::GridColumn> SeaChargeColumns(bool taxEnabled, const QString& baseCurrency, const QString& chargeTag);
