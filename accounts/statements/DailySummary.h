#pragma once
// "Daily Summary": per day and account, the net movement of the accounts of one level-3 group,
// positive on the side of the group's nature.
#include "platform/db/ClientDataSet.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QDateEdit;
class QPushButton;
namespace report {
class ClientDataSetPipeline;
class Report;
}

class TDailySummaryForm : public QWidget
{
    Q_OBJECT
public:
    explicit TDailySummaryForm(QWidget* parent = nullptr);
    ~TDailySummaryForm() override;

    QComboBox* cxCBLName;  // lists LNAME, keeps LCODE
    QDateEdit* cxdtFrom;
    QDateEdit* cxdtTo;
    QPushButton* cxBtnExecute;
    QPushButton* cxBtnClose;

    platform::db::ClientDataSet cdsAcLevel;
    platform::db::ClientDataSet cdsDaily;
    std::unique_ptr<report::Report> rptDaily;

    void FormCreate();
    void cxBtnExecuteClick();

private:
    std::unique_ptr<report::ClientDataSetPipeline> pipeline_;
};
