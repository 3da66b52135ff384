#pragma once
// The small report dialogs of the payroll menu: captioned choices above a "Print" and a close
// button, the close button closing the dialog.
#include <QString>

#include <utility>
#include <vector>

class QPushButton;
class QWidget;

namespace payroll {

void LayOutReportDialog(QWidget& dialog, const std::vector<std::pair<QString, QWidget*>>& rows, QPushButton* print,
                        QPushButton* close);

} // namespace payroll
