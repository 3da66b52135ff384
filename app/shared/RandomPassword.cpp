/*
 * Builds a password by filling places in random order: first one character for each kind asked
 * for, then lower-case letters and digits for the rest. Both steps draw from one list of free
 * places, so no character overwrites another.
 */
#include "app/shared/RandomPassword.h"

#include <QRandomGenerator>
#include <vector>

namespace {

QStringView charactersOf(PasswordKind kind)
{
    switch (kind) {
    case PasswordKind::LowerCase:
        return u"abcdefghijklmnopqrstuvwxyz";
    case PasswordKind::UpperCase:
        return u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    case PasswordKind::Digit:
        return u"0123456789";
    case PasswordKind::Sign:
        return u"_.";
    }
    // A new kind needs its own case above, because pick must have at least one character to draw
    // from.
    return {};
}

QChar pick(QStringView characters)
{
    return characters[QRandomGenerator::system()->bounded(int(characters.size()))];
}

} // namespace

QString GenerateRandomPassword(int length, const std::set<PasswordKind>& kinds)
{
    if (length <= 0 || kinds.empty())
        return {};
    QString password(length, u' ');
    // Places still blank; each kind takes one of them, so drawing always ends.
    std::vector<int> free(length);
    for (int i = 0; i < length; ++i)
        free[i] = i;
    auto takeFreePlace = [&free] {
        const auto index = QRandomGenerator::system()->bounded(int(free.size()));
        const int place = free[index];
        // The last entry fills the gap, so removal needs no shifting: from 0, 1, 2, 3, drawing
        // index 1 returns 1 and leaves 0, 3, 2.
        free[index] = free.back();
        free.pop_back();
        return place;
    };
    // The set iterates in enum order, so length 2 with all four kinds yields one lower-case and
    // one upper-case letter.
    for (PasswordKind kind : kinds) {
        if (free.empty())
            break;
        password[takeFreePlace()] = pick(charactersOf(kind));
    }
    while (!free.empty())
        password[takeFreePlace()] = pick(u"abcdefghijklmnopqrstuvwxyz0123456789");
    return password;
}
