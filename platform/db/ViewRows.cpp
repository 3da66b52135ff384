/*
 * Splits the rows into chunks and keeps beside them, in starts_, the place where each chunk
 * begins. A place becomes a chunk through chunkOf, which tries the chunk of its last search first,
 * and then an offset by taking away that chunk's start. Code that changes a chunk's length must
 * also correct size_ and the starts after it, and a chunk left empty must go.
 */
#include "platform/db/ViewRows.h"

#include <algorithm>

namespace platform::db {

int ViewRows::chunkOf(int index) const
{
    const size_t last = lastChunk_;
    if (last < chunks_.size() && starts_[last] <= index && index < starts_[last] + int(chunks_[last].size()))
        return int(last);
    // The last start not above index marks the chunk: with starts 0, 512 and 1024, index 600 stops
    // the search at 1024, and one back is chunk 1. This needs an index from 0 to size_ - 1.
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), index);
    lastChunk_ = size_t(after - starts_.begin()) - 1;
    return int(lastChunk_);
}

void ViewRows::shiftStarts(size_t afterChunk, int by)
{
    for (size_t k = afterChunk + 1; k < starts_.size(); ++k)
        starts_[k] += by;
}

void ViewRows::set(int index, int row)
{
    const int chunk = chunkOf(index);
    chunks_[size_t(chunk)][size_t(index - starts_[size_t(chunk)])] = row;
}

void ViewRows::insert(int index, int row)
{
    if (chunks_.empty()) {
        chunks_.push_back({row});
        starts_.push_back(0);
        size_ = 1;
        return;
    }
    // An index equal to size_ lies in no chunk yet, so the row joins the end of the last one.
    const size_t k = index >= size_ ? chunks_.size() - 1 : size_t(chunkOf(index));
    std::vector<int>& chunk = chunks_[k];
    chunk.insert(chunk.begin() + (index - starts_[k]), row);
    ++size_;
    shiftStarts(k, 1);
    // A chunk of 1025 rows splits into 512 and 513. The starts behind it are already shifted, so
    // only the tail's own start is added.
    if (chunk.size() > 2 * kChunk) {
        std::vector<int> tail(chunk.begin() + kChunk, chunk.end());
        chunk.resize(kChunk);
        chunks_.insert(chunks_.begin() + ptrdiff_t(k) + 1, std::move(tail));
        starts_.insert(starts_.begin() + ptrdiff_t(k) + 1, starts_[k] + int(kChunk));
    }
}

void ViewRows::erase(int index)
{
    const size_t k = size_t(chunkOf(index));
    std::vector<int>& chunk = chunks_[k];
    chunk.erase(chunk.begin() + (index - starts_[k]));
    --size_;
    shiftStarts(k, -1);
    // partitionPoint reads the last row of a chunk, which an empty chunk does not have.
    if (chunk.empty()) {
        chunks_.erase(chunks_.begin() + ptrdiff_t(k));
        starts_.erase(starts_.begin() + ptrdiff_t(k));
        lastChunk_ = 0;
    }
}

void ViewRows::clear()
{
    chunks_.clear();
    starts_.clear();
    size_ = 0;
    lastChunk_ = 0;
}

void ViewRows::assign(const std::vector<int>& rows)
{
    clear();
    for (size_t first = 0; first < rows.size(); first += kChunk) {
        const size_t last = std::min(rows.size(), first + kChunk);
        chunks_.emplace_back(rows.begin() + ptrdiff_t(first), rows.begin() + ptrdiff_t(last));
        starts_.push_back(int(first));
    }
    size_ = int(rows.size());
}

int ViewRows::indexOf(int row) const
{
    for (size_t k = 0; k < chunks_.size(); ++k) {
        const auto found = std::find(chunks_[k].begin(), chunks_[k].end(), row);
        if (found != chunks_[k].end())
            return starts_[k] + int(found - chunks_[k].begin());
    }
    return -1;
}

} // namespace platform::db
