/*
 * Runs the consolidation as a two-page wizard: the user ticks companies in a grid, Next shows a
 * summary, and Finish turns the session and the ticked rows into a request and calls consolidate()
 * on the user-interface thread. A successful run reveals two switch buttons, which call back into
 * the main window to point the program at the consolidation database or at the company again.
 * switched_ records which of the two is active. Finish and Back are disabled while switched, so no
 * run can start from the wizard in that state.
 */
#include "company/ConsolidationForm.h"

#include "app/shared/CompanyList.h"
#include "app/shared/FormHost.h"
#include "platform/db/ClientDataSet.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace company {

namespace {

QLabel* heading(const QString& title, const QString& hint)
{
    // The label shows rich text, so both strings are escaped and a character such as & or <
    // appears as written.
    auto* label = new QLabel(QStringLiteral("<b>%1</b><br>%2").arg(title.toHtmlEscaped(), hint.toHtmlEscaped()));
    return label;
}

// Open screens would go on writing into whichever database the connections point at.
bool otherScreensOpen()
{
    FormHost* host = Host();
    // The wizard is itself one open screen, so only a count above 1 means others. Without a host
    // the answer is false.
    return host && host->OpenScreenCount() > 1;
}

} // namespace

TConsolidationForm::TConsolidationForm(const ConsolidationSession& session, const ConsolidationSwitch& switching,
                                       QWidget* parent)
    : QWidget(parent), session_(session), switching_(switching)
{
    setObjectName(QStringLiteral("ConsolidationForm"));
    setWindowTitle(QStringLiteral("Consolidation"));
    pages_ = new QStackedWidget;
    // The order sets the page numbers used later: setup is 0 and process is 1. The setup page must
    // exist before loadCompanies() fills its grid.
    pages_->addWidget(buildSetupPage());
    pages_->addWidget(buildProcessPage());

    btnBack = new QPushButton(QStringLiteral("Back"));
    btnNext = new QPushButton(QStringLiteral("Next"));
    btnFinish = new QPushButton(QStringLiteral("Finish"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"));
    // Some handlers let exceptions out, and Qt does not support exceptions passing through its
    // event loop, so each handler runs inside ui::Guarded.
    connect(btnBack, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnBackClick(); }); });
    connect(btnNext, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnNextClick(); }); });
    connect(btnFinish, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnFinishClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {btnBack, btnNext, btnFinish, btnCancel})
        buttons->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(buttons);
    loadCompanies();
    btnBack->setEnabled(false);
    btnFinish->setEnabled(false);
}

QWidget* TConsolidationForm::buildSetupPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading(QStringLiteral("Setup"), QStringLiteral("Choose companies for consolidation and click Next")));
    grdCompanies = new QTableWidget(0, 3);
    grdCompanies->setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Company Name"), QString()});
    grdCompanies->verticalHeader()->hide();
    grdCompanies->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grdCompanies->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(grdCompanies);
    return page;
}

QWidget* TConsolidationForm::buildProcessPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading(QStringLiteral("Process Consolidation"), QStringLiteral("Click Finish to process Consolidation")));
    lblSummary = new QLabel;
    lblProcessing = new QLabel;
    progress_ = new QProgressBar;
    // A range of 0 to 0 makes Qt show a busy bar, since the run reports company names and no
    // percentage.
    progress_->setRange(0, 0);
    progress_->hide();
    layout->addWidget(lblSummary);
    layout->addWidget(lblProcessing);
    layout->addWidget(progress_);

    btnSwitchTo = new QPushButton(QStringLiteral("Switch to Consolidated Company"));
    btnSwitchBack = new QPushButton(QStringLiteral("Switch Back"));
    switchGroup_ = new QButtonGroup(this);
    // The group keeps one button down, and Qt changes the checked state before it emits clicked. A
    // handler that refuses the switch therefore has to put the state back itself.
    switchGroup_->setExclusive(true);
    auto* switches = new QHBoxLayout;
    for (QPushButton* button : {btnSwitchTo, btnSwitchBack}) {
        button->setCheckable(true);
        button->hide();
        switchGroup_->addButton(button);
        switches->addWidget(button);
    }
    // setChecked() does not emit clicked, so setting the state here or in a handler starts no
    // switch.
    btnSwitchBack->setChecked(true);
    connect(btnSwitchTo, &QPushButton::clicked, this, [this] { ui::Guarded([this] { switchToClick(); }); });
    connect(btnSwitchBack, &QPushButton::clicked, this, [this] { ui::Guarded([this] { switchBackClick(); }); });
    layout->addLayout(switches);
    layout->addStretch();
    return page;
}

// The list is read when the wizard opens; without a list there is nothing to choose.
void TConsolidationForm::loadCompanies()
{
    platform::db::ClientDataSet list;
    if (!LoadCompanyList(list, CompanyListFile(session_.shareFolder)))
        return;
    // Row n of the grid stands for companies_[n]. checkCompany and checkedCompanies rely on that,
    // so neither side may be reordered alone.
    companies_ = listedCompanies(list, session_.databaseFolder);
    grdCompanies->setRowCount(int(companies_.size()));
    for (int row = 0; row < companies_.size(); ++row) {
        grdCompanies->setItem(row, 0, new QTableWidgetItem(companies_[row].code));
        grdCompanies->setItem(row, 1, new QTableWidgetItem(companies_[row].name));
        auto* check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        check->setCheckState(Qt::Unchecked);
        grdCompanies->setItem(row, 2, check);
    }
}

