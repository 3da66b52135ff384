#pragma once
// The server-settings dialog that fills the installation's settings file: the database server
// and folder, the shared folder and the date format.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class TServerSettingsForm : public QDialog
{
    Q_OBJECT

public:
    explicit TServerSettingsForm(bool terminateOnCancel, QWidget* parent = nullptr);

    QLineEdit* EditServerName;
    QLineEdit* EditDatabasePath;
    QLineEdit* EditResourcePath;
    QComboBox* cmbDateFormat;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    // An empty shared folder is filled with the program's folder without its "Bin" sub-folder.
    void FormShow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void btnCancelClick();

    bool terminateOnCancel_;
};

// Shows the dialog modally with the four values; after "Ok" they come back trimmed (the date
// format as typed) and the result is true. "Cancel" returns false, and asks the program to end
// when terminateOnCancel is set.
bool ShowServerSettings(QString& serverName, QString& databasePath, QString& sharedPath, bool terminateOnCancel,
                        QString& dateFormat);
