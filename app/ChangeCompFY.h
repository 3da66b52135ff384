#pragma once
// The change-of-year dialog: every financial year of the company by its display text, the open
// year selected. "Apply" leaves the chosen year as the current row of the years it was given.
#include <QDialog>

class QPushButton;

namespace platform::db {
class ClientDataSet;
}

namespace ui {
class DataGrid;
}

class TChangeCompFYForm : public QDialog
{
    Q_OBJECT

public:
    // years: the login data module's financial years (with "yearstr"); they are reopened and
    // the year openYear becomes their current row.
    TChangeCompFYForm(platform::db::ClientDataSet& years, int openYear, QWidget* parent = nullptr);

    ui::DataGrid* grdYears;
    QPushButton* btnApply;
    QPushButton* btnClose;
};
