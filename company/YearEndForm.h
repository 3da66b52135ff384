#pragma once
// The year-end wizard: three pages without tabs (the start, the new year's settings, the progress
// log) that open the next financial year of the signed-in company when "Start" is pressed.
#include "company/YearEnd.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStackedWidget;

namespace company {

// What the wizard needs of the session.
struct YearEndSession
{
    QSqlDatabase db;          // the company's accounts connection
    QString companyCode;
    QString companyName;
    int openFinYrCode = 0;
    QString openYearCaption;  // "yearstr" of the open year
    QDate openYearEnd;        // last day of the open year's end month
    bool isLastYear = false;
};

class TYearEndForm : public QDialog
{
    Q_OBJECT

public:
    // Throws InitError "Failed to create financial year." when the open year's end is invalid.
    explicit TYearEndForm(const YearEndSession& session, QWidget* parent = nullptr);

    int currentPage() const;
    QStringList logLines() const;
    const NewFinancialYear& newYear() const { return year_; }

    QPushButton* btnBack = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnCancel = nullptr;
    QSpinBox* edtStartMonth = nullptr;
    QSpinBox* edtStartYear = nullptr;
    QSpinBox* edtEndMonth = nullptr;
    QSpinBox* edtEndYear = nullptr;
    QGroupBox* grpParameters = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildStartPage();
    QWidget* buildSettingsPage();
    QWidget* buildLogPage();
    void btnNextClick();
    void btnBackClick();
    void showStep(int step);
    void acceptSettings();
    void run();
    void log(const QString& line);

    YearEndSession session_;
    NewFinancialYear year_;
    QStackedWidget* pages_ = nullptr;
    QListWidget* logList_ = nullptr;
    int step_ = 0;
};

// The main window's "Year End Process": with the view right on form 505 of "AC" the wizard opens
// modally (tag is stored on it and has no other use); without it nothing happens.
void RunYearEndWizard(int tag);

} // namespace company
