#pragma once
// What the old-format reader program (zentu-xls-cells) prints on its standard output for the
// workbook named on its command line, as a QDataStream: records, each a tag then its fields. A
// sheet record (its name) opens each sheet, a cell record (row, column, value) follows for every
// cell of it that holds a value, and an end record closes the workbook; a refusal record (its
// reason) ends the output instead when FreeXL refuses the file or it holds too many cells.
#include <QDataStream>

namespace xlsx::xlscells {

enum Tag : quint8 { SheetTag = 1, CellTag = 2, EndTag = 3, RefusalTag = 4 };

constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

} // namespace xlsx::xlscells
