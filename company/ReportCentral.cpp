/*
 * Shows and edits the print templates of one package and opens their files in the report designer.
 * SelectPackage() sets the current package in the templates member; the grid, the editors and the
 * file list all follow from that. Edits go into the current record of cdsRptTemplate, whose state
 * decides through showButtons() which buttons work. Both pages end in openDesigner(), which finds
 * the file or prepares a new one. The data sets must outlive the widgets bound to them, which sets
 * the order of work in the destructor and in closeEvent().
 */
#include "company/ReportCentral.h"

#include "app/shared/FormRegistry.h"
#include "app/shared/Globals.h"
#include "app/shared/SessionConnections.h"
#include "platform/report/RtmFormat.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbChoiceEdits.h"
#include "platform/ui/DbEdits.h"
#include "platform/ui/Messages.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace company {

using platform::db::DataSetState;

TReportCentralForm::TReportCentralForm(QWidget* parent) : QWidget(parent), templates(AccountsConnection())
{
    setWindowTitle(QStringLiteral("Report Central"));
    cmbModule = new QComboBox(this);
    pages = new QTabWidget(this);
    pages->addTab(buildTemplatesPage(), QStringLiteral("Transaction Templates"));
    pages->addTab(buildFilesPage(), QStringLiteral("Other Templates"));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Module Name"), this));
    top->addWidget(cmbModule, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pages, 1);
    layout->addWidget(btnClose, 0, Qt::AlignRight);

    // The sets are opened after the pages are built, since the widgets are bound to them by
    // address. The packages must be open before the loop below fills the box.
    templates.open();
    grdTemplates->setDataSet(&templates.cdsRptTemplate);
    auto& packages = templates.cdsPackages;
    for (packages.First(); !packages.Eof(); packages.Next())
        cmbModule->addItem(packages.FieldByName(QStringLiteral("MODULENAME")).AsString().trimmed(),
                           packages.FieldByName(QStringLiteral("PROGCODE")).AsString().trimmed());
    // Needs the filled box and the file list of the second page, so it comes after both. It
    // applies the session's package before the user has chosen one.
    SelectPackage(gvPkgCode);
    // The activated signal comes only from a choice by the user, so setCurrentIndex() in
    // SelectPackage() does not lead back here.
    connect(cmbModule, &QComboBox::activated, this, [this](int index) {
        ui::Guarded([this, index] { SelectPackage(cmbModule->itemData(index).toString()); });
    });
    connect(&templates.cdsRptTemplate, &platform::db::ClientDataSet::stateChanged, this, &TReportCentralForm::showButtons);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    // The signal was connected after the sets were opened, so the first button state has to be set
    // by hand.
    showButtons();
}

TReportCentralForm::~TReportCentralForm()
{
    // The grid and editors go before the sets they show; the buttons no longer follow them.
    disconnect(&templates.cdsRptTemplate, nullptr, this, nullptr);
    // Child widgets are normally deleted by the base class destructor, which runs after the
    // members are destroyed. Without this line the grid and editors would for a while point at
    // data sets that no longer exist.
    delete pages;
    templates.close();
}

