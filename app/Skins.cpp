/*
 * Reads skins from a JSON file and applies them to the whole application. Reading is strict: the
 * first fault throws and no partial result is returned. The skin in effect is kept as a copy in
 * one static optional, empty for the plain look, and the palette functions work on that copy. The
 * style the program started with is recorded before a skin replaces it, so that ApplyPlainLook can
 * return to it.
 */
#include "app/Skins.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QSet>
#include <QStyle>
#include <QStyleFactory>

#include <optional>
#include <stdexcept>

namespace {

const QString skinFileName = QStringLiteral("ZentuSkin.skinres");
constexpr int skinFormatVersion = 1;

std::optional<Skin>& skinInEffect()
{
    static std::optional<Skin> skin;
    return skin;
}

// Never returns, so the checks below need no else branch. Callers of ReadSkinFile must be ready
// for the std::runtime_error.
[[noreturn]] void fault(const QString& file, const QString& what)
{
    throw std::runtime_error(QStringLiteral("The skin file %1 cannot be used: %2").arg(file, what).toStdString());
}

void readColours(const QString& file, const QJsonValue& value, QPalette::ColorGroup group, QPalette& palette,
                 const QString& where)
{
    // A missing section is allowed and leaves the palette unchanged; a section that is present but
    // no object is a fault.
    if (value.isUndefined())
        return;
    if (!value.isObject())
        fault(file, where + QStringLiteral(" is not an object of colour roles"));
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    const QJsonObject colours = value.toObject();
    for (auto it = colours.begin(); it != colours.end(); ++it) {
        bool known = false;
        const int role = roles.keyToValue(it.key().toLatin1().constData(), &known);
        // NoRole and NColorRoles are names of the enum too, so keyToValue accepts them although no
        // colour can be stored under them.
        if (!known || role == QPalette::NoRole || role >= QPalette::NColorRoles)
            fault(file, QStringLiteral("%1 names the unknown colour role \"%2\"").arg(where, it.key()));
        // A colour name such as "steelblue" or a form such as "#1e90ff" passes; a JSON number
        // becomes an empty string and is refused.
        const QColor colour(it.value().toString());
        if (!it.value().isString() || !colour.isValid())
            fault(file, QStringLiteral("%1 gives \"%2\" no valid colour").arg(where, it.key()));
        if (group == QPalette::All)
            palette.setColor(QPalette::ColorRole(role), colour);
        else
            palette.setColor(group, QPalette::ColorRole(role), colour);
    }
}

SkinPalette readPalette(const QString& file, const QJsonValue& value, const QString& skinName)
{
    // An entry that is no object turns into an empty one and is caught by the name check.
    const QJsonObject object = value.toObject();
    SkinPalette palette;
    palette.name = object.value(QStringLiteral("name")).toString().trimmed();
    if (palette.name.isEmpty())
        fault(file, QStringLiteral("a palette of the skin \"%1\" has no name").arg(skinName));
    const QString where = QStringLiteral("the palette \"%1\" of the skin \"%2\"").arg(palette.name, skinName);
    readColours(file, object.value(QStringLiteral("colours")), QPalette::All, palette.colours, where);
    // Must follow the general colours: those are written to all groups, disabled included, and
    // would overwrite these.
    readColours(file, object.value(QStringLiteral("disabled")), QPalette::Disabled, palette.colours,
                where + QStringLiteral(" (disabled)"));
    return palette;
}

Skin readSkin(const QString& file, const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    Skin skin;
    skin.name = object.value(QStringLiteral("name")).toString().trimmed();
    skin.style = object.value(QStringLiteral("style")).toString().trimmed();
    // CurrentSkinName returns an empty name for the plain look, so no skin may have one.
    if (skin.name.isEmpty() || skin.name == NoSkinName)
        fault(file, QStringLiteral("a skin has no name, or the reserved name \"No Skin\""));
    if (skin.style.isEmpty())
        fault(file, QStringLiteral("the skin \"%1\" names no style").arg(skin.name));
    QSet<QString> names;
    for (const QJsonValue& entry : object.value(QStringLiteral("palettes")).toArray()) {
        SkinPalette palette = readPalette(file, entry, skin.name);
        if (names.contains(palette.name))
            fault(file, QStringLiteral("the skin \"%1\" has two palettes \"%2\"").arg(skin.name, palette.name));
        names.insert(palette.name);
        // "Default" leads the list, as the palette a skin starts with.
        if (palette.name == DefaultPaletteName)
            skin.palettes.insert(skin.palettes.begin(), std::move(palette));
        else
            skin.palettes.push_back(std::move(palette));
    }
    // Every skin read here thus has a default palette, which ApplySkinPalette relies on when it
    // falls back. This one sets no roles and shows the style's own colours.
    if (!names.contains(DefaultPaletteName))
        skin.palettes.insert(skin.palettes.begin(), SkinPalette{DefaultPaletteName, QPalette()});
    return skin;
}

} // namespace

