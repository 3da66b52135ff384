#pragma once
// The compound file container (OLE2 structured storage, version 3 with 512-byte sectors) that
// old-format workbooks live in. We only ever write one stream at the root, so this writer keeps
// to that: a root entry, the stream in regular sectors (short streams are padded to the 4096
// bytes under which the format would want a mini stream), the sector allocation table and, for
// streams beyond about 7 MB, the extra allocation-table index sectors.
#include <QByteArray>
#include <QString>

namespace xlsx {

// The whole container holding `stream` under `streamName` (at most 31 characters).
QByteArray compoundFile(const QString& streamName, const QByteArray& stream);

} // namespace xlsx
