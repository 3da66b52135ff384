#pragma once
// TS_NewJobTypeForm: the job-type picker of the shipping setup. It lists the catalogue's job
// types that the open year's series lack and adds the one chosen as a new series row. The
// caller shows it modally; the result is Accepted when the row was written.
#include "platform/db/ClientDataSet.h"

#include <QDialog>

class QComboBox;
class QPushButton;

class TS_NewJobTypeForm : public QDialog
{
    Q_OBJECT

public:
    explicit TS_NewJobTypeForm(QWidget* parent = nullptr);
    ~TS_NewJobTypeForm() override;

    QComboBox* cbAvailableJobs;  // "Available Jobs"
    QPushButton* btnSave1;
    QPushButton* btnUndo1;
    // The types offered: JOB_TYPE, JOB_DESCRIPTON, FORMNO.
    platform::db::ClientDataSet cdsCatalogue;

    void AddCatalogueType(const QString& code, const QString& description, int formNo);
    void btnSave1Click();
    void btnUndo1Click();
};
