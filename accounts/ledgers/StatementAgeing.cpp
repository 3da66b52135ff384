// The statement screen's ageing: the bounds of the age buckets with their labels, the report
// option, the runs of the selected rows (current-date ageing, department and salesman ageing,
// outstanding bills) and the as-on prints that run their own statement.
#include "accounts/ledgers/Statement.h"

#include "accounts/statements/StatementScreens.h"
#include "app/shared/Globals.h"
#include "app/shared/Session.h"
#include "app/base/Exceptions.h"
#include "platform/report/Report.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace statement_screens;

namespace {

// Seven edit and label pairs exist, but bound 7 is a copy of bound 6. Vectors are indexed from 0
// while the handlers count bounds from 1, so bound 3 is edtAg[2].
constexpr int Bounds = 7;
// Slot 5 repeats 120 because the form starts with the five-column labels, where that slot reads
// "Above 120".
const int StartBound[Bounds] = {30, 60, 90, 120, 120, 150, 180};
// These minimums hold until the cascade in edtAgPropertiesChange replaces them. Bound 1 keeps 15,
// as the cascade starts at bound 2.
const int StartMinimum[Bounds] = {15, 60, 90, 120, 120, 150, 180};

// A column starts the day after the previous bound ends: 30 gives "31 -".
QString fromLabel(int bound)
{
    return QString::number(bound + 1) + QStringLiteral(" -");
}

} // namespace

// The page must already have a QVBoxLayout, because its layout is cast to one without a check
// below.
void TStatementForm::buildAgeingSettings(QWidget* page)
{
    grpAgeing = new QGroupBox(QStringLiteral("Aging "), page);
    auto* grid = new QGridLayout(grpAgeing);
    const char* const labels[Bounds] = {"0  -", "31 -", "61 -", "91 -", "Above", "121 -", "Above"};
    for (int i = 0; i < Bounds; ++i) {
        lblAg.push_back(new QLabel(QLatin1String(labels[i]), grpAgeing));
        edtAg.push_back(new QLineEdit(QString::number(StartBound[i]), grpAgeing));
        agMinimum_[size_t(i)] = StartMinimum[i];
        // Two bounds a row, so that the group leaves room for the statement footer below it.
        grid->addWidget(lblAg.back(), i / 2, (i % 2) * 2);
        grid->addWidget(edtAg.back(), i / 2, (i % 2) * 2 + 1);
        // editingFinished is not emitted by setText, so the values the handler writes into later
        // edits do not call it again. It has to walk on to them itself.
        connect(edtAg.back(), &QLineEdit::editingFinished, this,
                [this, i] { ui::Guarded([this, i] { edtAgPropertiesChange(i + 1); }); });
    }
    lblAg[5]->setText(fromLabel(StartBound[4]));
    // Slots 5 and 7 are the "Above" columns of the two layouts and show a copy of the bound before
    // them. Slot 5 becomes editable when seven columns are chosen.
    edtAg[4]->setReadOnly(true);
    edtAg[6]->setReadOnly(true);
    for (int i = 5; i < Bounds; ++i) {
        lblAg[size_t(i)]->hide();
        edtAg[size_t(i)]->hide();
    }
    grid->addWidget(choiceBox(grpAgeing, QString(), {QStringLiteral("5 Columns"), QStringLiteral("7 Columns")}, rgAgCol),
                    4, 0, 1, 4);
    for (QRadioButton* r : rgAgCol)
        connect(r, &QRadioButton::clicked, this, [this] { ui::Guarded([this] { rgAgColClick(); }); });
    cbByDueDate = new QCheckBox(QStringLiteral("by Due date"), grpAgeing);
    grid->addWidget(cbByDueDate, 5, 0, 1, 4);
    static_cast<QVBoxLayout*>(page->layout())->insertWidget(0, grpAgeing);
}

void TStatementForm::buildAgeingOptions()
{
    cxTsPg4 = new QWidget;
    auto* box = new QVBoxLayout(cxTsPg4);
    box->addWidget(choiceBox(cxTsPg4, QStringLiteral("Report"),
                             {QStringLiteral("As on any date - Landscape"), QStringLiteral("As on any date - Potrait"),
                              QStringLiteral("As on Current date - Potrait")},
                             cxRgAgRptType));
    box->addStretch();
    cxPgStOpt->addTab(cxTsPg4, QStringLiteral("Options"));
    // Index 3 must be this page, so it has to be added after exactly three others.
    cxPgStOpt->setTabVisible(3, false);
}

void TStatementForm::BuildAgeingSql(bool byDueDate)
{
    QryAgs = AsOnAgeingSql(AsOnAgeing::Summary, byDueDate);
    QryAgs3 = AsOnAgeingSql(AsOnAgeing::Summary7, byDueDate);
    QryAgd = AsOnAgeingSql(AsOnAgeing::Detail, byDueDate);
}

