#pragma once
// What a report does when it is printed: the device names, the preview window it opens and the
// e-mail that the preview's e-mail button prepares.
#include <QString>
#include <QStringList>

namespace report {

class ReportPreview;

// The devices a report prints to.
namespace devices {
inline const QString Screen = QStringLiteral("Screen");
inline const QString Printer = QStringLiteral("Printer");
inline const QString Pdf = QStringLiteral("PDF");
inline const QString Xlsx = QStringLiteral("XlsxReport");   // a workbook (.xlsx)
inline const QString Xls = QStringLiteral("ExcelFile");     // an old-format workbook (.xls)
inline const QString Rtf = QStringLiteral("RTF");           // also named "RTFFile"
} // namespace devices

// The device a name stands for, ignoring case, with "RTFFile" for "RTF"; an empty text for a
// name that is no device.
QString deviceNamed(const QString& name);
bool isSpreadsheetDevice(const QString& device);

// What a spreadsheet of a report holds: its data (each band printing as rows, the column header
// once, no title, no page header or footer, no page breaks), or an image of its pages.
enum class SpreadsheetLayout { DataOnly, Pages };

struct PreviewSettings {
    bool modal = true;             // false: the preview window opens and print returns at once
    int zoomPercent = 100;
    bool pageWidth = false;        // fit the page width instead of the percentage
    bool singlePageOnly = false;   // one page at a time instead of a continuous column
};

// The mail that the preview's e-mail button sends; the program decides the transport.
struct EmailSettings {
    bool enabled = false;
    bool showDialog = true;         // let the user edit the mail before it goes
    bool showInMailClient = false;  // open it in the mail program instead of sending it at once
    QString reportFormat;           // the attachment's format, "PDF"
    QStringList recipients;
    QString subject;
    QString body;
    QString senderAddress;
    QString senderName;
    QString attachmentName;         // file name of the attachment, without folder
};

// Puts the settings on a preview screen (zoom, single page, e-mail button).
void applyPreviewSettings(ReportPreview& preview, const PreviewSettings& settings, bool emailEnabled);

} // namespace report
