/*
 * Leads the user through three steps and then writes the new year. RunYearEndWizard gathers the
 * session's values and shows the form; the Next button moves on from the first two steps and
 * starts the write on the third. The year travels in year_: the constructor proposes it,
 * acceptSettings replaces it with the checked edits, and run reads it to build and store the rows.
 * Both acceptSettings and run report through log, whose list is the third page.
 */
#include "company/YearEndForm.h"

#include "app/base/Exceptions.h"
#include "app/shared/FinYearProcs.h"
#include "app/shared/Globals.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/UserRights.h"
#include "platform/db/DbError.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace company {

namespace {

const QString Stars47 = QString(47, QLatin1Char('*'));
const QString Stars52 = QString(52, QLatin1Char('*'));

QLabel* title(const QString& text)
{
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 3);
    label->setFont(font);
    return label;
}

} // namespace

// The order matters: the year is proposed before the pages are built, because the settings page
// fills its boxes from year_, and the buttons exist before showStep touches them. When the open
// year is not the last one, year_ stays all zeros, its boxes are hidden and acceptSettings refuses
// to go on.
TYearEndForm::TYearEndForm(const YearEndSession& session, QWidget* parent) : QDialog(parent), session_(session)
{
    setObjectName(QStringLiteral("YearEndForm"));
    if (session_.isLastYear) {
        setWindowTitle(QStringLiteral("Creating new Financial Year Wizard -"));
        year_ = proposeNextYear(session_.db, session_.openYearEnd);
    }
    pages_ = new QStackedWidget;
    pages_->addWidget(buildStartPage());
    pages_->addWidget(buildSettingsPage());
    pages_->addWidget(buildLogPage());

    btnBack = new QPushButton(QStringLiteral("< Back"));
    btnNext = new QPushButton(QStringLiteral("Next >"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"));
    // The handlers can throw, for instance InitError from acceptSettings, and Qt does not support
    // exceptions leaving a slot, so they run inside ui::Guarded.
    connect(btnBack, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnBackClick(); }); });
    connect(btnNext, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnNextClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnBack);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(buttons);
    showStep(0);
}

QWidget* TYearEndForm::buildStartPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(title(QStringLiteral("Year end process")));
    layout->addStretch();
    return page;
}

QWidget* TYearEndForm::buildSettingsPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(title(QStringLiteral("New financial year settings")));
    auto* company = new QFormLayout;
    company->addRow(QStringLiteral("Company"), new QLabel(session_.companyCode + QStringLiteral("  ") + session_.companyName));
    company->addRow(QStringLiteral("Current Financial Year"), new QLabel(session_.openYearCaption));
    layout->addLayout(company);

    grpParameters = new QGroupBox(QStringLiteral("Parameters for new Financial Year"));
    auto* parameters = new QFormLayout(grpParameters);
    // The range is set before the value because a spin box clamps to its current range, which is 0
    // to 99 by default: a year set first would become 99.
    const auto spin = [](int low, int high, int value, bool readOnly) {
        auto* box = new QSpinBox;
        box->setRange(low, high);
        box->setValue(value);
        box->setReadOnly(readOnly);
        return box;
    };
    // The start follows from the open year's end, so these two boxes only display it;
    // acceptSettings reads back just the end month and year.
    edtStartMonth = spin(1, 12, year_.startMonth, true);
    edtStartYear = spin(0, 9999, year_.startYear, true);
    edtEndMonth = spin(1, 12, year_.endMonth, false);
    edtEndYear = spin(1980, 2050, year_.endYear, false);
    parameters->addRow(QStringLiteral("Start Month"), edtStartMonth);
    parameters->addRow(QStringLiteral("Start Year"), edtStartYear);
    parameters->addRow(QStringLiteral("Ending Month"), edtEndMonth);
    parameters->addRow(QStringLiteral("Ending Year"), edtEndYear);
    grpParameters->setVisible(session_.isLastYear);
    layout->addWidget(grpParameters);
    layout->addStretch();
    return page;
}

QWidget* TYearEndForm::buildLogPage()
{
    logList_ = new QListWidget;
    logList_->setSelectionMode(QAbstractItemView::NoSelection);
    return logList_;
}

int TYearEndForm::currentPage() const
{
    return pages_->currentIndex();
}

// Reads the list itself, so the lines come back as log cut them.
QStringList TYearEndForm::logLines() const
{
    QStringList lines;
    for (int row = 0; row < logList_->count(); ++row)
        lines << logList_->item(row)->text();
    return lines;
}

// The one place that moves the wizard, so that step_ and the visible page stay equal and the
// buttons match them.
void TYearEndForm::showStep(int step)
{
    step_ = step;
    pages_->setCurrentIndex(step);
    btnBack->setEnabled(step > 0);
    btnNext->setText(step == 2 ? QStringLiteral("Start") : QStringLiteral("Next >"));
    // The minimum covers the year only. With a start in April 2024, March 2024 can still be
    // entered here and is turned down later by checkNewYear.
    if (step == 1) {
        // The new year cannot end before it starts.
        edtEndYear->setMinimum(std::max(1980, year_.startYear));
        edtEndMonth->setFocus();
    } else if (step == 2) {
        btnNext->setFocus();
    }
}

