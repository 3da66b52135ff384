/*
 * Supplies the common frame and print run for report dialogs. A derived dialog adds its criteria
 * to the pages, binds its print through bindExecute and can pass the work to PrintRegister, which
 * splits it into a selection and the print itself. FormCreate is a separate step that the
 * constructor does not call.
 */
#include "shipping/jobs/S_BaseRptDlg.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/SystemProcs.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QTableView>

#include <QHBoxLayout>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

TS_BaseRptDlgForm::TS_BaseRptDlgForm(const QString& caption, QWidget* parent)
    : QWidget(parent), cxpgRpts(new QTabWidget(this)), cxtbsGen(new QWidget(cxpgRpts)), pnlRight(new QWidget(this)),
      rightLayout(new QVBoxLayout(pnlRight)), cxbtnExecute(new QPushButton(QStringLiteral("Print"), pnlRight)),
      cxbtnCancel(new QPushButton(QStringLiteral("Close"), pnlRight)), SB(new QStatusBar(this))
{
    // Closing destroys the object, so a dialog must be created with new, and pointers to it are
    // dead after close().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    cxtbsGen->setObjectName(QStringLiteral("cxtbsGen"));
    // The stretch comes first and takes the spare height, which holds both buttons at the bottom
    // of the panel.
    rightLayout->addStretch();
    rightLayout->addWidget(cxbtnExecute);
    rightLayout->addWidget(cxbtnCancel);
    connect(cxbtnCancel, &QPushButton::clicked, this, &TS_BaseRptDlgForm::cxbtnCancelClick);

    auto* body = new QHBoxLayout;
    body->addWidget(cxpgRpts, 1);
    body->addWidget(pnlRight);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(SB);
}

void TS_BaseRptDlgForm::FormCreate()
{
    cxpgRpts->setCurrentIndex(0);
}

void TS_BaseRptDlgForm::bindExecute(std::function<void()> print)
{
    // Print is disabled first so that a second click cannot start another run. Guarded handles a
    // failure itself, so the line that enables the button again is still reached. Each call adds a
    // connection: binding twice would print twice per click.
    connect(cxbtnExecute, &QPushButton::clicked, this, [this, print = std::move(print)] {
        cxbtnExecute->setEnabled(false);
        ui::Guarded(print);
        cxbtnExecute->setEnabled(true);
    });
}

void TS_BaseRptDlgForm::cxbtnCancelClick()
{
    close();
}

void TS_BaseRptDlgForm::PrintRegister(const std::function<bool()>& select, const std::function<void()>& print,
                                      bool hourglass)
{
    // Qt stacks override cursors, so each set needs one restore. The destructor provides it on the
    // early return and also when select or print throws.
    struct Hourglass
    {
        explicit Hourglass(bool on) : on(on)
        {
            if (on)
                QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        ~Hourglass()
        {
            if (on)
                QApplication::restoreOverrideCursor();
        }
        bool on;
    } cursor(hourglass);
    if (!select()) {
        ShowNoRecordsFound();
        return;
    }
    print();
}

// With a working year ending 31 December 2024, 15 February 2024 gives 1 to 29 February, while 3
// January 2025 gives the whole working year.
void TS_BaseRptDlgForm::DefaultPeriod(ui::DateEditor* from, ui::DateEditor* to)
{
    const QDate today = QDate::currentDate();
    const TdmAccounts& accounts = dmAccounts();
    if (today <= accounts.AC_TrEnDate()) {
        from->setValue(QDate(today.year(), today.month(), 1));
        to->setValue(QDate(today.year(), today.month(), today.daysInMonth()));
    } else {
        from->setValue(accounts.AC_TrStDate());
        to->setValue(accounts.AC_TrEnDate());
    }
}

QComboBox* TS_BaseRptDlgForm::JobsDropDown(QWidget* page)
{
    auto* combo = new QComboBox(page);
    auto* grid = new QTableView(combo);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The combo box takes ownership of the view. The caller still has to supply the model, which
    // fills both the grid and the box.
    combo->setView(grid);
    combo->setMaxVisibleItems(15);
    combo->setMinimumWidth(200);
    return combo;
}
