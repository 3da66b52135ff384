/*
 * Edits the open company's single row, its logo included, on a dataset that belongs to the session
 * and outlives the screen. A field panel built from companyFields() shows the plain columns, while
 * the logo and two captions that depend on the data are set by hand in FormShow() and showLogo().
 * Saving goes through the base form first and then copies the name into the shared company list.
 */
#include "company/EditCompany.h"

#include "app/base/Exceptions.h"
#include "app/shared/CompanyList.h"
#include "app/shared/InstallationSettings.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/TagRule.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace company {

namespace {

// Editors with this tag keep their own (read-only) state whatever the screen's.
constexpr int keepsOwnState = 1;

// The lookup editor keeps a pointer to branches, so that dataset must live longer than the panel
// built from this list.
std::vector<ui::FieldEditor> companyFields(platform::db::ClientDataSet& branches)
{
    using ui::EditorKind;
    const auto text = [](const char* field, const char* caption) {
        return ui::FieldEditor{.field = QLatin1String(field), .caption = QLatin1String(caption)};
    };
    return {
        {.field = "COMPANY_CODE", .caption = "Code", .tag = keepsOwnState, .charCase = ui::CharCase::Upper},
        text("COMPANY_NAME", "Name"),
        text("ADDRESS1", "Address 1"),
        text("ADDRESS2", "Address 2"),
        text("ADDRESS3", "Address 3"),
        text("CITY", "City"),
        text("STATE", "State"),
        text("COUNTRY", "Country"),
        text("POSTAL_CODE", "Postal Code"),
        text("TELEPHONE1", "Telephone 1"),
        text("TELEPHONE2", "Telephone 2"),
        text("FACSIMILE", "Facsimile"),
        text("TELEX", "Telex"),
        text("EMAIL", "E-mail"),
        text("WEBSITE", "Web"),
        text("BUSINESS_NO", "Reg No."),
        text("VAT_REGNO", "VAT Reg No"),
        {.field = "BC_CODE", .caption = "Currency", .tag = keepsOwnState},
        {.field = "BRANCH_ENABLED", .caption = "Branch Enabled", .kind = EditorKind::Check},
        {.field = "BRANCH_CODE", .caption = "Default Branch", .kind = EditorKind::Lookup, .lookup = &branches,
         .lookupKeyField = "BRANCH_CODE", .lookupListFields = "BRANCH_NAME;BRANCH_CODE"},
    };
}

// Finds the label through Qt's buddy link, which ties a caption to its editor, and returns null
// when no label in the panel points to that editor.
QLabel* captionOf(QWidget* panel, QWidget* editor)
{
    for (QLabel* label : panel->findChildren<QLabel*>())
        if (label->buddy() == editor)
            return label;
    return nullptr;
}

} // namespace

// Expects a trimmed code in upper case, as the comparison is exact; every other value, an empty
// one included, gets the general caption.
QString businessNumberCaption(const QString& baseCurrency)
{
    if (baseCurrency == QLatin1String("AUD"))
        return QStringLiteral("ABN");
    if (baseCurrency == QLatin1String("USD"))
        return QStringLiteral("RN");
    if (baseCurrency == QLatin1String("BHD"))
        return QStringLiteral("CR No:");
    return QStringLiteral("Reg No.");
}

QString vatNumberCaption(const QString& reg1Caption)
{
    return reg1Caption.isEmpty() ? QStringLiteral("VAT Reg No") : reg1Caption;
}

// Loads the whole list, changes one row and writes the file back. Each early return comes before
// SaveCompanyList(), so the file is then not touched.
void carryCompanyName(const QString& listFile, const QString& companyCode, const QString& companyName)
{
    if (!QFileInfo::exists(listFile))
        return;
    platform::db::ClientDataSet list;
    if (!LoadCompanyList(list, listFile))
        return;
    if (!list.Locate(QStringLiteral("COMPANY_CODE"), companyCode))
        return;
    list.Edit();
    list.FieldByName(QStringLiteral("COMPANY_NAME")).SetValue(companyName);
    list.Post();
    SaveCompanyList(list, listFile);
}

