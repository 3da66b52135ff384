#pragma once
// The whole program on a scratch company, for tests of screens and of the joints between parts.
// It starts as the program's entry does: the installation's INI file and shared folder, the global
// objects behind the splash (the main window's start, the sign-in window, every data module of the
// program), then the real sign-in of "ADMIN" (or the options' user) through the sign-in dialog and
// the opening of company "TST" (see TstCompany.h) and its year 1 (2023). Every screen and data
// module of the program is registered. Screens then open from their package and form number
// through the real dispatchers.
//
// One session per test: it owns the program's globals while it lives.
#include "testkit/CompanyDatabase.h"
#include "testkit/FakeProgram.h"
#include "platform/ui/DialogHook.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

class QWidget;
class TMainForm;
struct ProgramObjects;

namespace testkit {

struct ProgramOptions
{
    QString dateFormat = QStringLiteral("dd/mm/yyyy");  // DATE_FORMAT of the INI file
    // Rows added to the company's first save, before the program starts.
    std::function<void(const QSqlDatabase&)> moreRows;
    // The user who signs in, with the password "Secret" (moreRows adds any user but "ADMIN").
    QString userId = QStringLiteral("ADMIN");
};

class ProgramSession
{
public:
    // With companyFile, the file of a company that another session (another process) made, the
    // session signs in to that one as a further workstation, without a company of its own
    // (database() is then invalid) and without writing the company or options.moreRows.
    explicit ProgramSession(const ProgramOptions& options = {}, const QString& companyFile = {});
    ~ProgramSession();
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    // False when start-up or the sign-in failed; the messages shown say why.
    bool signedIn() const { return signedIn_; }
    TMainForm& main() const;
    QSqlDatabase database() const { return database_ ? database_->connection() : QSqlDatabase(); }
    QString shareFolder() const { return share_.path(); }
    QString databaseFolder() const;
    // The dialogs shown so far (messages, questions); answers for the next ones.
    ui::DialogAnswers& answers() { return answers_; }
    QStringList messages() const { return answers_.texts(); }

    struct Opened
    {
        QWidget* screen = nullptr;  // the screen in front afterwards, or null when none opened
        QStringList messages;       // what the attempt showed
    };
    // Clicks the menu item of the form as the program does: as a posted event, so that what it
    // throws takes the program's way to a message box. The caption is the menu's own when the
    // menus hold the form, else the one given.
    Opened openForm(const QString& package, int formNo, const QString& caption = {});
    // Runs the action as the program runs a user's action (a posted event) and returns what it
    // showed.
    QStringList runAsUserAction(const std::function<void()>& action);

private:
    // Files the program hands to the desktop go to a stand-in, never to a real viewer.
    FakeProgram desktop_{QStringLiteral("xdg-open")};
    std::optional<CompanyDatabase> database_;
    QTemporaryDir attachedFolder_;  // the link to another session's company
    QTemporaryDir share_;
    QTemporaryDir installation_;
    ui::DialogAnswers answers_;
    std::unique_ptr<ProgramObjects> objects_;
    bool signedIn_ = false;
};

} // namespace testkit
