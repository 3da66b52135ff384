/*
 * Runs a handler and turns what it throws into a message box and a false result, so that
 * exceptions do not travel on into the event loop.
 */
#include "app/um/UMErrors.h"

#include "platform/db/DataSetErrors.h"
#include "platform/db/DbError.h"

bool RunUMAction(const std::function<void()>& action)
{
    // The most derived type is caught first: as an InitError, a UMRefusal would otherwise lose its
    // kind.
    try {
        action();
        return true;
    } catch (const UMRefusal& refusal) {
        ui::MessageDlg(refusal.text(), refusal.kind(), ui::MsgButton::Ok);
    } catch (const InitError& refusal) {
        ui::MessageDlg(refusal.message(), ui::MsgType::Warning, ui::MsgButton::Ok);
    } catch (const platform::db::SilentAbort&) {
    } catch (const platform::db::DbError& error) {
        ui::MessageDlg(QStringLiteral("Error: %1").arg(error.message()), ui::MsgType::Error, ui::MsgButton::Ok);
    } catch (const std::exception& error) {
        ui::MessageDlg(QStringLiteral("Error: %1").arg(QString::fromUtf8(error.what())), ui::MsgType::Error,
                       ui::MsgButton::Ok);
    }
    // SilentAbort also ends here, without a box.
    return false;
}
