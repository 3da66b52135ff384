#pragma once
// "Transaction Statistics": per accounting voucher type, how many active and how many cancelled
// vouchers a date range holds.
#include "platform/db/ClientDataSet.h"

#include <QWidget>

#include <memory>

class QDateEdit;
class QPushButton;
namespace report {
class ClientDataSetPipeline;
class Report;
}

class TTranStatisticsForm : public QWidget
{
    Q_OBJECT
public:
    explicit TTranStatisticsForm(QWidget* parent = nullptr);
    ~TTranStatisticsForm() override;

    QDateEdit* cxdtFrom;
    QDateEdit* cxdtTo;
    QPushButton* cxbtnExecute;
    QPushButton* cxbtnCancel;

    platform::db::ClientDataSet cdsTranStatistics;
    std::unique_ptr<report::Report> rptTranStatistics;

    void FormCreate();
    void cxbtnExecuteClick();

private:
    std::unique_ptr<report::ClientDataSetPipeline> pipeline_;
};
