/*
 * Stores styles in counted records that a table maps ids to, so several ids may share one record.
 * AddStyle searches the table for equal content before it makes a record, and a record is
 * destroyed when the last id leaves it. The manager's methods hold the futex around table work,
 * the destructor excepted, while the Impl helpers take no lock and rely on their caller for it.
 */
#include "text/layout/StyleManager.h"

#include <new>
#include <unordered_map>

#include "runtime/Futex.h"
#include "runtime/ICoreAllocator.h"
#include "text/layout/TextStyle.h"
#include "text/service/TextLibrary.h"

namespace Zazi::Text {

// Outside the anonymous namespace because the implementation record holds them: members of
// a class may not have internal linkage where sources are compiled together.
struct StyleRecord {
    TextStyle mStyle;
    // Counts the table entries that point here, not the pointers FindStyle hands out.
    uint32_t mRefCount = 0;
};

namespace {

class FutexHold {
public:
    explicit FutexHold(Thread::Futex& f) : mFutex(f) { mFutex.Lock(); }
    ~FutexHold() { mFutex.Unlock(); }
    FutexHold(const FutexHold&) = delete;
    FutexHold& operator=(const FutexHold&) = delete;

private:
    Thread::Futex& mFutex;
};

}  // namespace

struct StyleManager::Impl {
    explicit Impl(Allocator::ICoreAllocator* allocator) : mAllocator(allocator) {}

    Allocator::ICoreAllocator* mAllocator;
    std::unordered_map<int32_t, StyleRecord*> mTable;
    int32_t mNextId = 1;
    mutable Thread::Futex mFutex;

    Allocator::ICoreAllocator* GetAllocator() {
        return mAllocator ? mAllocator : GetLibraryAllocator();
    }
    StyleRecord* NewRecord() {
        void* mem = GetAllocator()->Alloc(sizeof(StyleRecord), "ZaziText/StyleManager/Style", 0);
        return new (mem) StyleRecord();
    }
    void Release(StyleRecord* record) {
        if (--record->mRefCount == 0) {
            record->~StyleRecord();
            GetAllocator()->Free(record, sizeof(StyleRecord));
        }
    }
    void RemoveAll() {
        for (auto& entry : mTable)
            Release(entry.second);
        mTable.clear();
    }
};

StyleManager::StyleManager(Allocator::ICoreAllocator* allocator) : mImpl(new Impl(allocator)) {}

// The table holds plain pointers, so deleting Impl alone would leave the records allocated.
StyleManager::~StyleManager() { mImpl->RemoveAll(); }

void StyleManager::SetAllocator(Allocator::ICoreAllocator* allocator) {
    FutexHold hold(mImpl->mFutex);
    mImpl->mAllocator = allocator;
}

int32_t StyleManager::AddStyle(int32_t id, const TextStyle& style) {
    Impl& m = *mImpl;
    FutexHold hold(m.mFutex);
    auto existing = id != kNewId ? m.mTable.find(id) : m.mTable.end();
    StyleRecord* record = nullptr;
    // With ids 1 and 2 on one record, adding an equal style under 1 gives 1 a record of its own
    // while 2 keeps the old one. A pointer FindStyle returned earlier ends when the old record
    // loses its last entry.
    if (existing != m.mTable.end() && existing->second->mStyle == style) {
        // Equal content: the entry takes a fresh copy so that the uncompared colour follows.
        record = m.NewRecord();
        record->mStyle = style;
    } else {
        for (auto& entry : m.mTable) {
            if (entry.second->mStyle == style) {
                // No entry is added, so the record's count stays as it is.
                if (id == kNewId)
                    return entry.first;
                record = entry.second;
                break;
            }
        }
        if (!record) {
            record = m.NewRecord();
            record->mStyle = style;
        }
    }
    ++record->mRefCount;
    if (existing == m.mTable.end()) {
        if (id == kNewId) {
            id = m.mNextId;
            // Ids chosen by callers may lie ahead: with next id 3 and both 3 and 4 taken, the
            // style gets 5 and the next id becomes 6.
            while (m.mTable.count(id))
                ++id;
            m.mNextId = id + 1;
        }
        m.mTable.emplace(id, record);
    } else {
        StyleRecord* old = existing->second;
        existing->second = record;
        m.Release(old);
    }
    return id;
}

const TextStyle* StyleManager::FindStyle(int32_t id, TextStyle* copy) {
    FutexHold hold(mImpl->mFutex);
    auto it = mImpl->mTable.find(id);
    if (it == mImpl->mTable.end())
        return nullptr;
    // The caller reads this pointer after the lock is gone, so the entry must not be removed or
    // replaced meanwhile; a copy avoids that.
    if (!copy)
        return &it->second->mStyle;
    if (copy != &it->second->mStyle)
        *copy = it->second->mStyle;
    return copy;
}

void StyleManager::RemoveStyle(int32_t id) {
    FutexHold hold(mImpl->mFutex);
    // Unlike Reset, this leaves the next id where it was.
    if (id == kAllIds) {
        mImpl->RemoveAll();
        return;
    }
    auto it = mImpl->mTable.find(id);
    if (it == mImpl->mTable.end())
        return;
    StyleRecord* record = it->second;
    mImpl->mTable.erase(it);
    mImpl->Release(record);
}

void StyleManager::Reset() {
    FutexHold hold(mImpl->mFutex);
    mImpl->RemoveAll();
    mImpl->mNextId = 1;
}

int32_t StyleManager::GetNextId() const {
    FutexHold hold(mImpl->mFutex);
    return mImpl->mNextId;
}

int StyleManager::GetRecordCount() const {
    FutexHold hold(mImpl->mFutex);
    // The map's keys serve as a set, so ids that share a record count it once.
    std::unordered_map<const StyleRecord*, int> seen;
    for (auto& entry : mImpl->mTable)
        seen[entry.second] = 1;
    return int(seen.size());
}

StyleManager* GetDefaultStyleManager() {
    static StyleManager manager;
    return &manager;
}

void ResetDefaultStyleManager() { GetDefaultStyleManager()->Reset(); }

}  // namespace Zazi::Text