QWidget* TReportCentralForm::buildTemplatesPage()
{
    auto* page = new QWidget(this);
    grdTemplates = new ui::DataGrid(page);
    ui::GridColumn description;
    description.field = QStringLiteral("VCHRPTDESC");
    description.caption = QStringLiteral("Report Description");
    ui::GridColumn type;
    type.field = QStringLiteral("TRAN_CODE");
    type.caption = QStringLiteral("Transaction Type");
    type.editor = ui::ColumnEditor::Lookup;
    // The column and the combo box below share this set. selectPackage() reloads it, so both show
    // the transaction names of the current package.
    type.lookup = &templates.cdsVoucherTypes;
    type.lookupKeyField = QStringLiteral("TRAN_CODE");
    type.lookupListField = QStringLiteral("TRAN_NAME");
    ui::GridColumn file;
    file.field = QStringLiteral("VCHRTMNAME");
    file.caption = QStringLiteral("Template File Name");
    grdTemplates->setColumns({description, type, file});
    // The grid only shows and finds; records are changed in the fields below it. That leaves the
    // activation of a row free to open the designer.
    grdTemplates->setEditingAllowed(false);
    grdTemplates->setFindPanelVisible(true);
    grdTemplates->setFindFields({QStringLiteral("VCHRPTDESC")});

    auto& set = templates.cdsRptTemplate;
    edtDescription = new ui::DbTextEdit(page);
    edtDescription->setMaxLength(25);
    edtDescription->link().bind(&set, QStringLiteral("VCHRPTDESC"));
    cmbTranType = new ui::DbLookupCombo(page);
    cmbTranType->setLookup(&templates.cdsVoucherTypes, QStringLiteral("TRAN_CODE"), QStringLiteral("TRAN_NAME"));
    cmbTranType->link().bind(&set, QStringLiteral("TRAN_CODE"));
    edtFileName = new ui::DbButtonEdit(page);
    edtFileName->setMaxLength(30);
    edtFileName->link().bind(&set, QStringLiteral("VCHRTMNAME"));
    edtSortOrder = new ui::DbNumberEdit(page);
    edtSortOrder->link().bind(&set, QStringLiteral("SORTORDER"));
    auto* group = new QGroupBox(page);
    auto* fields = new QFormLayout(group);
    fields->addRow(QStringLiteral("Description"), edtDescription);
    fields->addRow(QStringLiteral("Transaction Type"), cmbTranType);
    fields->addRow(QStringLiteral("Template File Name"), edtFileName);
    fields->addRow(QStringLiteral("Sort Order"), edtSortOrder);

    btnNew = new QPushButton(QStringLiteral("New"), page);
    btnDelete = new QPushButton(QStringLiteral("Delete"), page);
    btnSave = new QPushButton(QStringLiteral("Save"), page);
    btnModify = new QPushButton(QStringLiteral("Modify"), page);
    btnUndo = new QPushButton(QStringLiteral("Undo"), page);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {btnNew, btnDelete, btnSave, btnModify, btnUndo})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(grdTemplates, 1);
    layout->addWidget(group);
    layout->addLayout(buttons);

    connect(btnNew, &QPushButton::clicked, this, [this] { ui::Guarded([this] { New(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { ui::Guarded([this] { Delete(); }); });
    connect(btnSave, &QPushButton::clicked, this, [this] { ui::Guarded([this] { Save(); }); });
    connect(btnUndo, &QPushButton::clicked, this, [this] { ui::Guarded([this] { Undo(); }); });
    connect(btnModify, &QPushButton::clicked, this, [this] { ui::Guarded([this] { ModifyTemplate(); }); });
    connect(grdTemplates, &ui::DataGrid::rowActivated, this, [this] { ui::Guarded([this] { ModifyTemplate(); }); });
    connect(edtFileName, &ui::DbButtonEdit::buttonClicked, this, [this] { ui::Guarded([this] { askTemplateFile(); }); });
    return page;
}

QWidget* TReportCentralForm::buildFilesPage()
{
    auto* page = new QWidget(this);
    lstFiles = new QListWidget(page);
    lstFiles->setViewMode(QListView::ListMode);
    lstFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnModifyFile = new QPushButton(QStringLiteral("Modify"), page);
    btnUpload = new QPushButton(QStringLiteral("Upload"), page);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnModifyFile);
    buttons->addWidget(btnUpload);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(lstFiles, 1);
    layout->addLayout(buttons);
    connect(btnModifyFile, &QPushButton::clicked, this, [this] { ui::Guarded([this] { ModifyFile(); }); });
    connect(lstFiles, &QListWidget::itemDoubleClicked, this, [this] { ui::Guarded([this] { ModifyFile(); }); });
    connect(btnUpload, &QPushButton::clicked, this, [this] { ui::Guarded([this] { askUpload(); }); });
    return page;
}

void TReportCentralForm::SelectPackage(const QString& package)
{
    // A package that is not in the box gives -1. The box then keeps its entry, but the package is
    // still selected below.
    const int index = cmbModule->findData(package);
    if (index >= 0)
        cmbModule->setCurrentIndex(index);
    templates.selectPackage(package);
    setUpPackage();
}

void TReportCentralForm::setUpPackage()
{
    // Cleared first, because this also runs as a plain refresh after copying or saving a file and
    // would otherwise list the files twice.
    lstFiles->clear();
    lstFiles->addItems(reportTemplateFiles(packageReportsFolder(templates.package())));
}

void TReportCentralForm::showButtons()
{
    const DataSetState state = templates.cdsRptTemplate.State();
    // An appended record is in Insert and a changed one in Edit. In both cases only "Save" and
    // "Undo" are offered, so the record has to be finished before another is added, deleted or
    // designed.
    const bool editing = state == DataSetState::Edit || state == DataSetState::Insert;
    btnSave->setEnabled(editing);
    btnUndo->setEnabled(editing);
    btnModify->setEnabled(!editing);
    btnNew->setEnabled(!editing);
    btnDelete->setEnabled(!editing);
}

void TReportCentralForm::New()
{
    templates.appendTemplate();
    edtDescription->setFocus();
}

void TReportCentralForm::Save()
{
    auto& set = templates.cdsRptTemplate;
    // Without a pending change there is nothing to post, so a call from elsewhere than the button
    // does no harm to the record and writes no log entry.
    if (set.State() != DataSetState::Edit && set.State() != DataSetState::Insert)
        return;
    // The editors are flushed before the post so that what they still hold is part of the record
    // saved. The list type is written out because the three editors are of different classes and
    // no common type could be deduced.
    for (ui::DataAware* editor : std::initializer_list<ui::DataAware*>{edtDescription, edtFileName, edtSortOrder})
        editor->flush();
    try {
        // An error is shown here and not passed on, so the form stays open and the user can
        // correct the record or undo it.
        templates.saveTemplate();
    } catch (const std::exception& error) {
        ui::ShowError(QStringLiteral("Error: ") + QString::fromStdString(error.what()));
    }
}

void TReportCentralForm::Delete()
{
    auto& set = templates.cdsRptTemplate;
    // Asked before the question is put, so the user never confirms the deletion of a record that
    // is not there.
    if (!set.Active() || set.IsEmpty())
        return;
    if (!ui::ConfirmYesNo(QStringLiteral("Are you sure you want to delete this template?")))
        return;
    try {
        templates.deleteTemplate();
    } catch (const std::exception& error) {
        ui::ShowError(QStringLiteral("Error: ") + QString::fromStdString(error.what()));
    }
}

void TReportCentralForm::Undo()
{
    templates.cdsRptTemplate.Cancel();
}

void TReportCentralForm::askTemplateFile()
{
    // The list on the second page is read again first, so it is up to date even when the dialog is
    // cancelled.
    setUpPackage();
    const QString file = QFileDialog::getOpenFileName(this, QString(), packageReportsFolder(templates.package()),
                                                      QStringLiteral("Report Files (*.rtm)"));
    if (!file.isEmpty())
        ChooseTemplateFile(file);
}

void TReportCentralForm::ChooseTemplateFile(const QString& file)
{
    // Kept means the user refused to replace a file of the same name, so the record must not name
    // the file chosen. A file that was copied and one that already lay in the folder both go on.
    if (copyTemplateFile(file, packageReportsFolder(templates.package())) == TemplateCopy::Kept)
        return;
    setUpPackage();
    auto& set = templates.cdsRptTemplate;
    // A record being added is already in Insert and stays so; only a record at rest has to be put
    // into Edit before its field can be set.
    if (set.State() != DataSetState::Edit && set.State() != DataSetState::Insert)
        set.Edit();
    // Only the name is stored, without its folder, because openDesigner() looks for it in the
    // package's reports folder. A file chosen as "/tmp/Invoice.rtm" is stored as "Invoice.rtm".
    set.FieldByName(QStringLiteral("VCHRTMNAME")).SetValue(QFileInfo(file).fileName());
}

void TReportCentralForm::askUpload()
{
    const QString file = QFileDialog::getOpenFileName(this, QString(), packageReportsFolder(templates.package()),
                                                      QStringLiteral("Report Files (*.rtm)"));
    if (!file.isEmpty())
        UploadFile(file);
}

void TReportCentralForm::UploadFile(const QString& file)
{
    // The outcome does not matter here: whether the file was copied, lay there already or was
    // kept, the list is simply read again. A failed copy throws and leaves the list as it was.
    copyTemplateFile(file, packageReportsFolder(templates.package()));
    setUpPackage();
}

void TReportCentralForm::ModifyTemplate()
{
    auto& set = templates.cdsRptTemplate;
    if (!set.Active() || set.IsEmpty())
        return;
    // Package, transaction and type together choose the built-in layout. The local value may be
    // passed by address because openDesigner() uses it only during the call.
    const TemplateKind kind{set.FieldByName(QStringLiteral("PKGCODE")).AsString().trimmed(),
                            set.FieldByName(QStringLiteral("TRAN_CODE")).AsInteger(),
                            set.FieldByName(QStringLiteral("VCHRTMTYPE")).AsInteger()};
    openDesigner(set.FieldByName(QStringLiteral("VCHRTMNAME")).AsString().trimmed(), &kind);
}

void TReportCentralForm::ModifyFile()
{
    const QList<QListWidgetItem*> selected = lstFiles->selectedItems();
    // With nothing selected the button does nothing. No kind is passed, since a bare file has no
    // record to tell which built-in layout would fit.
    if (!selected.isEmpty())
        openDesigner(selected.front()->text().trimmed());
}

namespace {

// Writes the carried layout as the template's file; the designer then opens it as any other.
void writeBuiltInLayout(const QByteArray& rtm, const QString& path)
{
    QSaveFile out(path);
    // QSaveFile writes to a temporary file and puts it in place only on commit(), so a failed or
    // short write leaves no partial template under the path. The conditions run from left to right
    // and stop at the first failure.
    if (!out.open(QIODevice::WriteOnly) || out.write(rtm) != rtm.size() || !out.commit())
        throw std::runtime_error(QStringLiteral("%1: cannot be written (%2)").arg(path, out.errorString()).toStdString());
}

} // namespace

void TReportCentralForm::openDesigner(const QString& file, const TemplateKind* kind)
{
    // Only the file's own name counts: a name in the table never leads out of the reports folder.
    QString name = QFileInfo(file).fileName();
    // A template without a file name, or with a name ending in a slash, opens nothing.
    if (name.isEmpty())
        return;
    const QString folder = packageReportsFolder(templates.package());
    QString path = report::findTemplate(folder, name);
    if (path.isEmpty()) {
        // The extension is added only where it is missing: "Invoice" becomes "Invoice.rtm", while
        // "INVOICE.RTM" stays as it is.
        if (!name.endsWith(QLatin1String(".rtm"), Qt::CaseInsensitive))
            name += QLatin1String(".rtm");
        path = QDir(folder).filePath(name);
        // The new file goes into the package's folder, made when it is missing.
        QDir().mkpath(folder);
        // Without a kind the array is empty, so files from the second page never bring up the
        // question below.
        const QByteArray builtIn = kind ? BuiltInTemplate(*kind) : QByteArray();
        // When there is no built-in layout, or the user says no, nothing is written and the
        // designer is given the path of a file that does not exist yet.
        if (!builtIn.isEmpty() &&
            ui::ConfirmYesNo(QStringLiteral("\"%1\" does not exist yet. Start it from the built-in layout?").arg(name)))
            writeBuiltInLayout(builtIn, path);
    }
    // The form is the parent, so the designer goes when the form is deleted; the window flag still
    // makes it a window of its own instead of a part of the form.
    auto* window = new report::designer::ReportDesigner(this);
    window->setWindowFlag(Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    try {
        window->openFile(path);
    } catch (...) {
        // Deletion on close does not help a window that was never shown, so it is deleted here
        // before the error goes on to the caller.
        delete window;
        throw;
    }
    // A new file appears in the folder's list, now and when it is saved under another name.
    setUpPackage();
    // With the form as context, the connection ends when the form is deleted.
    connect(window, &report::designer::ReportDesigner::saved, this, [this] { setUpPackage(); });
    // The pointer becomes null by itself when the window is deleted. Another "Modify" makes it
    // point at the newer window, and the earlier one stays open.
    designer = window;
    window->show();
}

void TReportCentralForm::closeEvent(QCloseEvent* event)
{
    // The grid lets go of the set before it is closed. When the form is deleted later, the
    // destructor calls close() once more, which passes over the posting and the filter because the
    // set is no longer active.
    grdTemplates->setDataSet(nullptr);
    templates.close();
    QWidget::closeEvent(event);
}

} // namespace company

void RegisterReportCentralScreen(FormRegistry& forms)
{
    forms.RegisterScreen<company::TReportCentralForm>(QStringLiteral("TReportCentralForm"));
}
