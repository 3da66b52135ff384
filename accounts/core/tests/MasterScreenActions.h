#pragma once
// What a user does on a small master screen in the program's main window: a click as a user
// action (the dialogs it showed come back) and typing into a field's editor.
#include "AccountsFixture.h"
#include "accounts/core/SmallMaster.h"
#include "testkit/ProgramSession.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

inline QStringList clickAsUser(testkit::ProgramSession& session, QPushButton* button)
{
    return session.runAsUserAction([button] { button->click(); });
}

inline void typeIntoField(TSmallMasterForm* screen, const QString& field, const QString& text)
{
    auto* editor = qobject_cast<QLineEdit*>(screen->panel->editor(field));
    ASSERT_NE(editor, nullptr) << field.toStdString();
    editor->setFocus();
    editor->selectAll();
    typeInto(editor, text);
}