void TYearEndForm::btnNextClick()
{
    switch (step_) {
    case 0:
        btnCancel->setText(QStringLiteral("Cancel"));
        showStep(1);
        break;
    case 1:
        // When the settings are refused, the exception skips the next line and the wizard stays on
        // this page.
        acceptSettings();
        showStep(2);
        break;
    default:
        // Runs at most once per dialog: run disables Back and Next and does not enable them again,
        // even after a failure.
        run();
        break;
    }
}

void TYearEndForm::btnBackClick()
{
    if (step_ > 0)
        showStep(step_ - 1);
}

void TYearEndForm::acceptSettings()
{
    if (!session_.isLastYear)
        throw InitError(QStringLiteral("Year-end can be done only in the last financial year"));
    // The edits go into a copy, so a failed check leaves year_ as it was. Going back and accepting
    // again adds a second block to the log, which is not cleared.
    NewFinancialYear edited = year_;
    edited.endMonth = edtEndMonth->value();
    edited.endYear = edtEndYear->value();
    checkNewYear(edited);
    year_ = edited;
    log(Stars47);
    log(QStringLiteral("Selected Company..") + session_.companyCode);
    log(QStringLiteral("Current Financial Year..") + session_.openYearCaption);
    log(QStringLiteral("New Financial Year..") + newYearCaption(year_));
    log(Stars47);
}

void TYearEndForm::run()
{
    // The buttons are disabled before the first log call, since log lets the event loop run.
    btnBack->setEnabled(false);
    btnNext->setEnabled(false);
    btnCancel->setEnabled(false);
    btnCancel->setText(QStringLiteral("Close"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool written = false;
    try {
        log(QStringLiteral("Setting up new financial year."));
        log(QStringLiteral("Creating new finacial year..") + session_.companyCode + QLatin1Char(' ') +
            QString::number(year_.finYrCode));
        const QList<YearPeriod> periods = periodsOf(year_);
        log(QStringLiteral("Completing new financial year creation."));
        log(QStringLiteral("Updating Settings enties."));
        log(Stars52);
        log(QStringLiteral("Updating Transaction No."));
        // Periods and counters are both ready before writeNewYear opens its transaction, and
        // nothing is logged during it, so no events are processed while it is open.
        const QList<YearCounter> counters = countersOf(session_.db, session_.openFinYrCode, year_.finYrCode);
        writeNewYear(session_.db, year_, periods, counters);
        // Reached only after writeNewYear has returned, that is, after the commit.
        written = true;
    } catch (const EZnException& refusal) {
        // The wait cursor is lifted while the message is up and then set again, so that the single
        // restore at the end of the method matches on every path.
        QApplication::restoreOverrideCursor();
        ui::ShowError(refusal.message());
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } catch (const std::exception& error) {
        QApplication::restoreOverrideCursor();
        ui::ShowError(QStringLiteral("Error: ") + QString::fromUtf8(error.what()));
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    log(Stars52);
    // A year that was not written must not be reported as made.
    log(written ? QStringLiteral("Financial year creation is over") : QStringLiteral("Financial year was not created"));
    log(QStringLiteral("******************E N D*************************"));
    QApplication::restoreOverrideCursor();
    // Close is the only way on from here. It still rejects the dialog, also after success;
    // RunYearEndWizard does not look at the result.
    btnCancel->setEnabled(true);
}

// Cuts a line to 125 characters. User input is held back while events are processed, so a click or
// key pressed meanwhile cannot re-enter the wizard in the middle of run.
void TYearEndForm::log(const QString& line)
{
    logList_->addItem(line.left(125));
    logList_->scrollToBottom();
    // The user sees each line arrive.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Enter moves to the next field instead of pressing the dialog's default button, which is what
// QDialog would do with it. A focused push button handles Enter itself before it gets here.
void TYearEndForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

void RunYearEndWizard(int tag)
{
    Q_UNUSED(tag);  // the wizard's tag has no use
    SetFormAccessFlags(505, QStringLiteral("AC"));
    if (!gvCanView)
        return;
    // The form's constructor throws when the open year's end date is invalid, so building it
    // belongs inside the guard as much as showing it. The form keeps its own copy of the session.
    ui::Guarded([] {
        YearEndSession session;
        session.db = AccountsConnection();
        session.companyCode = gvCompanyCode;
        session.companyName = gvCompanyName;
        session.openFinYrCode = gvFinYrCode;
        session.openYearCaption = LoginDataMod ? LoginDataMod->CurrentYearText() : QString();
        session.openYearEnd = gvOpenPeriod.trEnDate;
        session.isLastYear = IsLastFinancialYear(gvFinYrCode);
        TYearEndForm form(session);
        ui::ExecModal(form);
    });
}

} // namespace company
