#pragma once
// TS_AWBPrintDialogForm ("Print Airway bill"): the choice of the fourteen copies of a master air
// waybill printed on blank paper. ShowAWBPrintDialog returns the chosen copies as the copy list
// that the report output prints: the count as text, then each copy's numbered name.
#include "app/base/ReportOutput.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QPushButton;

class TS_AWBPrintDialogForm : public QDialog
{
    Q_OBJECT
public:
    explicit TS_AWBPrintDialogForm(QWidget* parent = nullptr);

    std::array<QCheckBox*, 14> cb{};  // cb1 .. cb14
    QCheckBox* cbAll;
    QPushButton* btnPrint;
    QPushButton* btnClose;

    void cbAllClick();
    // The ticked copies, numbered in box order.
    TPrintCopies Copies() const;
};

TPrintCopies ShowAWBPrintDialog();
