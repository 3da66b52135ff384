// The container-type screen in the program's main window on a scratch company: a new type is
// saved with import and export charges numbered across both pages, each page showing and
// offering only its own direction; a refused type writes none of its charges and stays on screen.
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "shipping/masters/S_Container.h"
#include "testkit/ProgramSession.h"

#include <QAbstractItemModel>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

using platform::db::DataSetState;

class ContainerScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString();
        // Charges 2 and 3 serve both directions, charge 4 liner import only.
        exec("update S_CHARGE set LITAG = 'Y', LETAG = 'Y' where CHARGEKEY in (2, 3)");
        exec("update S_CHARGE set LITAG = 'Y', LETAG = 'N' where CHARGEKEY = 4");
        const testkit::ProgramSession::Opened opened = session.openForm("SP", 114);
        ASSERT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        screen = qobject_cast<TS_ContainerForm*>(opened.screen);
        ASSERT_NE(screen, nullptr);
    }
    QStringList click(QPushButton* button)
    {
        return session.runAsUserAction([button] { button->click(); });
    }
    QVariant value(const QString& sql, const QVariantList& params = {}) const
    {
        return platform::db::selectValue(session.database(), sql, params);
    }
    void exec(const QString& sql) { platform::db::execute(session.database(), sql); }
    // Adds a charge on the page shown (0 import, 1 export) with that charge and price.
    void addCharge(int page, int chargeKey, double price)
    {
        screen->pgCharges->setCurrentIndex(page);
        click(screen->btnAddCharge);
        platform::db::ClientDataSet& charges = screen->sets.fdqContainerCharges;
        charges.FieldByName("CHARGEKEY").SetValue(chargeKey);
        charges.FieldByName("PRICE").SetValue(price);
        charges.Post();
    }
    void newType(const QVariant& sizeCode)
    {
        click(screen->btnNew);
        screen->sets.fdqContainerType.FieldByName("SIZE_CODE").SetValue(sizeCode);
        screen->sets.fdqContainerType.FieldByName("DESCRIPTION").SetValue("TEST TYPE");
        screen->sets.fdqContainerType.FieldByName("CONTAINER_TYPE").SetValue("DRY");
    }

    testkit::ProgramSession session;
    TS_ContainerForm* screen = nullptr;
};

TEST_F(ContainerScreen, ATypeIsSavedWithChargesNumberedAcrossBothPages)
{
    EXPECT_EQ(screen->windowTitle(), "Container Type");
    EXPECT_EQ(screen->sets.fdqContainerType.RecordCount(), 161);
    EXPECT_FALSE(screen->btnAddCharge->isEnabled()) << "charges are added only while editing";

    newType("99XX");
    EXPECT_EQ(screen->sets.fdqContainerType.FieldByName("ID").AsInteger(), 162);
    EXPECT_FALSE(screen->cxGrid1->isEnabled());
    addCharge(0, 2, 100);
    addCharge(1, 2, 120);  // the same charge once for export
    addCharge(0, 4, 15.5);
    EXPECT_EQ(screen->grdImport->shownRowCount(), 2);
    EXPECT_EQ(screen->grdExport->shownRowCount(), 1);
    // A charge shows by its name.
    EXPECT_EQ(screen->grdImport->shownModel()->index(0, screen->grdImport->columnOf("CHARGEKEY")).data().toString(),
              "ADDITIONAL HANDLING CHARGES");
    // The charge list offers only the charges of the page shown.
    screen->pgCharges->setCurrentIndex(1);
    EXPECT_EQ(screen->sets.fdqCharges.RecordCount(), 2);
    screen->pgCharges->setCurrentIndex(0);
    EXPECT_EQ(screen->sets.fdqCharges.RecordCount(), 3);

    EXPECT_EQ(click(screen->btnSave), QStringList());
    EXPECT_EQ(value("select SIZE_CODE || '|' || CONTAINER_TYPE from S_CONTAINERTYPE where ID = 162").toString(), "99XX|DRY");
    QSqlQuery rows = platform::db::execute(session.database(),
        "select SLNO, JOB_TYPE, CHARGEKEY, PRICE from S_CONTAINERCHARGES where ID = 162 order by SLNO");
    QStringList saved;
    while (rows.next())
        saved << QString("%1 %2 %3 %4").arg(rows.value(0).toInt()).arg(rows.value(1).toString())
                     .arg(rows.value(2).toInt()).arg(rows.value(3).toDouble());
    EXPECT_EQ(saved, (QStringList{"1 LI 2 100", "2 LE 2 120", "3 LI 4 15.5"}));

    // Later charges go on from the last number; Delete takes a charge of the page shown only.
    click(screen->btnEdit);
    addCharge(1, 3, 30);
    EXPECT_EQ(screen->sets.fdqContainerCharges.FieldByName("SLNO").AsInteger(), 4);
    session.answers().answer(ui::MsgButton::Yes);
    const QStringList asked = click(screen->btnDeleteCharge);
    EXPECT_EQ(asked, QStringList{"Are you sure you want to delete this charge?"});
    EXPECT_EQ(click(screen->btnSave), QStringList());
    EXPECT_EQ(value("select count(*) from S_CONTAINERCHARGES where ID = 162 and JOB_TYPE = 'LE'").toInt(), 1);
    EXPECT_EQ(value("select count(*) from S_CONTAINERCHARGES where ID = 162").toInt(), 3);
}

TEST_F(ContainerScreen, ARefusedTypeWritesNoChargesAndStaysOnScreen)
{
    exec("alter table S_CONTAINERTYPE add constraint CK_NO_BAD check (SIZE_CODE <> 'BAD')");
    newType("BAD");
    addCharge(0, 2, 10);
    const QStringList shown = click(screen->btnSave);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().contains("CK_NO_BAD")) << shown.front().toStdString();
    EXPECT_EQ(value("select count(*) from S_CONTAINERTYPE where ID = 162").toInt(), 0);
    EXPECT_EQ(value("select count(*) from S_CONTAINERCHARGES").toInt(), 0);
    EXPECT_TRUE(screen->btnSave->isEnabled()) << "the type is still being edited";

    screen->sets.fdqContainerType.FieldByName("SIZE_CODE").SetValue("OK01");
    EXPECT_EQ(click(screen->btnSave), QStringList());
    EXPECT_EQ(value("select count(*) from S_CONTAINERCHARGES where ID = 162 and SLNO = 1").toInt(), 1);

    // Undo drops a new type with its charges.
    newType("UNDO");
    addCharge(1, 2, 5);
    click(screen->btnUndo);
    EXPECT_EQ(screen->sets.fdqContainerType.ChangeCount(), 0);
    EXPECT_EQ(screen->sets.fdqContainerCharges.ChangeCount(), 0);
    EXPECT_EQ(screen->sets.fdqContainerType.RecordCount(), 162);
}

} // namespace
