#pragma once
// TAssetDepreciationForm: the schedule of the company's active fixed assets as on the last day of
// a month of the open year, the month's depreciation journal it gives, and the posting of that
// journal once (DepreciationSets.h). The schedule prints in two formats: the asset report of the
// accounting report module, and the grid itself.
#include <QWidget>

#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class TDepreciationSets;
class TdmFinRpt;
namespace ui {
class DataGrid;
}

class TAssetDepreciationForm : public QWidget
{
    Q_OBJECT
public:
    explicit TAssetDepreciationForm(QWidget* parent = nullptr);
    ~TAssetDepreciationForm() override;

    QComboBox* cxLkpPeriod;  // "Month": the periods of the open year by MonthYear
    QPushButton* btnPrint1;
    QPushButton* btnPrint2;
    QPushButton* cxbtnClose;
    QPushButton* cxbtnPost;
    QLabel* lblPostingDate;
    QDateEdit* cxdeAsOnDate;  // set by the program, never shown
    ui::DataGrid* cxgrdAsset;
    ui::DataGrid* cxgrdJv;
    ui::DataGrid* cxgrdPosted;

    TDepreciationSets& Sets() const { return *sets_; }
    // The accounting report module that prints "Format 1", made when first needed.
    TdmFinRpt& FinRpt();

    void cxLkpPeriodPropertiesEditValueChanged();
    void cxbtnPostClick();
    void btnPrint1Click();
    void btnPrint2Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormShow();
    void setAsOnDate(const QDate& date);
    void calculate();
    QString scheduleTitle() const;

    std::unique_ptr<TDepreciationSets> sets_;
    std::unique_ptr<TdmFinRpt> finRpt_;
};
