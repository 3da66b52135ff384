#pragma once
// The consolidation wizard, opened in a tab: the companies to add up on its first page, the run on
// its second, then the switch of the main window to the consolidation database and back.
#include "company/Consolidation.h"

#include <QWidget>

class QButtonGroup;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace company {

// What the wizard needs of the session.
struct ConsolidationSession
{
    QString shareFolder;     // holds the company list
    QString databaseFolder;  // the installation's
    platform::db::Credentials administrator;
    QString edition = QString::fromLatin1(ProgramEdition);
    ScriptTool tool = ScriptTool::Automatic;
    QDate yearStart;
    QDate yearEnd;
    QString yearCaption;
    QString baseCurrency;
    QString userId;
};

// What the main window does for the two switch buttons: point its connections and menus at the
// consolidation database, and back at the company's.
struct ConsolidationSwitch
{
    std::function<void(const platform::db::DatabaseName& consolidation)> toConsolidation;
    std::function<void()> back;
};

class TConsolidationForm : public QWidget
{
    Q_OBJECT

public:
    TConsolidationForm(const ConsolidationSession& session, const ConsolidationSwitch& switching,
                       QWidget* parent = nullptr);

    // Checks the company of that code in the grid; false when it is not listed.
    bool checkCompany(const QString& code, bool checked = true);
    int currentPage() const;
    platform::db::DatabaseName consolidationDatabase() const;

    QTableWidget* grdCompanies = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnFinish = nullptr;
    QPushButton* btnCancel = nullptr;
    QLabel* lblSummary = nullptr;
    QLabel* lblProcessing = nullptr;
    QPushButton* btnSwitchTo = nullptr;
    QPushButton* btnSwitchBack = nullptr;

protected:
    // Closing the wizard while switched takes the program back to the company first.
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildSetupPage();
    QWidget* buildProcessPage();
    void loadCompanies();
    QList<ConsolidatedCompany> checkedCompanies() const;
    void btnNextClick();
    void btnBackClick();
    void btnFinishClick();
    void switchToClick();
    void switchBackClick();

    ConsolidationSession session_;
    ConsolidationSwitch switching_;
    QList<ConsolidatedCompany> companies_;  // in grid order
    QStackedWidget* pages_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QButtonGroup* switchGroup_ = nullptr;
    bool switched_ = false;
};

} // namespace company
