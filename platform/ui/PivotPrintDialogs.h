#pragma once
// What the user may change about the print of a pivot or its chart: the page ("Page Setup":
// paper, orientation, margins) and the report ("Designer": its title, the footer of its last
// page and whether the columns share the page width). Both answer through the dialog hook.
#include "platform/report/ReportLayout.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

namespace ui {

class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PageSetupDialog(const report::PageSetup& page, QWidget* parent = nullptr);

    QComboBox* cmbPaper;        // "A4", "A3", "A5", "Letter", "Legal"
    QComboBox* cmbOrientation;  // "Portrait", "Landscape"
    QDoubleSpinBox *spnTop, *spnBottom, *spnLeft, *spnRight;  // millimetres

    report::PageSetup page() const;
};

// The text and width choices of a pivot's printout.
struct PivotPrintDesign {
    QString title;
    QString footer;
    bool autoWidth = false;
};

class PivotDesignDialog : public QDialog {
    Q_OBJECT
public:
    explicit PivotDesignDialog(const PivotPrintDesign& design, QWidget* parent = nullptr);

    QLineEdit* edtTitle;
    QLineEdit* edtFooter;
    QCheckBox* chkAutoWidth;  // "Columns share the page width"

    PivotPrintDesign design() const;
};

// Each changes what it is given only when its dialog is accepted, and says so.
bool EditPageSetup(QWidget* parent, report::PageSetup& page);
bool EditPivotPrintDesign(QWidget* parent, PivotPrintDesign& design);

} // namespace ui
