#pragma once
// The embedded browser of the desk screens. Its engine runs its pages in a sandbox that cannot
// start under the root user (the program's service accounts and the tests run so); there, and
// only there, the sandbox is switched off before the first page is made.
class QWebEngineView;
class QWidget;

// How a page's scripts may talk to the user: through the browser's dialogs, or not at all (a page
// shown only to be looked at, whose script messages would only interrupt).
enum class ScriptDialogs { Shown, Silent };

// A browser view for the screen; the engine is prepared on the first call.
QWebEngineView* NewWebPage(QWidget* parent, ScriptDialogs dialogs = ScriptDialogs::Shown);
