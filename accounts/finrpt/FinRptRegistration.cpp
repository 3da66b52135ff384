#include "accounts/finrpt/FinRptRegistration.h"

#include "accounts/finrpt/FinRptVoucherLayouts.h"
#include "accounts/finrpt/dmFinRpt.h"
#include "app/shared/BuiltInTemplates.h"
#include "app/shared/DataModules.h"

void RegisterFinRptDataModules(DataModuleList& modules)
{
    // Made behind the splash right after the accounting module, kept until the program ends.
    modules.Add({QStringLiteral("dmFinRpt"), 4, 5, [] { return std::make_unique<TdmFinRpt>(); }});
}

void RegisterFinRptTemplates()
{
    RegisterBuiltInTemplates(QStringLiteral("dmFinRpt"), [](const TemplateKind& kind) {
        if (kind.package != QLatin1String("AC") || kind.templateType != 100)
            return QByteArray();
        return BuiltInVoucherLayoutRtm(BuiltInVoucherLayoutOfType(kind.tranCode));
    });
}
