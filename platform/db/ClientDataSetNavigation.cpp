// Moving the cursor, finding records and bookmarks.
#include "platform/db/ClientDataSet.h"

#include "platform/db/DataSetInternals.h"
#include "platform/db/RowStore.h"
#include "platform/db/Values.h"

#include <algorithm>

namespace platform::db {

using namespace internal;

// ---------------------------------------------------------------------------------------------
// Navigation

void ClientDataSet::moveTo(int viewRow, bool bof, bool eof)
{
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
    moveTo(int(view_.size()) - 1, view_.empty(), true);
}

void ClientDataSet::Next()
{
    prepareToMove();
    syncView();
    if (eof_ || view_.empty())
        return;
    fire(BeforeScroll);
    if (size_t(pos_ + 1) < view_.size())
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
    const int target = std::clamp(pos_ + distance, 0, int(view_.size()) - 1);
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
    const int target = std::clamp(recNo - 1, 0, int(view_.size()) - 1);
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
    return int(view_.size()) - (state_ == DataSetState::Insert ? 1 : 0);
}

bool ClientDataSet::Locate(const QString& keyFields, const QVariantList& values, LocateOptions options)
{
    prepareToMove();
    const QStringList names = splitFields(keyFields);
    if (names.size() != values.size())
        throw DataSetError(QStringLiteral("Locate: %1 fields but %2 values").arg(names.size()).arg(values.size()));
    std::vector<Field*> keys;
    for (const QString& name : names)
        keys.push_back(&FieldByName(name));
    syncView();
    for (size_t i = 0; i < view_.size(); ++i) {
        bool match = true;
        for (int k = 0; k < names.size() && match; ++k) {
            const QVariant v = ValueAt(int(i), *keys[size_t(k)]);
            const QVariant& wanted = values[k];
            if (options.partialKey && wanted.typeId() == QMetaType::QString && !v.isNull())
                match = v.toString().startsWith(wanted.toString(),
                                                options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
            else
                match = compareValues(v, wanted, options.caseInsensitive) == 0;
        }
        if (match) {
            fire(BeforeScroll);
            moveTo(int(i), false, false);
            return true;
        }
    }
    return false;
}

bool ClientDataSet::Locate(const QString& keyField, const QVariant& value, LocateOptions options)
{
    return Locate(keyField, QVariantList{value}, options);
}

QVariant ClientDataSet::Lookup(const QString& keyFields, const QVariantList& values, const QString& resultField) const
{
    if (!Active())
        return {};
    const QStringList names = splitFields(keyFields);
    std::vector<Field*> keys;
    for (const QString& name : names)
        keys.push_back(&FieldByName(name));
    const Field& result = FieldByName(resultField);
    syncView();
    for (size_t i = 0; i < view_.size(); ++i) {
        bool match = true;
        for (size_t k = 0; k < keys.size() && match; ++k)
            match = compareValues(ValueAt(int(i), *keys[k]), values.value(int(k))) == 0;
        if (match)
            return ValueAt(int(i), result);
    }
    return {};
}

Bookmark ClientDataSet::GetBookmark() const
{
    return {currentRow(), store_ ? store_->generation : 0};
}

bool ClientDataSet::BookmarkValid(const Bookmark& bookmark) const
{
    if (!store_ || bookmark.row < 0 || bookmark.generation != store_->generation)
        return false;
    syncView();
    return std::find(view_.begin(), view_.end(), bookmark.row) != view_.end();
}

void ClientDataSet::GotoBookmark(const Bookmark& bookmark)
{
    prepareToMove();
    if (!BookmarkValid(bookmark))
        throw DataSetError(QStringLiteral("Record not found"));
    const int target = int(std::find(view_.begin(), view_.end(), bookmark.row) - view_.begin());
    fire(BeforeScroll);
    moveTo(target, false, false);
}

} // namespace platform::db
