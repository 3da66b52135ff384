#pragma once
// The parts of the party master beyond the list and the address: the registration numbers under
// the company's own captions with the business-register lookup, the tags, the current balance,
// the "UPPER Case" switch, the inventory box, the portal user box, the other details, the
// location map, the documents, the print of the list, the spreadsheet export and import, and the
// list's column layout kept in "PA01.ini" in the user's folder.
#include <QObject>
#include <QStringList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QAction;
class TPartyMasterForm;
namespace ui {
class DbCheckList;
class FieldPanel;
}

// The layout file of the party list, in the user's folder.
QString PartyLayoutFile();

class TPartyScreenExtras : public QObject
{
    Q_OBJECT
public:
    // Builds the extras into the screen; the party list must not be open yet.
    explicit TPartyScreenExtras(TPartyMasterForm& screen);

    QLabel* lblParty;              // the screen's caption over its entry
    ui::DbCheckList* lstTags;
    QLabel* lblCurrentBalance;
    QCheckBox* chkUpperCase;
    ui::FieldPanel* pnlOther;      // "Other Details": A/c No, Bank, Field 2
    QGroupBox* grpInventory;       // customers with the inventory package
    ui::FieldPanel* pnlInventory;
    QGroupBox* grpUser;            // the party's portal user
    ui::FieldPanel* pnlUser;
    QLineEdit* edPassword;         // never shows the stored password
    QPushButton* btnLookup;
    QPushButton* btnLocationMap;
    QPushButton* btnDocuments;
    QPushButton* btnPrint;         // the list in the grid preview
    QPushButton* btnSpreadsheet;
    QAction* actExport;
    QAction* actImport;

    // The tag descriptions in bit order (the tag list by description).
    const QStringList& TagNames() const { return tagNames_; }
    // The party under the cursor again: its current balance.
    void ShowCurrentBalance();
    // The state changed: what may be used while browsing or while entering.
    void StateChanged(bool browsing);
    // A password typed and not yet taken goes into the party row as its hash.
    void TakePassword();
    // The list's column layout, from and to the layout file.
    void RestoreLayout();
    void SaveLayout() const;

    void btnLookupClick();
    void btnLocationMapClick();
    void btnDocumentsClick();
    void btnPrintClick();
    void actExportClick();
    void actImportClick();

private:
    void switchUpperCase(bool upper);

    TPartyMasterForm& screen_;
    QStringList tagNames_;
    QMenu* spreadsheetMenu_;
};
