// A master screen as the system's masters are written: a table of fields, a grid, the base
// screen's buttons, saving each post in one transaction, and the search window on "Search".
#include "SearchFixture.h"
#include "app/base/BaseMaster.h"
#include "app/shared/UserRights.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DialogHook.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/GridModel.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>

namespace {

// A small department screen on the base master form. The field panel and the grid show the same
// dataset, so moving in one moves the other, and a post in the dataset is what triggers the write
// to the database.
class TSampleDeptForm : public TBaseMasterForm {
public:
    explicit TSampleDeptForm(const QSqlDatabase& db)
    {
        cdsDept.SetConnection(db);
        cdsDept.SetCommandText("select DEPTCODE, DEPTNAME, PREFIX, SUFFIX from DEPT order by DEPTCODE");
        cdsDept.AfterPost = [this](platform::db::ClientDataSet& ds) {
            // One save, one transaction: a refused row rolls the whole save back.
            QSqlDatabase connection = ds.Connection();
            connection.transaction();
            // No error is tolerated, and the result is the number of rows refused.
            if (ds.ApplyUpdates(0) > 0) {
                connection.rollback();
                // Thrown only after the rollback, so that no transaction stays open. The exception
                // carries the first refusal's text to the user, and the entry stays in the dataset
                // to be corrected.
                throw std::runtime_error(ds.LastApplyErrors().front().Message().toStdString());
            }
            connection.commit();
        };
        cdsDept.Open();
        panel = new ui::FieldPanel(&cdsDept,
                                   {{.field = "DEPTCODE", .caption = "Code", .charCase = ui::CharCase::Upper},
                                    {.field = "DEPTNAME", .caption = "Name"},
                                    {.field = "PREFIX", .caption = "Prefix"},
                                    {.field = "SUFFIX", .caption = "Suffix"}},
                                   pnlBody);
        bodyLayout->addWidget(panel);
        grid = new ui::DataGrid(pnlBody);
        grid->setDataSet(&cdsDept);
        grid->setColumns({{.field = "DEPTCODE", .caption = "Code"}, {.field = "DEPTNAME", .caption = "Name"}});
        bodyLayout->addWidget(grid);
        // Ties the base screen's buttons to this dataset.
        setEntrySource(&cdsDept);
        bindClick(btnFind, [this] { btnFindClick(); });
        FormCreate();
    }

    void btnFindClick()
    {
        // Filled only when a row is picked; after a cancelled search the dataset stays where it
        // was.
        QVariant code;
        if (TSearchExForm::GetCodeFromQuery("select DEPTCODE, DEPTNAME from DEPT", "DEPTCODE", cdsDept.Connection(), code,
                                            "DEPTNAME", "TSampleDeptForm", "1"))
            cdsDept.Locate("DEPTCODE", code);
    }

    platform::db::ClientDataSet cdsDept;
    ui::FieldPanel* panel;
    ui::DataGrid* grid;
};

// Sends the text as single key presses, so that it passes through the editor's own key handling,
// read-only state and upper-casing included, as setting the text directly would not.
void type(QWidget* widget, const QString& text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
    }
}

// Asks the database itself, not the screen's dataset, so it shows what was really committed.
QString stored(const QSqlDatabase& db, const QString& code)
{
    return platform::db::selectValue(db, "select DEPTNAME from DEPT where DEPTCODE = ?", {code}).toString();
}

} // namespace

TEST_F(SearchFixture, SampleMasterScreenOpensEditsSavesAndSearches)
{
    // These rights are globals and are set before the form is created.
    gvCanAdd = gvCanEdit = gvCanDelete = true;
    TSampleDeptForm form(db);
    form.show();
    EXPECT_EQ(form.cdsDept.FieldByName("DEPTCODE").AsString(), "ACC");
    auto* name = form.panel->editorAs<ui::DbTextEdit>("DEPTNAME");
    EXPECT_TRUE(name->isReadOnly());  // browsing

    form.btnNew->click();
    auto* code = form.panel->editorAs<ui::DbTextEdit>("DEPTCODE");
    EXPECT_FALSE(code->isReadOnly());
    // Typed in lower case on purpose: the Code field turns it into "FIN", the key looked up after
    // saving.
    type(code, "fin");
    type(name, "Finance");
    form.btnSave->click();
    EXPECT_EQ(stored(db, "FIN"), "Finance");
    EXPECT_FALSE(form.btnSave->isEnabled());

    form.btnEdit->click();
    // Without the selection the new text would be inserted into "Finance" instead of replacing it.
    name->selectAll();
    type(name, "Finance and Audit");
    form.btnSave->click();
    EXPECT_EQ(stored(db, "FIN"), "Finance and Audit");

    form.btnNew->click();
    type(code, "ops");  // already there: the save is refused, rolled back, and the entry stays
    type(name, "Duplicate");
    {
        ui::DialogAnswers answers;
        form.btnSave->click();
        // The refusal reaches the user as exactly one message.
        ASSERT_EQ(answers.texts().size(), 1);
    }
    EXPECT_EQ(stored(db, "OPS"), "Operations");
    // The refused insert is still waiting in the change log, which is why the typed name is still
    // on screen.
    EXPECT_EQ(form.cdsDept.ChangeCount(), 1);
    EXPECT_EQ(name->text(), "Duplicate");
    // Discards that pending row, so the search below starts from stored data only.
    form.cdsDept.CancelUpdates();

    ui::DialogAnswers answers;
    answers.handleModal([](QDialog& dialog) {
        auto& window = static_cast<TSearchExForm&>(dialog);
        window.cxgrdSearch->setFindText("sal");
        ASSERT_EQ(window.cxgrdSearch->shownRowCount(), 1);
        window.btnOk->click();
    });
    // The click blocks until the handler above has chosen a row and pressed OK; Locate then moves
    // the dataset to the returned code.
    form.btnFind->click();
    EXPECT_EQ(form.cdsDept.FieldByName("DEPTCODE").AsString(), "SAL");
    EXPECT_EQ(name->text(), "Sales");
    // The grid's current row must have followed the dataset, although nobody clicked in this grid.
    const QModelIndex current = form.grid->view()->currentIndex();
    EXPECT_EQ(form.grid->gridModel()->index(current.row(), form.grid->columnOf("DEPTCODE")).data().toString(), "SAL");

}
