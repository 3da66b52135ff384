/*
 * Forwards files to the one registered handler; the pointer isn't owned, and true means only that
 * the handler was called.
 */
#include "app/shared/BrowserFiles.h"

namespace {

BrowserFileHandler* registered = nullptr;

} // namespace

void SetBrowserFileHandler(BrowserFileHandler* handler)
{
    registered = handler;
}

bool SendFileToBrowser(const QString& fileName)
{
    if (!registered)
        return false;
    registered->SendFile(fileName);
    return true;
}

bool PrintPdfInBrowser(const QString& fileName)
{
    if (!registered)
        return false;
    registered->PrintPdf(fileName);
    return true;
}
