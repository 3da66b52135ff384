/*
 * Lays out a whole container in memory and returns its bytes. The order is fixed: header, stream
 * sectors, one directory sector, allocation table, then index sectors if the table outgrows the
 * header's list. All sector numbers are worked out before anything is written, since header,
 * directory and tables refer to one another by number. Each part occupies consecutive sectors, so
 * a start and a count describe it.
 */
#include "platform/xlsx/CompoundFile.h"

#include <QtEndian>
#include <stdexcept>
#include <vector>

namespace xlsx {
namespace {

constexpr int kSector = 512;
constexpr int kIdsPerSector = kSector / 4;
// The list starts at byte 76 of the header, and 109 four-byte numbers fill it exactly to byte 512.
constexpr int kHeaderFatSlots = 109;
constexpr quint32 kFreeSect = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSect = 0xFFFFFFFD;
constexpr quint32 kDifSect = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr int kMiniStreamCutoff = 4096;

void put16(QByteArray& out, int at, quint16 v) { qToLittleEndian(v, out.data() + at); }
void put32(QByteArray& out, int at, quint32 v) { qToLittleEndian(v, out.data() + at); }

// Rounds up: 4097 bytes give (4097 + 511) / 512 = 9 sectors.
int sectorsFor(qint64 bytes) { return int((bytes + kSector - 1) / kSector); }

// Counts of allocation-table sectors and index sectors needed for `dataSectors` other sectors.
std::pair<int, int> tableSectors(int dataSectors)
{
    // The table must also have entries for its own sectors and the index sectors, so the count is
    // raised until it covers itself. With 127 other sectors one table sector is enough (127 + 1 =
    // 128 entries); with 128 it takes two.
    int fat = 1;
    for (;;) {
        // Rounds up over 127 numbers per index sector, as the last slot holds the link: 110 table
        // sectors need one index sector, 237 need two.
        const int difat = fat <= kHeaderFatSlots ? 0 : (fat - kHeaderFatSlots + kIdsPerSector - 2) / (kIdsPerSector - 1);
        if (qint64(fat) * kIdsPerSector >= qint64(dataSectors) + fat + difat)
            return {fat, difat};
        ++fat;
    }
}

// The name area is 64 bytes including a closing zero, so a name must not exceed 31 characters; the
// caller checks this.
QByteArray directoryEntry(const QString& name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray entry(128, '\0');
    for (int i = 0; i < name.size(); ++i)
        put16(entry, 2 * i, name.at(i).unicode());
    // Length in bytes with the closing zero: "Root Entry" gives 2 * 11 = 22. An unused entry has
    // 0.
    put16(entry, 64, name.isEmpty() ? 0 : quint16(2 * (name.size() + 1)));
    entry[66] = char(type);
    entry[67] = 1;  // black in the entries' red-black tree
    // No left or right sibling, as the root has a single child.
    put32(entry, 68, kNoStream);
    put32(entry, 72, kNoStream);
    put32(entry, 76, child);
    put32(entry, 116, start);
    put32(entry, 120, size);
    return entry;
}

} // namespace

QByteArray compoundFile(const QString& streamName, const QByteArray& stream)
{
    if (streamName.isEmpty() || streamName.size() > 31)
        throw std::invalid_argument("A compound file stream name has 1 to 31 characters.");
    if (stream.size() > 0x7FFF0000)
        throw std::length_error("The stream is too large for a compound file.");
    QByteArray content = stream;
    // The padded length is also what the directory records, so a 100-byte stream reads back as
    // 4096 bytes ending in zeros.
    if (content.size() < kMiniStreamCutoff)
        content.append(QByteArray(kMiniStreamCutoff - content.size(), '\0'));

    const int streamSectors = sectorsFor(content.size());
    const int dirSector = streamSectors;
    // The extra one is the directory sector. A 4096-byte stream takes sectors 0 to 7, the
    // directory 8 and the table 9.
    const auto [fatSectors, difatSectors] = tableSectors(streamSectors + 1);
    const int firstFat = dirSector + 1;
    const int firstDifat = firstFat + fatSectors;
    const int totalSectors = firstDifat + difatSectors;

    // Entries beyond the last real sector keep the free mark.
    std::vector<quint32> fat(size_t(fatSectors) * kIdsPerSector, kFreeSect);
    for (int s = 0; s < streamSectors; ++s)
        fat[size_t(s)] = s + 1 < streamSectors ? quint32(s + 1) : kEndOfChain;
    fat[size_t(dirSector)] = kEndOfChain;
    for (int s = 0; s < fatSectors; ++s)
        fat[size_t(firstFat + s)] = kFatSect;
    for (int s = 0; s < difatSectors; ++s)
        fat[size_t(firstDifat + s)] = kDifSect;

    QByteArray out(kSector * (1 + totalSectors), '\0');
    // Header.
    static const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(std::begin(signature), std::end(signature), out.begin());
    put16(out, 24, 0x003E);
    put16(out, 26, 0x0003);
    put16(out, 28, 0xFFFE);
    put16(out, 30, 9);  // 512-byte sectors
    put16(out, 32, 6);  // 64-byte mini sectors
    put32(out, 44, quint32(fatSectors));
    put32(out, 48, quint32(dirSector));
    put32(out, 56, kMiniStreamCutoff);
    put32(out, 60, kEndOfChain);
    put32(out, 68, difatSectors ? quint32(firstDifat) : kEndOfChain);
    put32(out, 72, quint32(difatSectors));
    for (int i = 0; i < kHeaderFatSlots; ++i)
        put32(out, 76 + 4 * i, i < fatSectors ? quint32(firstFat + i) : kFreeSect);

    // Sector numbers leave out the header, so sector 0 starts at byte 512.
    auto sectorAt = [](int sector) { return kSector * (1 + sector); };
    std::copy(content.begin(), content.end(), out.begin() + sectorAt(0));

    // Four entries of 128 bytes fill the sector. The root's child, 1, is the index of the stream's
    // entry, whose data starts at sector 0.
    QByteArray directory = directoryEntry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0)
        + directoryEntry(streamName, 2, kNoStream, 0, quint32(content.size()))
        + directoryEntry(QString(), 0, kNoStream, 0, 0) + directoryEntry(QString(), 0, kNoStream, 0, 0);
    std::copy(directory.begin(), directory.end(), out.begin() + sectorAt(dirSector));

    for (size_t i = 0; i < fat.size(); ++i)
        put32(out, sectorAt(firstFat) + int(4 * i), fat[i]);

    // Index sectors: 127 allocation-table sector numbers each, then the next index sector.
    int listed = kHeaderFatSlots;
    // Carries on from the 109 sectors the header lists; unused slots are marked free and the last
    // four bytes link to the next index sector.
    for (int d = 0; d < difatSectors; ++d) {
        const int at = sectorAt(firstDifat + d);
        for (int i = 0; i < kIdsPerSector - 1; ++i, ++listed)
            put32(out, at + 4 * i, listed < fatSectors ? quint32(firstFat + listed) : kFreeSect);
        put32(out, at + kSector - 4, d + 1 < difatSectors ? quint32(firstDifat + d + 1) : kEndOfChain);
    }
    return out;
}

} // namespace xlsx
