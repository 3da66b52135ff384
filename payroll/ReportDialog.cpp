/*
 * Arranges widgets that the caller has already made into a finished report dialog, and leaves the
 * print button's action to the caller.
 */
#include "payroll/ReportDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace payroll {

void LayOutReportDialog(QWidget& dialog, const std::vector<std::pair<QString, QWidget*>>& rows, QPushButton* print,
                        QPushButton* close)
{
    auto* form = new QFormLayout;
    for (const auto& [caption, editor] : rows)
        form->addRow(caption, editor);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(print);
    buttons->addWidget(close);
    buttons->addStretch();
    // Passing the dialog installs the layout on it, and Qt then makes the dialog the parent of the
    // widgets in the nested layouts.
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addStretch();
    QObject::connect(close, &QPushButton::clicked, &dialog, &QWidget::close);
}

} // namespace payroll
