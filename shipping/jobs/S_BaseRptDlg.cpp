#include "shipping/jobs/S_BaseRptDlg.h"

#include "platform/ui/Messages.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

TS_BaseRptDlgForm::TS_BaseRptDlgForm(const QString& caption, QWidget* parent)
    : QWidget(parent), cxpgRpts(new QTabWidget(this)), cxtbsGen(new QWidget(cxpgRpts)), pnlRight(new QWidget(this)),
      rightLayout(new QVBoxLayout(pnlRight)), cxbtnExecute(new QPushButton(QStringLiteral("Print"), pnlRight)),
      cxbtnCancel(new QPushButton(QStringLiteral("Close"), pnlRight)), SB(new QStatusBar(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    cxtbsGen->setObjectName(QStringLiteral("cxtbsGen"));
    rightLayout->addStretch();
    rightLayout->addWidget(cxbtnExecute);
    rightLayout->addWidget(cxbtnCancel);
    connect(cxbtnCancel, &QPushButton::clicked, this, &QWidget::close);

    auto* body = new QHBoxLayout;
    body->addWidget(cxpgRpts, 1);
    body->addWidget(pnlRight);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(SB);
}

void TS_BaseRptDlgForm::FormCreate()
{
    cxpgRpts->setCurrentIndex(0);
}

void TS_BaseRptDlgForm::bindExecute(std::function<void()> print)
{
    connect(cxbtnExecute, &QPushButton::clicked, this, [this, print = std::move(print)] {
        cxbtnExecute->setEnabled(false);
        ui::Guarded(print);
        cxbtnExecute->setEnabled(true);
    });
}
