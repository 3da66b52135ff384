#pragma once
// TParentGroupForm: picks the account sub-group under which the employee screen codes new
// employee accounts. The opener sets the label and fills the "Group" combo with names of
// sub-groups; "Ok" keeps the chosen sub-group's code and the first character of its code mode
// in gvParentGroupCode and gvParentGroupAlpha.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

extern QString gvParentGroupCode;
extern QString gvParentGroupAlpha;

class TParentGroupForm : public QDialog
{
    Q_OBJECT
public:
    explicit TParentGroupForm(QWidget* parent = nullptr);

    QLabel* lblCaption;
    QComboBox* cmbGroup;
    QPushButton* btnOk;

    void btnOkClick();

protected:
    void showEvent(QShowEvent* event) override;
};