// With five columns only bounds 1 to 4 are read, with seven also 5 and 6. The last column is
// open-ended and has no bound of its own. An empty or negative text throws, and zero is accepted.
AgeingBounds TStatementForm::AgeingBoundsOf() const
{
    AgeingBounds bounds;
    bounds.sevenColumns = Chosen(rgAgCol) == 1;
    // A bound that cannot be read stops the run: ageing by bounds the user did not choose would
    // put the items in the wrong columns without a word.
    for (int i = 0; i < 6; ++i) {
        if (i >= 4 && !bounds.sevenColumns)
            break;
        bool whole = false;
        const int days = edtAg[size_t(i)]->text().trimmed().toInt(&whole);
        if (!whole || days < 0)
            throw EZnException(
                QStringLiteral("Aging bound %1 (\"%2\") is not a whole number of days.").arg(i + 1).arg(edtAg[size_t(i)]->text()));
        bounds.bound[size_t(i)] = days;
    }
    return bounds;
}

// Carries a changed bound into the later ones, overwriting what they held, and leaves the earlier
// ones alone. Each next bound is the current one plus bound 1. With five columns, 45 in bound 1
// gives 90, 135 and 180, the labels "46 -", "91 -" and "136 -", and "Above 180".
void TStatementForm::edtAgPropertiesChange(int bound)
{
    const auto value = [this](int k) { return edtAg[size_t(k - 1)]->text().trimmed().toInt(); };
    // Stores the new minimum before applying it, so bounds keep rising. If bound 1 is unreadable
    // it counts as 0, and 60 in bound 2 then still gives 61 in bound 3.
    const auto set = [this](int k, int days, int minimum) {
        agMinimum_[size_t(k - 1)] = minimum;
        edtAg[size_t(k - 1)]->setText(QString::number(std::max(days, minimum)));
    };
    bool whole = false;
    const int days = edtAg[size_t(bound - 1)]->text().trimmed().toInt(&whole);
    if (!whole)
        return;  // the run names the field; nothing follows from a text that is no number
    // As a spin edit keeps its minimum.
    if (days < agMinimum_[size_t(bound - 1)])
        edtAg[size_t(bound - 1)]->setText(QString::number(agMinimum_[size_t(bound - 1)]));
    const bool seven = Chosen(rgAgCol) == 1;
    const int first = value(1);
    if (bound <= 3) {
        lblAg[size_t(bound)]->setText(fromLabel(value(bound)));
        set(bound + 1, value(bound) + first, value(bound) + 1);
        // The recursion ends at bound 4 with five columns and at bound 6 with seven.
        edtAgPropertiesChange(bound + 1);
    } else if (bound == 4) {
        if (seven) {
            lblAg[4]->setText(fromLabel(value(4)));
            set(5, value(4) + first, value(4) + 1);
            edtAgPropertiesChange(5);
        } else {
            lblAg[4]->setText(QStringLiteral("Above"));
            set(5, value(4), value(4));
        }
    } else if (bound == 5 && seven) {
        lblAg[5]->setText(fromLabel(value(5)));
        set(6, value(5) + first, value(5) + 1);
        edtAgPropertiesChange(6);
    } else if (bound == 6) {
        edtAg[6]->setText(edtAg[5]->text());
    }
}

void TStatementForm::rgAgColClick()
{
    const bool seven = Chosen(rgAgCol) == 1;
    edtAg[4]->setReadOnly(!seven);
    for (int i = 5; i < Bounds; ++i) {
        lblAg[size_t(i)]->setVisible(seven);
        edtAg[size_t(i)]->setVisible(seven);
    }
    // Running on from bound 4 recalculates the slots whose meaning changes. With bounds 30 and
    // 120, switching to seven columns gives 150, 180 and 180; switching back returns slot 5 to
    // "Above" 120.
    edtAgPropertiesChange(4);
}

// Joins each label with its edit, for example "31 - 60" or "Above 120", so the captions follow the
// cascade.
QStringList TStatementForm::AgeingCaptions() const
{
    QStringList captions;
    const int shown = Chosen(rgAgCol) == 1 ? 7 : 5;
    for (int i = 0; i < shown; ++i)
        captions << lblAg[size_t(i)]->text() + QStringLiteral(" ") + edtAg[size_t(i)]->text().trimmed();
    return captions;
}

AgeingPrint TStatementForm::ageingPrint() const
{
    AgeingPrint print;
    print.acType = AcType;
    print.asOnText = edtToDate->text();
    const int output = Chosen(cxRgPrintOption);
    // Excel and Screen have their own device; any other choice goes to the printer device.
    print.device = output == Excel ? report::devices::Xlsx : output == Screen ? report::devices::Screen : report::devices::Printer;
    print.saveReport = cxCbSaveReport->isChecked();
    print.companyLogo = cxcbLogo->isChecked();
    print.printLines = cxcbPrintLines->isChecked();
    print.stretchName = cxCBStretch->isChecked();
    print.showCode = cxCBShowCode->isChecked();
    print.refField = Chosen(cxRgRef);
    print.bucketCaptions = AgeingCaptions();
    return print;
}

