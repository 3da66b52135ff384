#pragma once
// The parts of a zip package (an ".xlsx" file) in their stored order, read and written with
// minizip, the zip library the workbook writer (libxlsxwriter) already loads. (QuaZip carries
// its own minizip under the same symbol names; in one process with libxlsxwriter the two
// resolve to each other and the writer crashes.) Workbooks are small enough to hold in memory;
// a part larger than kMaxPartBytes, or parts that together pass four times that, are refused.
#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

class QIODevice;

namespace xlsx {

struct ZipPackage {
    std::vector<std::pair<QString, QByteArray>> parts{};

    // Null when there is no such part; names are matched ignoring case, as packages are.
    const QByteArray* part(const QString& name) const;
    void setPart(const QString& name, const QByteArray& data);

    // Both throw std::runtime_error; what names the package in the message.
    static ZipPackage read(QIODevice& device, const QString& what);
    void write(QIODevice& device, const QString& what) const;
};

} // namespace xlsx
