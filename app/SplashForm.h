#pragma once
// The splash window with its progress bar: the first page while the program starts, the second
// while the user signs in and the company opens.
#include <QWidget>

class QLabel;
class QProgressBar;
class QStackedWidget;

class TSplashForm : public QWidget
{
    Q_OBJECT

public:
    explicit TSplashForm(QWidget* parent = nullptr);
    ~TSplashForm() override;

    QStackedWidget* pages = nullptr;
    QProgressBar* progressBar = nullptr;
    QLabel* appNameLabels[2] = {};
    QLabel* versionLabels[2] = {};
    QLabel* yearLabels[2] = {};

    // Moves the bar on by the step (the bar stops at its maximum of 100) and repaints at once.
    void Advance(int step);
    void SetProgress(int value);
    void ShowSignInPage();
};

// The program's splash while it lives.
extern TSplashForm* SplashForm;
// Advances the splash when there is one.
void AdvanceSplash(int step);
