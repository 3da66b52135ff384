#pragma once
// Handing files to the user's browser under browser access: a download, or a PDF opened in the
// browser's print function. The browser-access runtime registers its handler when it starts.
#include <QString>

class BrowserFileHandler
{
public:
    virtual ~BrowserFileHandler() = default;
    virtual void SendFile(const QString& fileName) = 0;
    virtual void PrintPdf(const QString& fileName) = 0;
};

// nullptr when the runtime ends.
void SetBrowserFileHandler(BrowserFileHandler* handler);
// False when no handler is registered (not under browser access).
bool SendFileToBrowser(const QString& fileName);
bool PrintPdfInBrowser(const QString& fileName);
