#pragma once
// An old-format (BIFF8, ".xls") workbook writer: sheets of strings (kept once in the shared
// string table), numbers with a number format, dates as day numbers with a date format, bold
// cells and column widths, saved inside a compound file. A sheet holds at most 65,536 rows and
// 256 columns, as the format allows.
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <array>
#include <map>
#include <memory>
#include <vector>

namespace xlsx {

class XlsWorkbook;

class XlsSheet {
public:
    static constexpr int kMaxRows = 65536;
    static constexpr int kMaxColumns = 256;

    const QString& name() const { return name_; }
    // Widths in characters of the default font.
    void setColumnWidth(int column, double characters);
    void writeString(int row, int column, const QString& text, bool bold = false);
    // The format is a workbook number format ("#,##0.00", "0.000"); empty: General.
    void writeNumber(int row, int column, double value, const QString& numberFormat = {}, bool bold = false);
    void writeDate(int row, int column, const QDateTime& value, const QString& dateFormat = QStringLiteral("dd/mm/yyyy"));
    // Shows the cells of the range as one, with the text of its top-left cell.
    void mergeCells(int firstRow, int firstColumn, int lastRow, int lastColumn);

private:
    friend class XlsWorkbook;
    struct Cell {
        int row;
        int column;
        int xf;
        bool isString;
        double number;   // the value, or the shared-string index
    };
    XlsSheet(XlsWorkbook& book, QString name) : book_(book), name_(std::move(name)) {}
    void put(int row, int column, int xf, bool isString, double number);
    QByteArray records() const;

    XlsWorkbook& book_;
    QString name_;
    std::map<int, double> widths_;
    std::vector<Cell> cells_;
    std::vector<std::array<int, 4>> merges_;
};

class XlsWorkbook {
public:
    XlsWorkbook();
    ~XlsWorkbook();
    XlsWorkbook(const XlsWorkbook&) = delete;
    XlsWorkbook& operator=(const XlsWorkbook&) = delete;

    // Names longer than 31 characters are cut; characters a sheet name cannot hold become "_".
    XlsSheet& addSheet(const QString& name);
    // The BIFF8 "Workbook" stream.
    QByteArray workbookStream() const;
    // Throws std::runtime_error when the file cannot be written.
    void save(const QString& path) const;

private:
    friend class XlsSheet;
    int xfFor(const QString& numberFormat, bool bold);
    int stringIndex(const QString& text);
    QByteArray globals(const std::vector<quint32>& sheetOffsets) const;

    std::vector<std::unique_ptr<XlsSheet>> sheets_;
    std::vector<QString> formats_;                 // custom formats, numbered from 164
    std::map<std::pair<int, bool>, int> xfs_;      // (format number, bold) -> cell XF index
    std::vector<std::pair<int, bool>> xfOrder_;
    std::vector<QString> strings_;
    QHash<QString, int> stringIndex_;
    quint32 stringUses_ = 0;
};

// The workbook's day number of a moment (days since 30 December 1899, the time as a fraction).
double excelDayNumber(const QDateTime& value);

} // namespace xlsx
