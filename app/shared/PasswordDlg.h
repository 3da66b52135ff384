#pragma once
// The small dialog in which maintenance commands ask for a service code.
#include <QDialog>

class QLineEdit;

class TPasswordDlgForm : public QDialog
{
    Q_OBJECT

public:
    explicit TPasswordDlgForm(QWidget* parent = nullptr);

    QLineEdit* edtPassword;
};

// Shows the dialog modally; the text typed when the user confirms, empty when cancelled.
QString ShowServiceCodeDialog();
