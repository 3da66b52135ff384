#pragma once
// The objects of a PDF file as QPdfWriter lays it out (one cross-reference table, objects one
// after another, generation 0): read, replaced or left out one by one, and written out again
// with a new cross-reference table.
#include <QByteArray>

#include <map>
#include <optional>
#include <vector>

namespace report {

struct PdfObject {
    int number = 0;
    qsizetype offset = 0;
    qsizetype end = 0;
    std::optional<QByteArray> replaced;   // the whole "N 0 obj ... endobj" text written instead
};

class PdfObjects {
public:
    explicit PdfObjects(const QByteArray& pdf) : pdf_(pdf) {}

    // False when the file is not laid out as expected.
    bool read();

    std::vector<PdfObject>& objects() { return objects_; }
    const std::vector<PdfObject>& objects() const { return objects_; }
    PdfObject* find(int number) const;
    // The object's text as it will be written ("N 0 obj" up to the next object).
    QByteArray text(const PdfObject& object) const;
    // The number the trailer gives for key ("/Root", "/Info"); 0 when it gives none.
    int trailerReference(const char* key) const;
    // The integer an object holds on its own (a stream's indirect length).
    qsizetype integerValue(const PdfObject& object, bool& ok) const;
    int size() const { return size_; }
    const QByteArray& trailer() const { return trailer_; }

    QByteArray write() const;

private:
    const QByteArray& pdf_;
    qsizetype xref_ = 0;
    int size_ = 0;
    QByteArray trailer_;
    std::vector<PdfObject> objects_;
    std::map<int, PdfObject*> byNumber_;
};

// The cross-reference table, trailer and end of a file whose objects start at offsets (by
// number; -1 for a free one), the table itself starting at tableAt.
QByteArray crossReference(const std::vector<qsizetype>& offsets, const QByteArray& trailer, qsizetype tableAt);

} // namespace report
