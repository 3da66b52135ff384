/*
 * Lets the user choose dates, a salesman and four day limits, opens the matching invoice rows and
 * prints them. The constructor builds the controls, ties the report to cdsInvColl through the
 * pipeline and ends with FormShow, which loads the lists and the starting dates. Editing a limit
 * runs limitChanged, which passes the change on from box to box. A click on Print goes through
 * readLimits, OpenInvoiceCollection and the report labels in that order, so the printed captions
 * carry the same limits as the query.
 */
#include "accounts/statements/InvoiceCollection.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/statements/InvoiceCollectionData.h"
#include "accounts/statements/InvoiceCollectionLayout.h"
#include "accounts/statements/ReportPeriod.h"
#include "accounts/statements/StatementScreens.h"
#include "app/base/ReportOutput.h"
#include "app/shared/Globals.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SqlParams.h"
#include "app/shared/SystemProcs.h"
#include "platform/db/DateFormat.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QVBoxLayout>

using namespace statement_screens;

// The boxes and captions get their defaults before any signal is connected, so building the form
// does not set off limitChanged. FormShow comes last because it fills controls created here.
TInvoiceCollectionForm::TInvoiceCollectionForm(QWidget* parent)
    : QWidget(parent), rptInvColl(std::make_unique<report::Report>())
{
    setWindowTitle(QStringLiteral("Invoice Collection"));
    TdmAccounts& dm = dmAccounts();
    gbPeriod = new ReportPeriodBox(dm.AC_TrStDate(), dm.AC_TrEnDate(), gvWorkDate, true, this);
    // This report offers "Upto" alone: the period's own dates come from leaving it unticked.
    gbPeriod->chkFor->hide();
    for (QDateEdit* date : {gbPeriod->deFrom, gbPeriod->deTo})
        date->setDisplayFormat(platform::db::DateDisplayFormat());
    cbSalesman = new QCheckBox(QStringLiteral("Salesman"), this);
    cxLkpCbSman = new QComboBox(this);
    cxLkpCbSman->setEnabled(false);
    cbHideNoReceipts = new QCheckBox(QStringLiteral("Hide invoice with no receipts"), this);
    cbHideNoReceipts->setChecked(true);

    auto* buckets = new QGroupBox(QStringLiteral("Collected in"), this);
    auto* bucketGrid = new QGridLayout(buckets);
    const char* captions[] = {"0 -", "31 -", "61 -", "91 -", "Above"};
    const char* defaults[] = {"30", "60", "90", "120", "120"};
    // Holds the addresses of the member pointers, so one loop can create the boxes and store each
    // in its named member; the connect loop below goes through the same array.
    std::array<QLineEdit**, 5> boxes{&edtAg1, &edtAg2, &edtAg3, &edtAg4, &edtAg5};
    // Zero to five digits: a letter or a minus sign cannot be typed, but a box can be left empty,
    // which is why readLimits still checks for a number.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), this);
    for (int i = 0; i < 5; ++i) {
        lblAg[size_t(i)] = new QLabel(QLatin1String(captions[i]), buckets);
        QLineEdit* box = *boxes[size_t(i)] = new QLineEdit(QLatin1String(defaults[i]), buckets);
        box->setValidator(digits);
        box->setMaximumWidth(60);
        bucketGrid->addWidget(lblAg[size_t(i)], i, 0);
        bucketGrid->addWidget(box, i, 1);
        bucketGrid->addWidget(new QLabel(QStringLiteral("days"), buckets), i, 2);
    }
    // Read-only stops typing but not setText, through which limitChanged copies the fourth limit
    // here.
    edtAg5->setReadOnly(true);

    btnPrint = new QPushButton(QStringLiteral("Print"), this);
    btnClose = new QPushButton(QStringLiteral("&Close"), this);

    auto* salesman = new QHBoxLayout;
    salesman->addWidget(cbSalesman);
    salesman->addWidget(cxLkpCbSman, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnClose);
    auto* column = new QVBoxLayout;
    column->addWidget(gbPeriod);
    column->addLayout(salesman);
    column->addWidget(cbHideNoReceipts);
    column->addWidget(buckets);
    column->addLayout(buttons);
    column->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(column);
    layout->addStretch(1);

    pipeline_ = std::make_unique<report::ClientDataSetPipeline>(cdsInvColl);
    rptInvColl->setLayout(InvoiceCollectionLayout());
    // The layout's fields look up their rows by this pipeline name. The report gets a plain
    // pointer; pipeline_ keeps the ownership.
    rptInvColl->setPipeline(InvCollPipeline, pipeline_.get());
    rptInvColl->documentName = QStringLiteral("Invoice Collection");

    // Clicking "Upto" dates the range as choosing a period does.
    connect(gbPeriod->chkUpto, &QCheckBox::clicked, this,
            [this] { gbPeriod->SelectPeriod(gbPeriod->cxLkpPeriod->currentIndex()); });
    // Unticking also clears the choice, so a salesman picked earlier does not come back with the
    // next tick.
    connect(cbSalesman, &QCheckBox::toggled, this, [this](bool on) {
        cxLkpCbSman->setEnabled(on);
        if (!on)
            cxLkpCbSman->setCurrentIndex(-1);
    });
    for (int i = 0; i < 4; ++i)
        connect(*boxes[size_t(i)], &QLineEdit::textChanged, this, [this, i] { limitChanged(i); });
    connect(btnPrint, &QPushButton::clicked, this, &TInvoiceCollectionForm::btnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    FormShow();
}

// Defined here because the header only forward-declares Report and ClientDataSetPipeline, and
// unique_ptr needs the full types to delete them. The rows are closed while the pipeline over them
// still exists.
TInvoiceCollectionForm::~TInvoiceCollectionForm()
{
    cdsInvColl.Close();
}

void TInvoiceCollectionForm::FormShow()
{
    TdmAccounts& dm = dmAccounts();
    gbPeriod->LoadPeriods(AccountsConnection(), dm.AC_ActiveFinYrCode());
    gbPeriod->SelectCurrentMonth(QDate::currentDate());
    // Set after SelectCurrentMonth, so these two dates stand whatever the period selection put in
    // the editors.
    gbPeriod->deFrom->setDate(dm.AC_TrStDate());
    gbPeriod->deTo->setDate(ClampedWorkDate(gvWorkDate, dm.AC_TrStDate(), dm.AC_TrEnDate()));
    cxLkpCbSman->clear();
    for (QSqlQuery q = ExecuteWithParams(AccountsConnection(),
                                         QStringLiteral("SELECT SALESMAN_CODE, SALESMAN_NAME FROM SALESMAN "
                                                        "WHERE ISACTIVE = 'Y' ORDER BY SALESMAN_NAME"));
         q.next();)
        cxLkpCbSman->addItem(q.value(1).toString(), q.value(0).toString());
    // The first item added to an empty combo box becomes the current one, so the choice is set
    // back to none.
    cxLkpCbSman->setCurrentIndex(-1);
}

// A new limit moves the next one: the first sets equal steps (45 gives 45, 90, 135, 180), each
// later one the rest from its own value; the fourth is repeated in the fifth box.
void TInvoiceCollectionForm::limitChanged(int index)
{
    const std::array<QLineEdit*, 5> boxes{edtAg1, edtAg2, edtAg3, edtAg4, edtAg5};
    // The chain ends here: the last caption is "Above" and has no number to update.
    if (index == 3) {
        edtAg5->setText(edtAg4->text());
        return;
    }
    bool ok = false;
    const int value = boxes[size_t(index)]->text().toInt(&ok);
    const int step = edtAg1->text().toInt();
    // An emptied box leaves the later ones as they are, so a limit can be cleared and typed anew.
    if (!ok)
        return;
    lblAg[size_t(index + 1)]->setText(QString::number(value + 1) + QStringLiteral(" -"));
    // setText raises textChanged on the next box, which calls limitChanged for that box in turn.
    // With 45 in the first, the second becomes 90, its own call adds the step and gives 135, the
    // next gives 180, and index 3 copies the 180; the captions become 46, 91 and 136. With 30 in
    // the first, typing 100 in the third sets the fourth to 130. A text equal to the old one
    // raises no signal, so the chain stops there.
    boxes[size_t(index + 1)]->setText(QString::number(index == 0 ? 2 * value : value + step));
}

bool TInvoiceCollectionForm::readLimits(std::array<int, 4>& limits)
{
    const std::array<QLineEdit*, 4> boxes{edtAg1, edtAg2, edtAg3, edtAg4};
    // Stops at the first box without a number, so after false the later entries of limits have not
    // been read.
    for (size_t i = 0; i < boxes.size(); ++i) {
        bool ok = false;
        limits[i] = boxes[i]->text().toInt(&ok);
        if (!ok) {
            ui::ShowMessage(QStringLiteral("Enter the number of days in the box after \"%1\" under \"Collected in\".")
                                .arg(lblAg[i]->text()));
            boxes[i]->setFocus();
            return false;
        }
    }
    return true;
}

void TInvoiceCollectionForm::btnPrintClick()
{
    InvoiceCollectionCriteria criteria;
    // Checked before the button and cursor are touched, so an incomplete entry ends here with the
    // old rows still in place.
    if (!readLimits(criteria.limits))
        return;
    const ButtonsOff off({btnPrint});
    const Hourglass busy;
    TdmAccounts& dm = dmAccounts();
    criteria.from = gbPeriod->deFrom->date();
    criteria.to = gbPeriod->deTo->date();
    // Ticked with no salesman picked gives an empty code, which the query takes as all salesmen,
    // just like an unticked box.
    if (cbSalesman->isChecked())
        criteria.salesmanCode = cxLkpCbSman->currentData().toString();
    criteria.hideNoReceipts = cbHideNoReceipts->isChecked();
    criteria.decimals = dm.AC_BaseCurrencyDecimals();
    OpenInvoiceCollection(cdsInvColl, AccountsConnection(), criteria);
    if (cdsInvColl.IsEmpty()) {
        ShowNoRecordsFound();
        return;
    }
    report::Report& report = *rptInvColl;
    const QString days = QStringLiteral(" days");
    SetReportComponentText(QStringLiteral("lbl30"), QString::number(criteria.limits[0]) + days, report);
    SetReportComponentText(QStringLiteral("lbl60"), QString::number(criteria.limits[1]) + days, report);
    SetReportComponentText(QStringLiteral("lbl90"), QString::number(criteria.limits[2]) + days, report);
    SetReportComponentText(QStringLiteral("lbl120"), QString::number(criteria.limits[3]) + days, report);
    // The last bucket has no upper limit, so its label repeats the fourth; the layout prints
    // "Above" over it.
    SetReportComponentText(QStringLiteral("lblAbove"), QString::number(criteria.limits[3]) + days, report);
    SetReportDrCrFormats(dm.AC_BaseCurrency(), report);
    PrintReport(report, QStringLiteral("Invoice Collection"), true);
}
