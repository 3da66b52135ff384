/*
 * Asks for one account sub-group and hands the answer back through two globals rather than a
 * return value. The opener fills the combo before showing the dialog, showEvent puts it on the
 * first name, and the Ok handler looks the chosen name up in ACLEVEL3 before accepting.
 */
#include "accounts/core/ParentGroup.h"

#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

QString gvParentGroupCode;
QString gvParentGroupAlpha;

TParentGroupForm::TParentGroupForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString());
    auto* layout = new QVBoxLayout(this);
    lblCaption = new QLabel(this);
    cmbGroup = new QComboBox(this);
    cmbGroup->setObjectName(QStringLiteral("cmbGroup"));
    cmbGroup->setAccessibleName(QStringLiteral("Group"));
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    layout->addWidget(lblCaption);
    layout->addWidget(cmbGroup);
    layout->addWidget(btnOk);
    connect(btnOk, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnOkClick(); }); });
}

void TParentGroupForm::showEvent(QShowEvent* event)
{
    // An empty combo has no row to select, so its index is left alone.
    if (cmbGroup->count() > 0)
        cmbGroup->setCurrentIndex(0);
    QDialog::showEvent(event);
}

void TParentGroupForm::btnOkClick()
{
    QSqlQuery found = platform::db::execute(AccountsConnection(),
                                            QStringLiteral("select L3_CODE, ALPHA_CODES from ACLEVEL3 where L3_NAME = ?"),
                                            {cmbGroup->currentText()});
    if (found.next()) {
        gvParentGroupCode = found.value(0).toString().trimmed();
        // Cut to one character after trimming: " Auto" gives "A", and a null or blank column gives
        // an empty string.
        gvParentGroupAlpha = found.value(1).toString().trimmed().left(1);
    }
    accept();
}
