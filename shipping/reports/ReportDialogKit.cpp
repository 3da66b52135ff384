/*
 * Supplies the pieces the shipping report dialogs share, from building and filling their controls
 * to preparing the reports they print. PeriodRows creates the date editors and hands them back
 * through its reference parameters, so it has to run before YearToWorkDate. On the report side
 * LoadDialogLayout replaces the whole layout, so ShowCompanyLogo and SetAmountFormats, which look
 * components up by name, belong after it.
 */
#include "shipping/reports/ReportDialogKit.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFolders.h"
#include "app/shared/Session.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DateFormat.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"
#include "platform/ui/DateEditor.h"
#include "shipping/reports/RegisterLayouts.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>

namespace report_dialogs {

QFormLayout* PeriodRows(QWidget* page, ui::DateEditor*& from, ui::DateEditor*& to)
{
    auto* form = new QFormLayout;
    from = new ui::DateEditor(page);
    to = new ui::DateEditor(page);
    form->addRow(QStringLiteral("From"), from);
    form->addRow(QStringLiteral("To"), to);
    return form;
}

void YearToWorkDate(ui::DateEditor* from, ui::DateEditor* to)
{
    const TdmAccounts& accounts = dmAccounts();
    from->setValue(accounts.AC_TrStDate());
    // The last day still counts as inside the year: with an end of 31 March, opening the dialog on
    // 31 March gives gvWorkDate, and on 1 April gives 31 March.
    to->setValue(accounts.AC_TrEnDate() >= QDate::currentDate() ? gvWorkDate : accounts.AC_TrEnDate());
}

void FillChoices(QComboBox* box, platform::db::ClientDataSet& list, const char* key, const char* text)
{
    box->clear();
    const platform::db::Field& keys = list.FieldByName(QLatin1String(key));
    const platform::db::Field& texts = list.FieldByName(QLatin1String(text));
    for (int row = 0; row < list.ViewCount(); ++row)
        box->addItem(list.ValueAt(row, texts).toString().trimmed(), list.ValueAt(row, keys));
    // An empty list leaves no entry chosen, so currentData().toInt() in the dialogs yields 0.
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

void FillStockAirlines(QComboBox* box, platform::db::ClientDataSet& list)
{
    list.Close();
    list.SetReadOnly(true);
    // An airline with several stock headers appears once through distinct, and the inner join
    // leaves out airlines without stock. Sorting by the second column makes the first name the
    // preselected one.
    UseAccountsConnection(list, QStringLiteral("select distinct H.FLIGHTKEY, L.AIRLINE from S_AWBSTHDR H "
                                               "join S_AIRLINE L on L.FLIGHTKEY = H.FLIGHTKEY order by 2"));
    list.Open();
    FillChoices(box, list, "FLIGHTKEY", "AIRLINE");
}

void LoadDialogLayout(report::Report& report, const QString& layoutName)
{
    report.setLayout(register_layouts::RegisterLayout(layoutName));
    const QString file = register_layouts::RegisterTemplate(layoutName);
    if (!gvSPReportsPath.isEmpty())
        report.loadTemplate(gvSPReportsPath, file);
    // The document name follows the template's file name without its last suffix, even when no
    // folder is set and the built-in layout stays.
    report.documentName = QFileInfo(file).completeBaseName();
}

void ShowCompanyLogo(report::Report& report)
{
    report::ReportLayout& layout = report.layout();
    // The name check keeps a second call from adding a second image.
    if (report.templateFile().isEmpty() && layout.componentsNamed(QStringLiteral("CompanyLogo")).empty()) {
        const report::PageSetup& page = layout.page;
        // The image ends at the right margin: a page 210 mm wide with margins of 10 mm leaves 190
        // mm, so it starts at 160.
        const double width = page.sizeMm().width() - page.marginsMm.left() - page.marginsMm.right();
        layout.title.add<report::ImageComponent>(QStringLiteral("CompanyLogo"), QRectF(width - 30, 0, 30, 15));
    }
    SetReportCompanyLogo(report);
}

void SetAmountFormats(report::Report& report, std::initializer_list<const char*> names, bool blankZero)
{
    const int decimals = dmAccounts().AC_BaseCurrencyDecimals();
    const QString number = decimals > 0 ? QStringLiteral("#,0.") + QString(decimals, QLatin1Char('0')) : QStringLiteral("#,0");
    // With two decimals and blankZero this gives "#,0.00;-#,0.00; ", whose third section, a single
    // space, is what zero shows.
    const QString format = number + QStringLiteral(";-") + number + (blankZero ? QStringLiteral("; ") : QString());
    for (const char* name : names) {
        for (auto* text : report.layout().componentsNamedAs<report::DBTextComponent>(QLatin1String(name)))
            text->displayFormat = format;
        for (auto* total : report.layout().componentsNamedAs<report::VariableComponent>(QLatin1String(name)))
            total->displayFormat = format;
    }
}

QString DateText(const QDate& date)
{
    return date.toString(platform::db::DateDisplayFormat());
}

} // namespace report_dialogs
