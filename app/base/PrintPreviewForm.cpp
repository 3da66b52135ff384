#include "app/base/PrintPreviewForm.h"

#include "app/FormRegistry.h"
#include "app/MainForm.h"
#include "app/Session.h"
#include "app/shared/LoginDataMod.h"
#include "platform/report/PdfOutput.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridReport.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <stdexcept>

namespace {

// Handed from the procedures to the window created next.
struct PreviewValues {
    QPointer<ui::DataGrid> grid;
    QString exportFileName;
    QString title;
    bool portrait = false;
    bool autoWidth = true;
};

PreviewValues& handed()
{
    static PreviewValues values;
    return values;
}

QString companyName()
{
    if (LoginDataMod && LoginDataMod->cdsCompany.Active() && LoginDataMod->cdsCompany.FindField("COMPANY_NAME"))
        return LoginDataMod->cdsCompany.FieldByName("COMPANY_NAME").AsString();
    return gvCompanyName;
}

void hand(ui::DataGrid& grid, const QString& caption, const QString& title, bool portrait, bool autoWidth)
{
    handed() = {&grid, ExportFileNameFromCaption(caption), title, portrait, autoWidth};
}

} // namespace

QString ExportFileNameFromCaption(const QString& caption)
{
    return QString(caption).remove(QStringLiteral("Preview")).trimmed();
}

TdxPrintPreviewForm::TdxPrintPreviewForm(QWidget* parent)
    : QWidget(parent), grid_(handed().grid), exportFileName_(handed().exportFileName), title_(handed().title)
{
    setWindowTitle(QStringLiteral("Print Preview"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnPrint = new QPushButton(QStringLiteral("&Print"), this);
    btnPdf = new QPushButton(QStringLiteral("PDF"), this);
    btnExcel = new QPushButton(QStringLiteral("Excel"), this);
    for (QPushButton* b : {btnClose, btnPrint, btnPdf, btnExcel})
        bar->addWidget(b);
    bar->addStretch();
    layout->addLayout(bar);
    preview = new report::ReportPreview(this);
    layout->addWidget(preview, 1);

    if (grid_) {
        ui::GridReportOptions options;
        options.title = title_;
        options.pageHeaderCentre = companyName();
        options.portrait = handed().portrait;
        options.autoWidth = handed().autoWidth;
        preview->setDocument(ui::renderGridReport(grid_->snapshot(), options));
    }

    connect(btnClose, &QPushButton::clicked, this, [this] {
        emit closed();
        close();
    });
    connect(preview, &report::ReportPreview::closeRequested, btnClose, &QPushButton::click);
    connect(btnPrint, &QPushButton::clicked, preview, &report::ReportPreview::print);
    connect(btnPdf, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, QString(), exportFileName_ + ".pdf",
                                                          QStringLiteral("PDF File (*.pdf)"));
        if (!path.isEmpty())
            ui::Guarded([&] { exportPdf(path); });
    });
    connect(btnExcel, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, QString(), exportFileName_,
                                                          QStringLiteral("Excel File (xlsx) (*.xlsx)"));
        if (!path.isEmpty())
            ui::Guarded([&] {
                const QString file = QFileInfo(path).suffix().isEmpty() ? path + ".xlsx" : path;
                exportExcel(file);
            });
    });
}

const report::RenderedDocument& TdxPrintPreviewForm::document() const
{
    return preview->document();
}

void TdxPrintPreviewForm::exportPdf(const QString& path) const
{
    report::writePdf(document(), path);
}

void TdxPrintPreviewForm::exportExcel(const QString& path) const
{
    if (!grid_)
        throw std::runtime_error("The grid of this preview is no longer open.");
    if (QFileInfo(path).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        throw std::runtime_error("The old Excel format (.xls) cannot be written; choose a .xlsx file.");
    grid_->exportXlsx(path);
}

void PreviewGrid(ui::DataGrid& grid, const QString& caption, const QString& title, bool portrait, bool autoWidth)
{
    if (!MainForm) {
        PreviewGridModal(grid, caption, title, portrait, autoWidth);
        return;
    }
    hand(grid, caption, title, portrait, autoWidth);
    gvFormCaption = caption;
    gvFormTag = 0;
    MainForm->CreateForm(QStringLiteral("TdxPrintPreviewForm"), FormSender::other());
}

void PreviewGridModal(ui::DataGrid& grid, const QString& caption, const QString& title, bool portrait, bool autoWidth)
{
    hand(grid, caption, title, portrait, autoWidth);
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Print Preview"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new TdxPrintPreviewForm(&dialog);
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    layout->addWidget(form);
    QObject::connect(form, &TdxPrintPreviewForm::closed, &dialog, &QDialog::accept);
    dialog.resize(1000, 700);
    ui::ExecModal(dialog);
}

void RegisterPrintPreviewForm()
{
    RegisterScreen<TdxPrintPreviewForm>(QStringLiteral("TdxPrintPreviewForm"));
}
