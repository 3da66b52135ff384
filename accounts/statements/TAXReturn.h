#pragma once
// TTAXReturnForm: the stored tax return workbooks (TaxTemplates.h) listed, added and deleted, and
// one of them run with the value "Date" (now) into a workbook the user names. The period controls
// are the user's reference only: a template computes its own period from the date.
#include <QWidget>

#include <vector>

class QListWidget;
class QPushButton;
class ReportPeriodBox;
struct TaxTemplate;

class TTAXReturnForm : public QWidget
{
    Q_OBJECT
public:
    explicit TTAXReturnForm(QWidget* parent = nullptr);
    ~TTAXReturnForm() override;

    ReportPeriodBox* gbPeriod;
    QListWidget* grdTemplates;
    QPushButton* cxbtnGenerate;
    QPushButton* cxbtnCancel;
    QPushButton* btnAdd;
    QPushButton* cxButton1;

    void btnAddClick();
    void cxButton1Click();
    void cxbtnGenerateClick();
    // The template rows as listed.
    const std::vector<TaxTemplate>& Templates() const { return templates_; }

private:
    void loadTemplates(int selectId);
    int currentTemplateId() const;

    std::vector<TaxTemplate> templates_;
};
