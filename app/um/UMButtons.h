#pragma once

class QPushButton;
class QString;
class QWidget;

// A push button of the user-manager dialogs: named for tests and never the default button,
// so that Enter in an editor does not press it.
QPushButton* dialogButton(QWidget* parent, const QString& objectName, const QString& caption);