TEditCompanyForm::TEditCompanyForm(platform::db::ClientDataSet& company, const QSqlDatabase& db, QWidget* parent)
    : TBaseMasterForm(parent)
    , company_(company)
{
    setWindowTitle(QStringLiteral("Company "));
    // There is one company row to edit, so moving between rows, adding, deleting and searching
    // have no use here.
    for (QWidget* hidden : std::initializer_list<QWidget*>{cxDBNavigator, btnNew, btnDelete, btnFind})
        hidden->setVisible(false);
    // The branch list is opened before the panel is built, so its rows are there when the lookup
    // editor is created.
    cdsBranchL.SetConnection(db);
    cdsBranchL.SetCommandText(QStringLiteral("SELECT BRANCH_CODE, BRANCH_NAME FROM BRANCH ORDER BY BRANCH_NAME"));
    cdsBranchL.Open();
    fields = new ui::FieldPanel(&company_, companyFields(cdsBranchL), pnlBody);
    // The tag in companyFields() only keeps the screen from changing these two editors; the
    // read-only state itself is set here.
    for (const char* own : {"COMPANY_CODE", "BC_CODE"})
        if (auto* editor = fields->editorAs<ui::DbLineEditBase>(QLatin1String(own)))
            editor->setEditorReadOnly(true);
    // FormShow() writes to both labels without a check, so BUSINESS_NO and VAT_REGNO must stay in
    // companyFields() and keep their captions.
    lblBusinessNo = captionOf(fields, fields->editor(QStringLiteral("BUSINESS_NO")));
    lblVatRegNo = captionOf(fields, fields->editor(QStringLiteral("VAT_REGNO")));
    bodyLayout->addWidget(fields);

    bodyLayout->addWidget(new QLabel(QStringLiteral("Company Logo"), pnlBody));
    imgLogo = new QLabel(pnlBody);
    imgLogo->setMinimumSize(160, 80);
    imgLogo->setFrameShape(QFrame::Box);
    bodyLayout->addWidget(imgLogo);
    btnChangeLogo = new QPushButton(QStringLiteral("Change Logo"), pnlBody);
    ui::setTag(btnChangeLogo, -1);
    bodyLayout->addWidget(btnChangeLogo);
    bodyLayout->addStretch();

    setEntrySource(&company_);
    // FormShow() runs on each show and once directly from the constructor, so it must bear being
    // repeated; it opens the dataset only when it is closed.
    bindShow([this] { FormShow(); });
    // The screen opens in a tab that may not be on view yet; it is ready for the row at once.
    FormShow();
    bindClick(btnSave, [this] { btnSaveClick(); });
    // The logo label is not one of the panel's editors, so it has to be drawn again by hand to
    // show the picture that undo brought back.
    bindClick(btnUndo, [this] {
        btnUndoClick();
        showLogo();
    });
    bindClick(btnChangeLogo, [this] {
        const QString file = QFileDialog::getOpenFileName(
            this, QString(), QString(), QStringLiteral("PNG (*.png);;Bitmaps (*.bmp);;Jpeg (*.jpg *.jpeg)"));
        // An empty name means the dialog was cancelled; the logo then stays as it is.
        if (!file.isEmpty())
            LoadLogo(file);
    });
}

// The member cdsBranchL is destroyed before the QWidget base deletes the child widgets. Without
// the explicit delete, the panel would for a while refer to a branch list that no longer exists.
TEditCompanyForm::~TEditCompanyForm()
{
    // The company row lives on with the session: an edit left open goes with the screen.
    if (company_.State() == platform::db::DataSetState::Edit)
        company_.Cancel();
    // The branch box goes before the branch list it shows.
    delete fields;
}

void TEditCompanyForm::FormShow()
{
    if (!company_.Active())
        company_.Open();
    // The captions depend on the company's data, so they can be set only once the row is open.
    // Trimming removes the padding of fixed-length columns, which would defeat the exact
    // comparison and the test for empty.
    lblBusinessNo->setText(businessNumberCaption(company_.FieldByName(QStringLiteral("BC_CODE")).AsString().trimmed()));
    lblVatRegNo->setText(vatNumberCaption(company_.FieldByName(QStringLiteral("REG1CAPTION")).AsString().trimmed()));
    showLogo();
    dsEntryStateChange();
}

void TEditCompanyForm::btnSaveClick()
{
    // A row the database refuses stops here: the list keeps the name it has.
    TBaseMasterForm::btnSaveClick();
    // Code and name are read from the row after the base class has saved, so the list gets the
    // values the row then holds.
    carryCompanyName(CompanyListFile(gvShareName), company_.FieldByName(QStringLiteral("COMPANY_CODE")).AsString(),
                     company_.FieldByName(QStringLiteral("COMPANY_NAME")).AsString());
}

// Both checks throw before the row is touched, so a file that cannot be opened leaves the present
// logo in place. The bytes are stored as read, without a test whether they form a picture.
void TEditCompanyForm::LoadLogo(const QString& fileName)
{
    QFile file(fileName);
    if (!file.exists())
        throw InitError(QStringLiteral("File does not exist."));
    if (!file.open(QIODevice::ReadOnly))
        throw InitError(file.errorString());
    company_.FieldByName(QStringLiteral("COMPANY_LOGO")).SetValue(file.readAll());
    showLogo();
}

void TEditCompanyForm::showLogo()
{
    QPixmap logo;
    // An empty column or bytes that Qt cannot decode leave the pixmap null, and the label is then
    // cleared instead of keeping the previous picture.
    logo.loadFromData(company_.FieldByName(QStringLiteral("COMPANY_LOGO")).Value().toByteArray());
    // Fits the picture into 160 by 80 without distorting it: 400 by 100 becomes 160 by 40, and a
    // small 40 by 40 grows to 80 by 80.
    imgLogo->setPixmap(logo.isNull() ? QPixmap() : logo.scaled(imgLogo->minimumSize(), Qt::KeepAspectRatio));
}

} // namespace company
