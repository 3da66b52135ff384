#pragma once
// "Data Verification" of the shipping layer: the cost-of-sales recalculation of shipping
// invoices (one voucher or a period) and the merge of duplicate consignees and shippers.
#include <QDate>
#include <QSqlDatabase>
#include <QWidget>

#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace company {

class TSPBalUpdateForm : public QWidget
{
    Q_OBJECT

public:
    // db: the company's connection for the maintenance (no transaction open on it); finYrCode:
    // the session's financial year, which every recalculation passes.
    TSPBalUpdateForm(const QSqlDatabase& db, int finYrCode, QWidget* parent = nullptr);

    QTabWidget* pages = nullptr;
    QComboBox* cmbTransaction = nullptr;
    QRadioButton* rbPeriodWise = nullptr;
    QRadioButton* rbSelectedVoucher = nullptr;
    QLabel* lblPeriod = nullptr;
    QComboBox* cmbPeriod = nullptr;
    QDateEdit* dtpFrom = nullptr;
    QDateEdit* dtpTo = nullptr;
    QLabel* lblVoucherNo = nullptr;
    QLineEdit* edVoucherNo = nullptr;
    QPushButton* btnExecute = nullptr;
    QPushButton* btnProcess = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* btnClose = nullptr;

    void btnExecuteClick();
    void MergeDuplicateCustomers();

private:
    QWidget* recalculationPage();
    QWidget* duplicatesPage();
    void periodChanged(int index);
    void modeChanged();

    QSqlDatabase db_;
    int finYrCode_ = 0;
    std::vector<QDate> periodStarts_;
    std::vector<QDate> periodEnds_;
};

} // namespace company
