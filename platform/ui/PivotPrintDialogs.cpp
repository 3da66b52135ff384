/*
 * Lets the user edit a page setup or a print design in a modal dialog. The constructor copies the
 * given values into the widgets, and a getter builds a fresh value from them, so the widgets hold
 * the state while the dialog is open. The two Edit functions tie this together: they show the
 * dialog and assign the getter's result to the caller's value after acceptance.
 */
#include "platform/ui/PivotPrintDialogs.h"

#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ui {

namespace {

struct Paper {
    const char* caption;
    QPageSize::PageSizeId id;
};
// The order here is the order in the paper list, and the first entry is also the choice for a
// paper that is not listed.
constexpr Paper kPapers[] = {{"A4", QPageSize::A4},
                             {"A3", QPageSize::A3},
                             {"A5", QPageSize::A5},
                             {"Letter", QPageSize::Letter},
                             {"Legal", QPageSize::Legal}};

// The spin boxes clamp to this limit: a page with a 55 mm margin shows 40, and accepting the
// dialog returns 40.
constexpr double kMaxMarginMm = 40;

QDialogButtonBox* okCancel(QDialog& dialog)
{
    // The dialog owns the buttons as their parent. Accept and reject set the result that the Edit
    // functions compare with QDialog::Accepted.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

} // namespace

PageSetupDialog::PageSetupDialog(const report::PageSetup& page, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Page Setup"));
    cmbPaper = new QComboBox(this);
    for (const Paper& paper : kPapers)
        cmbPaper->addItem(QLatin1String(paper.caption), int(paper.id));
    // A page given by its size alone (A4 made to measure) shows as the paper of that size.
    const QPageSize::PageSizeId id = page.paper == QPageSize::Custom
                                         ? QPageSize::id(page.customSizeMm, QPageSize::Millimeter, QPageSize::FuzzyMatch)
                                         : page.paper;
    // findData gives -1 for a paper missing from the list; max turns that into index 0, so A4 is
    // shown and returned on acceptance.
    cmbPaper->setCurrentIndex(std::max(0, cmbPaper->findData(int(id))));
    cmbOrientation = new QComboBox(this);
    cmbOrientation->addItem(QStringLiteral("Portrait"), int(QPageLayout::Portrait));
    cmbOrientation->addItem(QStringLiteral("Landscape"), int(QPageLayout::Landscape));
    // The index relies on Portrait being added before Landscape.
    cmbOrientation->setCurrentIndex(page.orientation == QPageLayout::Landscape ? 1 : 0);
    const auto margin = [this](double value) {
        auto* box = new QDoubleSpinBox(this);
        // Range and decimals come before the value, because setValue clamps and rounds to those in
        // force: 12.34 becomes 12.3.
        box->setRange(0, kMaxMarginMm);
        box->setDecimals(1);
        box->setSuffix(QStringLiteral(" mm"));
        box->setValue(value);
        return box;
    };
    spnTop = margin(page.marginsMm.top());
    spnBottom = margin(page.marginsMm.bottom());
    spnLeft = margin(page.marginsMm.left());
    spnRight = margin(page.marginsMm.right());
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Paper"), cmbPaper);
    fields->addRow(QStringLiteral("Orientation"), cmbOrientation);
    fields->addRow(QStringLiteral("Top Margin"), spnTop);
    fields->addRow(QStringLiteral("Bottom Margin"), spnBottom);
    fields->addRow(QStringLiteral("Left Margin"), spnLeft);
    fields->addRow(QStringLiteral("Right Margin"), spnRight);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(okCancel(*this));
}

report::PageSetup PageSetupDialog::page() const
{
    report::PageSetup page;
    // The paper comes back as a listed id, even if the dialog was opened with a custom size: 210 x
    // 297 mm returns as A4 without its customSizeMm.
    page.paper = QPageSize::PageSizeId(cmbPaper->currentData().toInt());
    page.orientation = QPageLayout::Orientation(cmbOrientation->currentData().toInt());
    // QMarginsF takes left, top, right, bottom, which differs from the order of the boxes on the
    // form.
    page.marginsMm = QMarginsF(spnLeft->value(), spnTop->value(), spnRight->value(), spnBottom->value());
    return page;
}

PivotDesignDialog::PivotDesignDialog(const PivotPrintDesign& design, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Report Designer"));
    edtTitle = new QLineEdit(design.title, this);
    edtFooter = new QLineEdit(design.footer, this);
    chkAutoWidth = new QCheckBox(QStringLiteral("Columns share the page width"), this);
    chkAutoWidth->setChecked(design.autoWidth);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Title"), edtTitle);
    fields->addRow(QStringLiteral("Footer"), edtFooter);
    fields->addRow(QString(), chkAutoWidth);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(okCancel(*this));
    resize(460, sizeHint().height());
}

PivotPrintDesign PivotDesignDialog::design() const
{
    // The values follow the member order of PivotPrintDesign; swapping title and footer would
    // still compile.
    return {edtTitle->text().trimmed(), edtFooter->text().trimmed(), chkAutoWidth->isChecked()};
}

bool EditPageSetup(QWidget* parent, report::PageSetup& page)
{
    PageSetupDialog dialog(page, parent);
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    page = dialog.page();
    return true;
}

bool EditPivotPrintDesign(QWidget* parent, PivotPrintDesign& design)
{
    PivotDesignDialog dialog(design, parent);
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    design = dialog.design();
    return true;
}

} // namespace ui
