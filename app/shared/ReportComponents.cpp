/*
 * Changes a loaded report layout in place before it is used, and looks up template names and
 * files. The setters share one pattern: ask the layout for the components with a name or tag, find
 * out each one's class by dynamic_cast, and leave those without the wanted property alone; no
 * match is not an error. The company header and logo build on this with the login data module's
 * company row, which they open when needed. The header needs that module to exist, while the logo
 * also copes without it.
 */
#include "app/shared/ReportComponents.h"

#include "app/shared/CompanyLines.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SqlParams.h"
#include "platform/report/CodeComponents.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"

#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QSqlQuery>

namespace {

using report::ReportComponent;

// The result points into the component, so assigning through it changes the report. Null tells
// SetReportComponentDataField to leave the component alone.
report::FieldRef* fieldOf(ReportComponent& component)
{
    if (auto* c = dynamic_cast<report::DBTextComponent*>(&component))
        return &c->data;
    if (auto* c = dynamic_cast<report::MemoComponent*>(&component))
        return &c->data;
    if (auto* c = dynamic_cast<report::VariableComponent*>(&component))
        return &c->data;
    if (auto* c = dynamic_cast<report::ImageComponent*>(&component))
        return &c->data;
    if (auto* c = dynamic_cast<report::BarcodeComponent*>(&component))
        return &c->data;
    if (auto* c = dynamic_cast<report::QRCodeComponent*>(&component))
        return &c->data;
    return nullptr;
}

// Points at the component's own font, so the caller changes it in place; null for a component that
// is neither a text nor a barcode.
QFont* fontOf(ReportComponent& component)
{
    if (auto* c = dynamic_cast<report::TextComponent*>(&component))
        return &c->font;
    if (auto* c = dynamic_cast<report::BarcodeComponent*>(&component))
        return &c->font;
    return nullptr;
}

// A column the row lacks reads like an empty one, so callers test only isEmpty(). The data set
// must be open already. CompanyLinesOf also takes this function as its reader.
QString companyText(const char* column)
{
    const platform::db::Field* field = LoginDataMod->cdsCompany.FindField(QLatin1String(column));
    return field ? field->AsString().trimmed() : QString();
}

} // namespace

void SetReportComponentText(const QString& componentName, const QString& text, report::Report& report)
{
    for (ReportComponent* c : report.layout().componentsNamed(componentName)) {
        if (auto* label = dynamic_cast<report::LabelComponent*>(c))
            label->text = text;
        else if (auto* memo = dynamic_cast<report::MemoComponent*>(c))
            memo->text = text;
    }
}

void SetReportComponentVisible(const QString& componentName, bool visible, report::Report& report)
{
    for (ReportComponent* c : report.layout().componentsNamed(componentName))
        c->visible = visible;
}

void SetReportComponentVisibleByTag(int tag, bool visible, report::Report& report)
{
    for (ReportComponent* c : report.layout().componentsTagged(tag))
        c->visible = visible;
}

void SetReportComponentColor(int tag, const QColor& color, report::Report& report)
{
    for (ReportComponent* c : report.layout().componentsTagged(tag)) {
        if (auto* text = dynamic_cast<report::TextComponent*>(c))
            text->color = color;
        else if (auto* code = dynamic_cast<report::BarcodeComponent*>(c))
            code->color = color;
    }
}

void SetReportComponentStyle(int tag, ReportFontStyles style, report::Report& report)
{
    for (ReportComponent* c : report.layout().componentsTagged(tag))
        if (QFont* font = fontOf(*c)) {
            // All four are set, so a flag left out is switched off: Bold alone turns an underlined
            // text bold and no longer underlined.
            font->setBold(style.testFlag(ReportFontStyle::Bold));
            font->setItalic(style.testFlag(ReportFontStyle::Italic));
            font->setUnderline(style.testFlag(ReportFontStyle::Underline));
            font->setStrikeOut(style.testFlag(ReportFontStyle::StrikeOut));
        }
}

void SetReportComponentBounds(const QString& componentName, report::Report& report, double left, double width)
{
    for (ReportComponent* c : report.layout().componentsNamed(componentName)) {
        // Moving first keeps the width, then the new width shifts only the right edge; top and
        // height stay.
        c->boundsMm.moveLeft(left);
        c->boundsMm.setWidth(width);
    }
}

void SetReportComponentDataField(const QString& componentName, const QString& fieldName, report::Report& report)
{
    for (ReportComponent* c : report.layout().componentsNamed(componentName))
        if (report::FieldRef* data = fieldOf(*c))
            data->field = fieldName;
}

void SetReportHyperlinks(report::Report& report)
{
    report.layout().forEachComponent([](ReportComponent& c) {
        // The kind test is what makes the static_cast valid, as it lets through text components
        // only.
        if (c.kind() == report::ComponentKind::DBText || c.kind() == report::ComponentKind::Label)
            static_cast<report::TextComponent&>(c).link.clear();
    });
}

void SetReportCompanyHeader(report::Report& report)
{
    platform::db::ClientDataSet& company = LoginDataMod->cdsCompany;
    if (!company.Active())
        company.Open();
    SetReportComponentText(QStringLiteral("CompanyName"), companyText("COMPANY_NAME"), report);
    QString lines[3];
    // ADDRESS_LINE1 alone decides: when it is blank, a filled ADDRESS_LINE2 or ADDRESS_LINE3 is
    // not printed.
    if (!companyText("ADDRESS_LINE1").isEmpty()) {
        lines[0] = companyText("ADDRESS_LINE1");
        lines[1] = companyText("ADDRESS_LINE2");
        lines[2] = companyText("ADDRESS_LINE3");
    } else {
        // Fills two lines only; lines[2] stays empty, so Address3 is overwritten with nothing
        // instead of keeping its design text.
        const CompanyLines built = CompanyLinesOf(companyText);
        lines[0] = built.address;
        lines[1] = built.telFax;
    }
    SetReportComponentText(QStringLiteral("Address1"), lines[0], report);
    SetReportComponentText(QStringLiteral("Address2"), lines[1], report);
    SetReportComponentText(QStringLiteral("Address3"), lines[2], report);
}

void SetReportCompanyLogo(report::Report& report)
{
    // Stays a null image without a module, a column or a readable picture, and is still assigned
    // below, so a logo set earlier does not remain.
    QImage logo;
    if (LoginDataMod) {
        platform::db::ClientDataSet& company = LoginDataMod->cdsCompany;
        if (!company.Active())
            company.Open();
        if (const platform::db::Field* picture = company.FindField(QStringLiteral("COMPANY_LOGO")))
            logo.loadFromData(picture->Value().toByteArray());
    }
    for (ReportComponent* c : report.layout().componentsNamed(QStringLiteral("CompanyLogo")))
        if (auto* image = dynamic_cast<report::ImageComponent*>(c); image && image->data.field.isEmpty())
            image->image = logo;
}

QString GetVoucherTemplate(const QVariant& templateId)
{
    // Only Null becomes -1; a text that is not a number converts to 0 and looks for RPTID 0.
    const int id = templateId.isNull() ? -1 : templateId.toInt();
    QSqlQuery query = ExecuteWithParams(AccountsConnection(),
                                        QStringLiteral("select VCHRTMNAME from RPTTEMPLATES where RPTID = :ID"),
                                        {{QStringLiteral("ID"), id}});
    return query.next() ? query.value(0).toString() : QString();
}

bool ReportFileExists(const QString& fileName)
{
    // isFile() is false for a folder, so a folder's name is not taken for a report.
    return !fileName.isEmpty() && QFileInfo(fileName).isFile();
}
