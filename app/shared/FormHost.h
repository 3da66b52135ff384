#pragma once
// What screens and data modules may ask of the main window. The main window implements it and
// registers itself at start; without one (tools, tests of single screens) Host() is null and
// callers fall back to modal windows.
#include "app/shared/FormSender.h"

#include <QString>

class QWidget;

class FormHost
{
public:
    virtual ~FormHost() = default;
    // Opens a screen of the registered class in a tab, or activates its open tab; extra becomes
    // the screen's Hint. Returns the screen that is now current, or null when none opened (not
    // built, refused, no room for another tab, or its construction failed).
    virtual QWidget* CreateForm(const QString& frmClass, const FormSender& sender, const QString& extra = {}) = 0;
    // The page of the tab in front (Home included), so that a preview can return to it.
    virtual QWidget* CurrentPage() const = 0;
    // Brings the page forward when it is still open and visible.
    virtual void ActivatePage(QWidget* page) = 0;
    // Closes the screen of the visible tab with this caption, if one is open.
    virtual void CloseScreenWithCaption(const QString& caption) = 0;
    // The package whose menu is current ("AC", "SP", ...).
    virtual QString CurrentPackage() const = 0;
    // How many screens are open in tabs.
    virtual int OpenScreenCount() const = 0;
    // Reads the side menu again after its entries changed; a host without one has nothing to do.
    virtual void RebuildSideMenu() {}
    // Opens the package's form as a click on its menu item does, through the package's dispatcher
    // (the user's rights, one screen of a kind at a time); a host without menus opens nothing.
    virtual void OpenMenuForm(const QString& package, const FormSender& sender, int formNo)
    {
        (void)package, (void)sender, (void)formNo;
    }
    // Opens the voucher behind a row of a report or a quick view on its own screen, showing it;
    // a voucher of another financial year than the open one is refused with otherYearText. Returns
    // the screen, or null when none opened; a host without menus opens nothing.
    virtual QWidget* OpenVoucher(int tranCode, int voucherNo, int finYrCode, const QString& otherYearText)
    {
        (void)tranCode, (void)voucherNo, (void)finYrCode, (void)otherYearText;
        return nullptr;
    }
};

FormHost* Host();
void SetHost(FormHost* host);
