// Moving the cursor and bookmarks.
#include "platform/db/ClientDataSet.h"

#include "platform/db/RowStore.h"

#include <algorithm>

namespace platform::db {

// ---------------------------------------------------------------------------------------------
// Navigation

void ClientDataSet::moveTo(int viewRow, bool bof, bool eof)
{
    // viewRow is a position in the view, so callers bring the view up to date first. The bof and
    // eof flags are set and AfterScroll fires even if the cursor stays where it is; only a real
    // move signals currentChanged and takes the details along.
    const bool moved = viewRow != pos_;
    pos_ = viewRow;
    bof_ = bof;
    eof_ = eof;
    if (moved) {
        invalidateCalculated();
        if (signalsWanted())
            emit currentChanged();
    }
    fire(AfterScroll);
    if (moved)
        notifyDetails();
}

void ClientDataSet::First()
{
    prepareToMove();
    syncView();
    fire(BeforeScroll);
    moveTo(view_.empty() ? -1 : 0, true, view_.empty());
}

void ClientDataSet::Last()
{
    prepareToMove();
    syncView();
    fire(BeforeScroll);
    moveTo(view_.size() - 1, view_.empty(), true);
}

void ClientDataSet::Next()
{
    prepareToMove();
    syncView();
    if (eof_ || view_.empty())
        return;
    fire(BeforeScroll);
    // On the last of 3 rows pos_ stays 2 and only eof_ is set. A loop that runs until Eof
    // therefore still handles the last row.
    if (pos_ + 1 < view_.size())
        moveTo(pos_ + 1, false, false);
    else
        moveTo(pos_, false, true);
}

void ClientDataSet::Prior()
{
    prepareToMove();
    syncView();
    if (bof_ || view_.empty())
        return;
    fire(BeforeScroll);
    if (pos_ > 0)
        moveTo(pos_ - 1, false, false);
    else
        moveTo(pos_, true, false);
}

int ClientDataSet::MoveBy(int distance)
{
    prepareToMove();
    syncView();
    if (view_.empty() || distance == 0)
        return 0;
    fire(BeforeScroll);
    // From position 7 of 10 rows, a distance of 5 is cut to target 9: moved is 2, which differs
    // from 5, so eof_ is set and 2 is returned. A distance of 2 ends on the same row without eof_.
    const int target = std::clamp(pos_ + distance, 0, view_.size() - 1);
    const int moved = target - pos_;
    moveTo(target, distance < 0 && moved != distance, distance > 0 && moved != distance);
    return moved;
}

bool ClientDataSet::Eof() const
{
    return !Active() || IsEmpty() || eof_;
}

bool ClientDataSet::Bof() const
{
    return !Active() || IsEmpty() || bof_;
}

int ClientDataSet::RecNo() const
{
    // A context row takes precedence over the cursor. Record numbers count from 1, and 0 means no
    // record.
    if (contextRow_ >= 0)
        return contextViewRow_ + 1;
    if (!Active())
        return 0;
    syncView();
    return pos_ < 0 ? 0 : pos_ + 1;
}

void ClientDataSet::SetRecNo(int recNo)
{
    prepareToMove();
    syncView();
    if (view_.empty())
        return;
    // Numbers out of range are clamped: with 10 records, 0 goes to the first and 50 to the last.
    const int target = std::clamp(recNo - 1, 0, view_.size() - 1);
    if (target == pos_)
        return;
    fire(BeforeScroll);
    moveTo(target, false, false);
}

int ClientDataSet::RecordCount() const
{
    if (!Active())
        return 0;
    syncView();
    // The placeholder of a record being inserted is in the view but does not count until it is
    // posted.
    return view_.size() - (state_ == DataSetState::Insert ? 1 : 0);
}

Bookmark ClientDataSet::GetBookmark() const
{
    // The bookmark holds the store row, not the view position, so it still finds its record after
    // the view is sorted differently.
    return {currentRow(), store_ ? store_->generation : 0};
}

bool ClientDataSet::BookmarkValid(const Bookmark& bookmark) const
{
    if (!store_ || bookmark.row < 0 || bookmark.generation != store_->generation)
        return false;
    syncView();
    // A row that is still in the store but not in this cursor's view, such as a deleted one, is
    // not valid here.
    return view_.indexOf(bookmark.row) >= 0;
}

void ClientDataSet::GotoBookmark(const Bookmark& bookmark)
{
    prepareToMove();
    if (!BookmarkValid(bookmark))
        throw DataSetError(QStringLiteral("Record not found"));
    const int target = view_.indexOf(bookmark.row);
    fire(BeforeScroll);
    moveTo(target, false, false);
}

} // namespace platform::db