QStringList Skin::paletteNames() const
{
    QStringList names;
    for (const SkinPalette& entry : palettes)
        names << entry.name;
    return names;
}

// The pointer leads into the palettes of this skin and is valid only while they are unchanged.
const SkinPalette* Skin::palette(const QString& paletteName) const
{
    for (const SkinPalette& entry : palettes)
        if (entry.name == paletteName)
            return &entry;
    return nullptr;
}

QStringList SkinFile::skinNames() const
{
    QStringList names;
    for (const Skin& entry : skins)
        names << entry.name;
    return names;
}

const Skin* SkinFile::skin(const QString& skinName) const
{
    for (const Skin& entry : skins)
        if (entry.name == skinName)
            return &entry;
    return nullptr;
}

QString FindSkinFile()
{
    // The current folder comes first, so a skin file there wins over the one beside the program.
    for (const QString& folder : {QDir::currentPath(), QCoreApplication::applicationDirPath()}) {
        const QFileInfo candidate(QDir(folder).filePath(skinFileName));
        if (candidate.isFile())
            return candidate.absoluteFilePath();
    }
    return {};
}

SkinFile ReadSkinFile(const QString& file)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        fault(file, input.errorString());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(input.readAll(), &error);
    if (document.isNull())
        fault(file, error.errorString());
    const QJsonObject root = document.object();
    // A missing version, or one written as text, reads as 0 and is refused.
    if (root.value(QStringLiteral("format")).toString() != QLatin1String("ZentuSkin") ||
        root.value(QStringLiteral("version")).toInt() != skinFormatVersion)
        fault(file, QStringLiteral("it is not a skin file of version %1").arg(skinFormatVersion));
    SkinFile skins;
    for (const QJsonValue& entry : root.value(QStringLiteral("skins")).toArray()) {
        Skin skin = readSkin(file, entry);
        if (skins.skin(skin.name))
            fault(file, QStringLiteral("it has two skins \"%1\"").arg(skin.name));
        skins.skins.push_back(std::move(skin));
    }
    return skins;
}

QString PlainStyleName()
{
    // Taken before the first skin replaces the style.
    static const QString plain = QApplication::style()->name();
    return plain;
}

bool ApplySkin(const Skin& skin)
{
    // Called for its effect alone: the first call fixes the starting style's name, which would be
    // lost after setStyle.
    PlainStyleName();
    QStyle* style = QStyleFactory::create(skin.style);
    // Nothing has been changed yet, so an unknown style leaves the previous look in effect.
    if (!style)
        return false;
    QApplication::setStyle(style);
    // Stored before the palette is applied, because ApplySkinPalette looks the palette up in the
    // skin in effect. QApplication owns the style from setStyle on.
    skinInEffect() = skin;
    ApplySkinPalette(DefaultPaletteName);
    return true;
}

void ApplyPlainLook()
{
    PlainStyleName();
    skinInEffect().reset();
    // The style is replaced only if it differs.
    if (QApplication::style()->name().compare(PlainStyleName(), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(PlainStyleName());
    // A palette without roles of its own is the platform's.
    QApplication::setPalette(QPalette());
}

// Returns the name of the palette really applied, which is the default one when the skin lacks
// paletteName. With no skin in effect it changes nothing.
QString ApplySkinPalette(const QString& paletteName)
{
    const std::optional<Skin>& skin = skinInEffect();
    if (!skin)
        return DefaultPaletteName;
    const SkinPalette* chosen = skin->palette(paletteName);
    if (!chosen)
        chosen = skin->palette(DefaultPaletteName);
    // Roles the skin leaves out come from the style's standard palette: a palette that sets only
    // Window keeps the style's text and button colours.
    QApplication::setPalette(chosen->colours.resolve(QApplication::style()->standardPalette()));
    return chosen->name;
}

QString CurrentSkinName()
{
    return skinInEffect() ? skinInEffect()->name : QString();
}

QStringList CurrentSkinPaletteNames()
{
    return skinInEffect() ? skinInEffect()->paletteNames() : QStringList{DefaultPaletteName};
}
