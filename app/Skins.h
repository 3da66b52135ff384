#pragma once
// Skins: a Qt style with named palettes, read from the skin file "ZentuSkin.skinres" (its format
// is described in SKIN_FORMAT.md beside this file). At most one skin is in effect for the whole
// application; without one the program has the plain look of the platform.
#include <QPalette>
#include <QString>
#include <QStringList>

#include <vector>

// The choice that switches skinning off.
inline const QString NoSkinName = QStringLiteral("No Skin");
// Every skin has this palette: its own colours, or the style's standard palette.
inline const QString DefaultPaletteName = QStringLiteral("Default");

struct SkinPalette
{
    QString name;
    QPalette colours;  // only the roles the file sets; the others come from the style
};

struct Skin
{
    QString name;
    QString style;  // a key of QStyleFactory ("Fusion", "Windows", ...)
    std::vector<SkinPalette> palettes;  // "Default" first

    // "Default" first, then the others in the file's order.
    QStringList paletteNames() const;
    const SkinPalette* palette(const QString& paletteName) const;
};

struct SkinFile
{
    std::vector<Skin> skins;

    QStringList skinNames() const;
    // Null when the file has no skin of that name (names compare exactly).
    const Skin* skin(const QString& skinName) const;
};

// The skin file of the current folder, else of the program's folder; empty when neither has one.
QString FindSkinFile();
// Reads a skin file. Throws std::runtime_error naming the file and what is wrong with it.
SkinFile ReadSkinFile(const QString& file);

// Switches to the skin's style and its "Default" palette; false (and the look unchanged) when
// this platform has no such style.
bool ApplySkin(const Skin& skin);
// Switches skinning off: the platform's own style and its standard palette.
void ApplyPlainLook();
// Applies a palette of the skin in effect and returns the name of the palette now in effect:
// the name asked for when the skin has it, else "Default" (always "Default" without a skin).
QString ApplySkinPalette(const QString& paletteName);

// The skin in effect; empty for the plain look.
QString CurrentSkinName();
// The palettes of the skin in effect ("Default" alone for the plain look).
QStringList CurrentSkinPaletteNames();
// The style the program started with, which the plain look returns to.
QString PlainStyleName();
