/*
 * Builds and edits a tree of named entries, in which a group owns its children and a field owns
 * one separately allocated value. A setter checks the type, compares with the stored value,
 * allocates the replacement and only then releases the old one, so a failed allocation loses
 * nothing. SetChanged climbs the parent links up to the root, while ClearChanged goes down from a
 * group through its descendants. The type decides how mValue is read and destroyed, so it has to
 * stay fixed while a value is stored.
 */
#include "data/savegame/SGEntry.h"

#include "runtime/ICoreAllocator.h"

#include <cstring>
#include <new>
#include <string_view>

namespace Zazi::SGSystem {
namespace {

constexpr const char* kValueTag = "SGSystem/SGField/value";

void* AllocValue(uint32_t size, uint32_t alignment) {
    return Allocator::GetDefaultAllocator()->Alloc(size, kValueTag, 0, alignment, 0);
}

void FreeValue(void* block) {
    if (block) Allocator::GetDefaultAllocator()->Free(block, 0);
}

// GetWideString returns a reference, so its fallback has to be a string that outlives the call.
const kelvstl::string16& EmptyWideString() {
    static const kelvstl::string16 empty;
    return empty;
}

// The field types are numbered below Group, so one unsigned comparison refuses Group (4) and
// unknown numbers such as 7.
bool IsFieldType(SGEntryType type) {
    return static_cast<uint32_t>(type) < static_cast<uint32_t>(SGEntryType::Group);
}

// A null name turns into an empty view, so looking up null finds an entry whose name is empty.
std::u16string_view View(const char16_t* text) {
    return text ? std::u16string_view(text) : std::u16string_view();
}

std::u16string_view View(const kelvstl::string16& text) {
    return std::u16string_view(text.data(), text.size());
}

} // namespace

// --- SGEntry --------------------------------------------------------------------------------

SGEntry::SGEntry(const char16_t* name, SGEntryType type, SGFieldGroup* parent)
    : mName(name ? name : u""), mType(static_cast<uint32_t>(type)), mChanged(true), mParent(parent) {}

SGEntry::SGEntry(const kelvstl::string16& name, SGEntryType type, SGFieldGroup* parent)
    : mName(name), mType(static_cast<uint32_t>(type)), mChanged(true), mParent(parent) {}

SGEntry::~SGEntry() = default;

void SGEntry::Clear() {}

void SGEntry::ClearChanged() { mChanged = false; }

// Climbs even when this entry is already marked. A newly added entry starts marked while its group
// may not be, so stopping early would leave that group looking unchanged.
void SGEntry::SetChanged() {
    mChanged = true;
    if (mParent) mParent->SetChanged();
}

int32_t SGEntry::Reset() {
    SetChanged();
    return 1;
}

// --- SGField --------------------------------------------------------------------------------

SGField::SGField(const char16_t* name, SGEntryType type, SGFieldGroup* parent) : SGEntry(name, type, parent) {}

SGField::SGField(const kelvstl::string16& name, SGEntryType type, SGFieldGroup* parent)
    : SGEntry(name, type, parent) {}

SGField::~SGField() { ReleaseValue(); }

// The string was built in its block with placement new, so its destructor has to run before the
// block is freed; the other types are plain bytes. Clears mSize too, which is why SetBytes sets
// the size after calling this.
void SGField::ReleaseValue() {
    if (mValue && GetType() == SGEntryType::WideString) static_cast<kelvstl::string16*>(mValue)->~basic_string();
    FreeValue(mValue);
    mValue = nullptr;
    mSize = 0;
}

void SGField::Clear() { ReleaseValue(); }

int32_t SGField::Reset() {
    ReleaseValue();
    SetChanged();
    return 1;
}

// Bytes has no default block: it takes the default branch and reports false while unset. mChanged
// is left alone, so merely reading a field does not make the tree look modified.
bool SGField::EnsureValue() {
    if (mValue) return true;
    switch (GetType()) {
    case SGEntryType::Int:
        if (void* block = AllocValue(sizeof(int32_t), alignof(int32_t))) {
            *static_cast<int32_t*>(block) = 0;
            mValue = block;
        }
        break;
    case SGEntryType::Bool:
        if (void* block = AllocValue(1, 1)) {
            *static_cast<uint8_t*>(block) = 0;
            mValue = block;
        }
        break;
    case SGEntryType::WideString:
        if (void* block = AllocValue(sizeof(kelvstl::string16), alignof(kelvstl::string16))) {
            mValue = new (block) kelvstl::string16();
        }
        break;
    default:
        break;
    }
    return mValue != nullptr;
}

int32_t SGField::SetInt(int32_t value) {
    if (GetType() != SGEntryType::Int) return 0;
    // An unset field skips this test, so SetInt(0) on it stores a block and returns 1. Once GetInt
    // has stored the default 0, the same call returns 0.
    if (mValue && *static_cast<int32_t*>(mValue) == value) return 0;
    void* block = AllocValue(sizeof(int32_t), alignof(int32_t));
    if (!block) return 0;
    *static_cast<int32_t*>(block) = value;
    ReleaseValue();
    mValue = block;
    SetChanged();
    return 1;
}

int32_t SGField::SetWideString(const char16_t* value) {
    return SetWideString(kelvstl::string16(value ? value : u""));
}

int32_t SGField::SetWideString(const kelvstl::string16& value) {
    if (GetType() != SGEntryType::WideString) return 0;
    if (mValue && View(*static_cast<kelvstl::string16*>(mValue)) == View(value)) return 0;
    void* block = AllocValue(sizeof(kelvstl::string16), alignof(kelvstl::string16));
    if (!block) return 0;
    auto* copy = new (block) kelvstl::string16(value);
    ReleaseValue();
    mValue = copy;
    SetChanged();
    return 1;
}

int32_t SGField::SetBool(bool value) {
    if (GetType() != SGEntryType::Bool) return 0;
    const uint8_t byte = value ? 1 : 0;
    if (mValue && *static_cast<uint8_t*>(mValue) == byte) return 0;
    void* block = AllocValue(1, 1);
    if (!block) return 0;
    *static_cast<uint8_t*>(block) = byte;
    ReleaseValue();
    mValue = block;
    SetChanged();
    return 1;
}

int32_t SGField::SetBytes(const void* data, int32_t length) {
    if (GetType() != SGEntryType::Bytes) return 0;
    if (!data && length > 0) return 0;
    // Empty values are not compared, because no block is kept for them: setting length 0 twice
    // marks the field and returns 1 both times. A negative length is handled like 0.
    if (mValue && length > 0 && static_cast<uint32_t>(length) == mSize && std::memcmp(mValue, data, mSize) == 0) {
        return 0;
    }
    void* block = nullptr;
    if (length > 0) {
        block = AllocValue(static_cast<uint32_t>(length), 1);
        if (!block) return 0;
        std::memcpy(block, data, static_cast<size_t>(length));
    }
    // The new bytes are already copied, so data may point into the value being released, for
    // example to store a tail of the current bytes.
    ReleaseValue();
    mValue = block;
    mSize = length > 0 ? static_cast<uint32_t>(length) : 0;
    SetChanged();
    return 1;
}

int32_t SGField::GetInt() {
    if (GetType() != SGEntryType::Int || !EnsureValue()) return 0;
    return *static_cast<int32_t*>(mValue);
}

const kelvstl::string16& SGField::GetWideString() {
    if (GetType() != SGEntryType::WideString || !EnsureValue()) return EmptyWideString();
    return *static_cast<kelvstl::string16*>(mValue);
}

bool SGField::GetBool() {
    if (GetType() != SGEntryType::Bool || !EnsureValue()) return false;
    return *static_cast<uint8_t*>(mValue) != 0;
}

// --- SGFieldGroup ---------------------------------------------------------------------------

SGFieldGroup::SGFieldGroup(const char16_t* name, SGFieldGroup* parent)
    : SGEntry(name, SGEntryType::Group, parent), mEntries(kelvstl::allocator<SGEntry*>("SGSystem/SGFieldGroup")) {}

SGFieldGroup::SGFieldGroup(const kelvstl::string16& name, SGFieldGroup* parent)
    : SGEntry(name, SGEntryType::Group, parent), mEntries(kelvstl::allocator<SGEntry*>("SGSystem/SGFieldGroup")) {}

SGFieldGroup::~SGFieldGroup() { Clear(); }

// Children do not unlink themselves from the list, so it has to be emptied once they are deleted.
// Pointers obtained earlier from AddField, AddGroup or the finders dangle afterwards.
void SGFieldGroup::Clear() {
    for (SGEntry* entry : mEntries) {
        entry->Clear();
        delete entry;
    }
    mEntries.clear();
}

void SGFieldGroup::ClearChanged() {
    SGEntry::ClearChanged();
    for (SGEntry* entry : mEntries) entry->ClearChanged();
}

// Keeps the shape of the tree: fields lose their values, sub-groups recurse, and each group drops
// its valid mark. The closing SetChanged is what marks a group with no entries, since no child
// does it there.
int32_t SGFieldGroup::Reset() {
    mValid = false;
    for (SGEntry* entry : mEntries) entry->Reset();
    SetChanged();
    return 1;
}

SGField* SGFieldGroup::AddField(const char16_t* name, SGEntryType type) {
    return AddField(kelvstl::string16(name ? name : u""), type);
}

SGField* SGFieldGroup::AddField(const kelvstl::string16& name, SGEntryType type) {
    if (!IsFieldType(type)) return nullptr;
    auto* field = new (std::nothrow) SGField(name, type, this);
    if (field) mEntries.push_back(field);
    return field;
}

SGFieldGroup* SGFieldGroup::AddGroup(const char16_t* name) {
    return AddGroup(kelvstl::string16(name ? name : u""));
}

SGFieldGroup* SGFieldGroup::AddGroup(const kelvstl::string16& name) {
    auto* group = new (std::nothrow) SGFieldGroup(name, this);
    if (group) mEntries.push_back(group);
    return group;
}

namespace {

// Fields: the first match. Groups: the last one, so the scan runs to the end.
template <typename Entries>
SGEntry* FindEntry(const Entries& entries, std::u16string_view wanted, bool group) {
    SGEntry* found = nullptr;
    for (SGEntry* entry : entries) {
        // The type test comes with the name test because a field and a group may share a name. It
        // also makes the callers' downcasts hold: asking for fields never yields a group, and the
        // reverse.
        if ((entry->GetType() == SGEntryType::Group) != group || View(entry->GetName()) != wanted) continue;
        found = entry;
        if (!group) break;
    }
    return found;
}

} // namespace

SGField* SGFieldGroup::FindField(const char16_t* name) const {
    return static_cast<SGField*>(FindEntry(mEntries, View(name), false));
}

SGField* SGFieldGroup::FindField(const kelvstl::string16& name) const {
    return static_cast<SGField*>(FindEntry(mEntries, View(name), false));
}

SGFieldGroup* SGFieldGroup::FindGroup(const char16_t* name) const {
    return static_cast<SGFieldGroup*>(FindEntry(mEntries, View(name), true));
}

SGFieldGroup* SGFieldGroup::FindGroup(const kelvstl::string16& name) const {
    return static_cast<SGFieldGroup*>(FindEntry(mEntries, View(name), true));
}

int32_t SGFieldGroup::SetValid(bool value) {
    mValid = value;
    return 1;
}

} // namespace Zazi::SGSystem
