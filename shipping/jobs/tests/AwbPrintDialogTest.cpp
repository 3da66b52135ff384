// The copy dialog of the master air waybill: the ticked copies come back numbered in box order
// after the count; closing it gives no copies.
#include "platform/ui/DialogHook.h"
#include "shipping/jobs/S_AWBPrintDialog.h"

#include <QCheckBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Registers the handler before the blocking call, so `work` runs on the form while it is open. The
// reference cast throws if some other dialog appears. Each `work` passed in ends with a click on
// Print or Close, and the copies returned reflect that click.
TPrintCopies runDialog(const std::function<void(TS_AWBPrintDialogForm&)>& work)
{
    ui::DialogAnswers answers;
    answers.handleModal([&work](QDialog& dialog) {
        auto& form = dynamic_cast<TS_AWBPrintDialogForm&>(dialog);
        EXPECT_EQ(form.windowTitle(), "Print Airway bill");
        work(form);
    });
    return ShowAWBPrintDialog();
}

TEST(AwbPrintDialog, TickedCopiesComeBackNumberedInBoxOrder)
{
    const TPrintCopies two = runDialog([](TS_AWBPrintDialogForm& form) {
        // One click on the all box must leave every box clear, so only the two ticks below count.
        form.cbAll->click();
        for (QCheckBox* box : form.cb)
            EXPECT_FALSE(box->isChecked());
        form.cb[1]->setChecked(true);
        form.cb[3]->setChecked(true);
        form.btnPrint->click();
    });
    // Slot 0 holds the count as text and the copies follow from slot 1. The number inside a label
    // follows its slot, not its box: box 3 is the second one ticked, so it reads COPY 2.
    EXPECT_EQ(two[0], "2");
    EXPECT_EQ(two[1], "ORIGINAL 1 (FOR CONSIGNEE)");
    EXPECT_EQ(two[2], "COPY 2 (DELIVERY RECEIPT)");
    for (size_t i = 3; i < two.size(); ++i)
        EXPECT_TRUE(two[i].isEmpty()) << i;

    const TPrintCopies all = runDialog([](TS_AWBPrintDialogForm& form) {
        // The caption has a gap of two spaces where the returned text carries the number, as slot
        // 1 below shows.
        EXPECT_EQ(form.cb[0]->text(), "ORIGINAL  (FOR ISSUING CARRIER)");
        // The first click clears the boxes and the second ticks them all.
        form.cbAll->click();
        form.cbAll->click();
        form.btnPrint->click();
    });
    EXPECT_EQ(all[0], "14");
    EXPECT_EQ(all[1], "ORIGINAL 1 (FOR ISSUING CARRIER)");
    EXPECT_EQ(all[10], "COPY 10 (EXTRA COPY FOR CARRIER)");
    EXPECT_EQ(all[11], "COPY 11 (EXTRA COPY FOR CARRIER)");
    EXPECT_EQ(all[13], "COPY 13 (EXTRA COPY)");
    EXPECT_EQ(all[14], "COPY 14 (EXTRA COPY)");
    EXPECT_TRUE(all[15].isEmpty());
}

TEST(AwbPrintDialog, CloseGivesNoCopiesEvenWithBoxesTicked)
{
    const TPrintCopies none = runDialog([](TS_AWBPrintDialogForm& form) { form.btnClose->click(); });
    // The count is the text "0" here, not an empty string.
    EXPECT_EQ(none[0], "0");
    EXPECT_TRUE(none[1].isEmpty());
}

} // namespace
