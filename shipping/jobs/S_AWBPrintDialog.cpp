/*
 * Lets the user tick the copies of an air waybill to print and turns the ticks into a copy list.
 * Box and name are tied by position: cb[i] stands for copyKinds[i], both when the boxes are built
 * and when Copies reads them. ShowAWBPrintDialog runs the dialog modally and hands back either
 * that list or one with a count of zero.
 */
#include "shipping/jobs/S_AWBPrintDialog.h"

#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each copy's name: the kind, the running copy number, the addressee.
struct CopyKind
{
    const char* kind;
    const char* addressee;
};

// The order here is the order of the boxes and of the numbering. The loops run over cb and index
// this table, so both must keep the same length.
constexpr std::array<CopyKind, 14> copyKinds{{
    {"ORIGINAL", "(FOR ISSUING CARRIER)"},  {"ORIGINAL", "(FOR CONSIGNEE)"},
    {"ORIGINAL", "(FOR SHIPPER)"},          {"COPY", "(DELIVERY RECEIPT)"},
    {"COPY", "(AIRPORT OF DESTINATION)"},   {"COPY", "(FIRST CARRIER)"},
    {"COPY", "(SECOND CARRIER)"},           {"COPY", "(THIRD CARRIER)"},
    {"COPY", "(FOR SALES AGENT)"},          {"COPY", "(EXTRA COPY FOR CARRIER)"},
    {"COPY", "(EXTRA COPY FOR CARRIER)"},   {"COPY", "(CTO FILE COPY)"},
    {"COPY", "(EXTRA COPY)"},               {"COPY", "(EXTRA COPY)"},
}};

} // namespace

TS_AWBPrintDialogForm::TS_AWBPrintDialogForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Print Airway bill"));
    auto* copies = new QGroupBox(QStringLiteral("Copies"), this);
    auto* grid = new QGridLayout(copies);
    for (size_t i = 0; i < cb.size(); ++i) {
        // The box shows the copy without its number: two blanks where the number goes.
        cb[i] = new QCheckBox(QLatin1String(copyKinds[i].kind) + QStringLiteral("  ") +
                                  QLatin1String(copyKinds[i].addressee),
                              copies);
        cb[i]->setObjectName(QStringLiteral("cb%1").arg(i + 1));
        cb[i]->setChecked(true);
        // Two columns of seven, filled downwards: i = 8 goes to row 1, column 1.
        grid->addWidget(cb[i], int(i % 7), int(i / 7));
    }
    cbAll = new QCheckBox(QStringLiteral("All"), this);
    cbAll->setChecked(true);
    connect(cbAll, &QCheckBox::clicked, this, [this] { cbAllClick(); });
    btnPrint = new QPushButton(QStringLiteral("Print"), this);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    connect(btnPrint, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cbAll);
    buttons->addStretch();
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(copies);
    layout->addLayout(buttons);
}

void TS_AWBPrintDialogForm::cbAllClick()
{
    // This works one way only: unticking a single box later leaves "All" as it was, and Copies
    // reads just the single boxes.
    for (QCheckBox* box : cb)
        box->setChecked(cbAll->isChecked());
}

// Numbers run over the ticked boxes without gaps. With only the first and fourth ticked, the slots
// are "2", "ORIGINAL 1 (FOR ISSUING CARRIER)" and "COPY 2 (DELIVERY RECEIPT)".
TPrintCopies TS_AWBPrintDialogForm::Copies() const
{
    TPrintCopies copies;
    int n = 0;
    for (size_t i = 0; i < cb.size(); ++i) {
        if (!cb[i]->isChecked())
            continue;
        ++n;
        // Slot 0 is kept for the count, so n is raised before it is used as index and reaches 14
        // at most.
        copies[size_t(n)] = QLatin1String(copyKinds[i].kind) + QLatin1Char(' ') + QString::number(n) +
                            QLatin1Char(' ') + QLatin1String(copyKinds[i].addressee);
    }
    copies[0] = QString::number(n);
    return copies;
}

TPrintCopies ShowAWBPrintDialog()
{
    TS_AWBPrintDialogForm dialog;
    // Close or dismissing the dialog gives the same "0" as accepting it with nothing ticked, so a
    // caller can't tell them apart.
    if (ui::ExecModal(dialog) != QDialog::Accepted) {
        TPrintCopies none;
        none[0] = QStringLiteral("0");
        return none;
    }
    return dialog.Copies();
}
