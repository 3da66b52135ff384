#pragma once

#include <vector>

namespace platform::db {

// The rows a cursor shows, in the order it shows them. They lie in chunks of a few hundred, so
// that a row goes in or out anywhere, and a row is found by its place, without moving or
// counting all the others: a sorted view of many rows takes posted rows in at their place at the
// cost of a binary search.
class ViewRows {
public:
    int size() const { return size_; }
    bool empty() const { return size_ == 0; }
    int operator[](int index) const
    {
        const int chunk = chunkOf(index);
        return chunks_[size_t(chunk)][size_t(index - starts_[size_t(chunk)])];
    }
    void set(int index, int row);
    void insert(int index, int row);
    void erase(int index);
    void clear();
    void assign(const std::vector<int>& rows);
    // The place of the row, -1 when it is not shown.
    int indexOf(int row) const;

    // The first place whose row does not satisfy pred, for a pred that holds for a leading run of
    // the rows and for none after it (as std::partition_point).
    template <class Pred>
    int partitionPoint(Pred pred) const
    {
        size_t lo = 0, hi = chunks_.size();
        while (lo < hi) {  // the first chunk whose last row fails
            const size_t mid = (lo + hi) / 2;
            if (pred(chunks_[mid].back()))
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo == chunks_.size())
            return size_;
        const std::vector<int>& chunk = chunks_[lo];
        size_t first = 0, last = chunk.size();
        while (first < last) {
            const size_t mid = (first + last) / 2;
            if (pred(chunk[mid]))
                first = mid + 1;
            else
                last = mid;
        }
        return starts_[lo] + int(first);
    }

private:
    static constexpr size_t kChunk = 512;

    int chunkOf(int index) const;
    void shiftStarts(size_t afterChunk, int by);

    std::vector<std::vector<int>> chunks_;
    std::vector<int> starts_;  // the place of each chunk's first row
    int size_ = 0;
    mutable size_t lastChunk_ = 0;  // reads tend to follow each other
};

} // namespace platform::db