bool TConsolidationForm::checkCompany(const QString& code, bool checked)
{
    for (int row = 0; row < companies_.size(); ++row) {
        if (companies_[row].code == code) {
            grdCompanies->item(row, 2)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
            return true;
        }
    }
    return false;
}

QList<ConsolidatedCompany> TConsolidationForm::checkedCompanies() const
{
    // The result keeps grid order, by name, which is also the order in which consolidate() adds
    // the companies.
    QList<ConsolidatedCompany> checked;
    for (int row = 0; row < companies_.size(); ++row)
        if (grdCompanies->item(row, 2)->checkState() == Qt::Checked)
            checked.append(companies_[row]);
    return checked;
}

int TConsolidationForm::currentPage() const
{
    return pages_->currentIndex();
}

platform::db::DatabaseName TConsolidationForm::consolidationDatabase() const
{
    // The qualifier is needed because this member hides the free function of the same name.
    return company::consolidationDatabase(session_.databaseFolder, session_.yearStart);
}

void TConsolidationForm::btnNextClick()
{
    QString summary = QStringLiteral("Consolidating\n");
    for (const ConsolidatedCompany& company : checkedCompanies())
        summary += company.name + QLatin1Char('\n');
    summary += QStringLiteral("for Financial Year ") + session_.yearCaption;
    lblSummary->setText(summary);
    lblProcessing->clear();
    pages_->setCurrentIndex(1);
    btnBack->setEnabled(true);
    btnNext->setEnabled(false);
    btnFinish->setEnabled(true);
}

void TConsolidationForm::btnBackClick()
{
    pages_->setCurrentIndex(0);
    btnBack->setEnabled(false);
    btnNext->setEnabled(true);
    btnFinish->setEnabled(false);
    // A finished run may have changed this caption to Close.
    btnCancel->setText(QStringLiteral("Cancel"));
}

void TConsolidationForm::btnFinishClick()
{
    // Finish is enabled again here only after a failure; after a success the user reaches it
    // through Back and Next.
    btnFinish->setEnabled(false);
    ConsolidationRequest request;
    request.target = consolidationDatabase();
    request.administrator = session_.administrator;
    request.edition = session_.edition;
    request.tool = session_.tool;
    request.yearStart = session_.yearStart;
    request.yearEnd = session_.yearEnd;
    request.baseCurrency = session_.baseCurrency;
    request.userId = session_.userId;
    request.companies = checkedCompanies();
    request.processing = [this](const ConsolidatedCompany& company) {
        lblProcessing->setText(QStringLiteral("Processing\n") + company.name);
        // consolidate() holds the user-interface thread, so events are processed here to repaint
        // the label. User input is left out, so no click can re-enter the form during the run.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    progress_->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto cleanUp = [this] {
        QApplication::restoreOverrideCursor();
        lblSummary->clear();
        lblProcessing->clear();
        progress_->hide();
    };
    // The cursor and labels are restored on both paths, before an exception travels on to
    // ui::Guarded.
    try {
        consolidate(request);
    } catch (...) {
        cleanUp();
        btnFinish->setEnabled(true);
        throw;
    }
    cleanUp();
    btnSwitchTo->show();
    btnSwitchBack->show();
    btnSwitchBack->setChecked(true);
    btnCancel->setText(QStringLiteral("Close"));
}

void TConsolidationForm::switchToClick()
{
    if (switched_)
        return;
    // The clicked button is already down at this point, so a refusal or a failure checks Switch
    // Back again to match the database still in use.
    if (otherScreensOpen()) {
        btnSwitchBack->setChecked(true);
        ui::ShowInformation(QStringLiteral("Please close all the other open forms before switching to the consolidated company"));
        return;
    }
    try {
        switching_.toConsolidation(consolidationDatabase());
    } catch (...) {
        btnSwitchBack->setChecked(true);
        throw;
    }
    // Set only after the callback has returned, so a failed switch does not count as one.
    switched_ = true;
    btnFinish->setEnabled(false);
    btnBack->setEnabled(false);
}

void TConsolidationForm::switchBackClick()
{
    if (!switched_)
        return;
    if (otherScreensOpen()) {
        btnSwitchTo->setChecked(true);
        ui::ShowInformation(QStringLiteral("Please close all the other open forms before switching back"));
        return;
    }
    switching_.back();
    switched_ = false;
    // Only Back is enabled; Finish becomes available again through Back and Next.
    btnBack->setEnabled(true);
}

void TConsolidationForm::closeEvent(QCloseEvent* event)
{
    // The callback runs only while switched, and the flag is cleared only when ui::Guarded returns
    // true. The event goes on to QWidget in either case.
    if (switched_ && ui::Guarded([this] { switching_.back(); }))
        switched_ = false;
    QWidget::closeEvent(event);
}

} // namespace company
