/*
 * Puts three preview screens into the registry it is handed, each under a key spelled exactly like
 * its class name.
 */
#include "app/base/BaseScreens.h"

#include "app/base/PdfScreen.h"
#include "app/base/PreviewRBForm.h"
#include "app/base/PrintPreviewForm.h"
#include "app/shared/FormRegistry.h"

void RegisterBaseScreens(FormRegistry& forms)
{
    forms.RegisterScreen<TdxPrintPreviewForm>(QStringLiteral("TdxPrintPreviewForm"));
    forms.RegisterScreen<TPreviewRBForm>(QStringLiteral("TPreviewRBForm"));
    forms.RegisterScreen<TPDFViewerForm>(QStringLiteral("TPDFViewerForm"));
}
