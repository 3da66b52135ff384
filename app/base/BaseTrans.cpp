/*
 * Extends the base entry screen with a second dataset for the lines and with printing. Its
 * constructor binds its own handlers over those of the base; Undo and the state handler call the
 * base version, while Cancel and Print only test the user's right and leave the work to a
 * descendant's handler.
 */
#include "app/base/BaseTrans.h"

#include "app/base/Exceptions.h"
#include "app/shared/UserRights.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

using platform::db::DataSetState;

TBaseTransForm::TBaseTransForm(QWidget* parent)
    : TBaseMasterForm(parent), btnPrint(new QPushButton(QStringLiteral("&Print"), pnlButtons)),
      btnPrintDirect(new QPushButton(QStringLiteral("&Print"), pnlButtons)), lblTranName(new QLabel(pnlButtons)),
      pnlTrans(new QWidget(pnlBody)), transLayout(new QVBoxLayout(pnlTrans))
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    btnDelete->setText(QStringLiteral("Cancel"));
    auto* bar = static_cast<QHBoxLayout*>(pnlButtons->layout());
    // Search is at index 6 of the bar, so the print buttons land at 7 and 8 and Close moves to 9.
    bar->insertWidget(bar->indexOf(btnFind) + 1, btnPrint);
    bar->insertWidget(bar->indexOf(btnPrint) + 1, btnPrintDirect);
    QFont title = lblTranName->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.4);
    lblTranName->setFont(title);
    bar->addWidget(lblTranName);
    bodyLayout->addWidget(pnlTrans, 1);
    mnuCloneTransaction = PopupMenu->addAction(QStringLiteral("Clone Transaction"));
    PopupMenu->addSeparator();

    bindClick(btnDelete, [this] { btnDeleteClick(); });
    bindClick(btnPrint, [this] { btnPrintClick(); });
    bindClick(btnPrintDirect, [this] { btnPrintClick(); });
    bindClick(btnUndo, [this] { btnUndoClick(); });
    bindStateChange([this] { dsEntryStateChange(); });
    bindShow([this] { FormShow(); });
    // The base constructor ran its own state handler before the print buttons existed, so they get
    // their first state here.
    dsEntryStateChange();
}

void TBaseTransForm::setDetailSource(platform::db::ClientDataSet* dataSet)
{
    dsDetEntry_ = dataSet;
    watchStateOf(dataSet);
}

void TBaseTransForm::FormShow()
{
    lblTranName->setText(windowTitle());
}

// Leaves the base handler out on purpose of the design: a transaction row is not deleted here.
void TBaseTransForm::btnDeleteClick()
{
    if (!gvCanDelete)
        throw InitError(QStringLiteral("Cancel access denied."));
}

void TBaseTransForm::btnPrintClick()
{
    if (!gvCanPrint)
        throw InitError(QStringLiteral("Print Preview Access Denied"));
}

void TBaseTransForm::btnUndoClick()
{
    // The lines are cancelled before the entry they belong to. An inactive or browsing dataset has
    // nothing to cancel.
    if (dsDetEntry_ && dsDetEntry_->State() != DataSetState::Browse && dsDetEntry_->State() != DataSetState::Inactive)
        dsDetEntry_->Cancel();
    TBaseMasterForm::btnUndoClick();
}

void TBaseTransForm::dsEntryStateChange()
{
    TBaseMasterForm::dsEntryStateChange();
    // Copied from New, so the base handler must have run first: printing is off while the entry is
    // being edited.
    btnPrint->setEnabled(btnNew->isEnabled());
    btnPrintDirect->setEnabled(btnNew->isEnabled());
}