// Follows the account grid's sort for the name and code columns. Any other sorted column, or none,
// falls back to ascending code. The as-on statements need the code qualified with "G.", while the
// name uses "M." in both cases.
QString TStatementForm::accountOrder(bool asOn) const
{
    const QHeaderView* header = cxgrdAcList->view()->horizontalHeader();
    const ui::GridColumn* sorted = header->sortIndicatorSection() >= 0 ? cxgrdAcList->columnSpecAt(header->sortIndicatorSection())
                                                                        : nullptr;
    const QString descending = header->sortIndicatorOrder() == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString();
    const QString prefix = asOn ? QStringLiteral("G.") : QString();
    if (sorted && sorted->field.compare(QLatin1String("AC_NAME"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("M.AC_NAME") + descending;
    if (sorted && sorted->field.compare(QLatin1String("AC_CODE"), Qt::CaseInsensitive) == 0)
        return prefix + QStringLiteral("AC_CODE") + descending;
    return prefix + QStringLiteral("AC_CODE");
}

// The selected codes go into the temporary customers first, then StType picks the build. With
// nothing selected it returns without building. Outstanding bills take no ageing bounds, so an
// unreadable bound does not stop them.
void TStatementForm::BuildReportData()
{
    const QStringList codes = SelectedAccounts();
    if (codes.isEmpty())
        return;
    TStatementSets::FillTempCustomers(codes);
    const QDate asOn = edtToDate->date();
    if (StType == QLatin1String("AGS") || StType == QLatin1String("AGD"))
        ageing.BuildAgeing(StType == QLatin1String("AGS"), AcType, asOn, AgeingBoundsOf(), gvSuppressDecimal);
    else if (StType == QLatin1String("AGDPT"))
        ageing.BuildDeptAgeing(AcType, asOn, AgeingBoundsOf(), gvSuppressDecimal);
    else if (StType == QLatin1String("AGSM"))
        ageing.BuildSalesmanAgeing(AcType, asOn, AgeingBoundsOf(), gvSuppressDecimal);
    else if (StType == QLatin1String("OSB"))
        ageing.BuildOutstandingBills(asOn);
}

// The StType values must match those in BuildReportData. "AGDPT" stands for two reports, so the
// chosen report type decides between them.
void TStatementForm::PrintReportData()
{
    AgeingReport kind;
    if (StType == QLatin1String("AGS"))
        kind = AgeingReport::Summary;
    else if (StType == QLatin1String("AGD"))
        kind = AgeingReport::Detailed;
    else if (StType == QLatin1String("AGDPT"))
        kind = RptType() == AgingDeptSummary ? AgeingReport::DeptSummary : AgeingReport::Dept;
    else if (StType == QLatin1String("AGSM"))
        kind = AgeingReport::Salesman;
    else if (StType == QLatin1String("OSB"))
        kind = AgeingReport::OutstandingBills;
    else
        return;
    const QString saved = ageingReports->Print(kind, ageingPrint());
    // An empty result means no file to remember, so the path of an earlier saved report is kept.
    if (!saved.isEmpty())
        lastAgeingReport = saved;
}

void TStatementForm::PrintAgeingAsOn(AgeingReport kind)
{
    const AsOnAgeing statement = kind == AgeingReport::AsOnDetail     ? AsOnAgeing::Detail
                                 : kind == AgeingReport::AsOnSummary7 ? AsOnAgeing::Summary7
                                                                      : AsOnAgeing::Summary;
    // Closed before any check, so a run that stops for lack of a selection or for a bad bound
    // leaves no rows of an earlier run open.
    ageing.AsOnSet(statement).Close();
    const QStringList codes = SelectedAccounts();
    if (codes.isEmpty()) {
        ui::ShowInformation(QStringLiteral("No records selected!"));
        return;
    }
    // Read before the temporary customers are filled, so a refused bound stops the run with those
    // untouched.
    const AgeingBounds bounds = AgeingBoundsOf();
    TStatementSets::FillTempCustomers(codes);
    // The statements depend on the "by Due date" box, so they are rebuilt at each run before one
    // is picked.
    BuildAgeingSql(cbByDueDate->isChecked());
    const QString& sql = statement == AsOnAgeing::Detail ? QryAgd : statement == AsOnAgeing::Summary7 ? QryAgs3 : QryAgs;
    ageing.OpenAsOn(statement, sql, accountOrder(true), edtToDate->date(), bounds, gvSuppressDecimal);
    const QString saved = ageingReports->Print(kind, ageingPrint());
    if (!saved.isEmpty())
        lastAgeingReport = saved;
}
