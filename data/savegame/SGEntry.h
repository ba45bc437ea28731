#pragma once
// The save-game field tree: groups that hold entries, and fields that hold one value each.
// Everything the game keeps across runs is serialised into it by name. Main thread only.
#include "runtime/kelvstl/allocator.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <vector>

namespace Zazi::SGSystem {

// Stored as its number in entries and files.
enum class SGEntryType : uint32_t {
    Int = 0,
    WideString = 1,
    Bool = 2,
    Bytes = 3,
    Group = 4,
};

class SGFieldGroup;

class SGEntry {
public:
    SGEntry(const char16_t* name, SGEntryType type, SGFieldGroup* parent);
    SGEntry(const kelvstl::string16& name, SGEntryType type, SGFieldGroup* parent);
    virtual ~SGEntry();

    SGEntry(const SGEntry&) = delete;
    SGEntry& operator=(const SGEntry&) = delete;

    // Drops whatever the entry holds (values, children).
    virtual void Clear();
    virtual void ClearChanged();
    // Marks this entry and every group above it.
    virtual void SetChanged();
    // Empties the value but keeps the entry; returns 1.
    virtual int32_t Reset();

    SGEntryType GetType() const { return static_cast<SGEntryType>(mType); }
    const kelvstl::string16& GetName() const { return mName; }
    bool IsChanged() const { return mChanged; }
    SGFieldGroup* GetParent() const { return mParent; }

protected:
    kelvstl::string16 mName;
    uint32_t mType;
    bool mChanged;
    SGFieldGroup* mParent;
};

// A field's value lives in its own block from the default allocator; the kind of block follows
// the type. The typed accessors check the type: trees come from files, and a file may give a
// name the type its reader does not expect. A mismatched setter returns 0 and a mismatched
// getter returns the default value, neither touching the field.
class SGField : public SGEntry {
public:
    SGField(const char16_t* name, SGEntryType type, SGFieldGroup* parent);
    SGField(const kelvstl::string16& name, SGEntryType type, SGFieldGroup* parent);
    // Releases the value as well, so a field deleted without Clear does not leak it.
    ~SGField() override;

    void Clear() override;
    int32_t Reset() override;

    // Setters return 1 when a new value was stored (and the field marked changed), 0 when the
    // stored value already was the same, the type does not match, or memory ran out (the old
    // value then stays).
    int32_t SetInt(int32_t value);
    int32_t SetWideString(const kelvstl::string16& value);
    int32_t SetWideString(const char16_t* value);
    int32_t SetBool(bool value);
    // A null pointer with a positive length is refused (0). A length of 0 stores no block.
    int32_t SetBytes(const void* data, int32_t length);

    // Getters on an unset field store the default first, without marking the field changed.
    int32_t GetInt();
    const kelvstl::string16& GetWideString();
    bool GetBool();
    const uint8_t* GetBytes() const { return mType == static_cast<uint32_t>(SGEntryType::Bytes) ? static_cast<const uint8_t*>(mValue) : nullptr; }
    uint32_t GetSize() const { return mSize; }
    bool HasValue() const { return mValue != nullptr; }

private:
    void ReleaseValue();
    // Stores the default of the type when nothing is stored; false when out of memory.
    bool EnsureValue();

    void* mValue = nullptr;
    uint32_t mSize = 0;
};

class SGFieldGroup : public SGEntry {
public:
    SGFieldGroup(const char16_t* name, SGFieldGroup* parent);
    SGFieldGroup(const kelvstl::string16& name, SGFieldGroup* parent);
    // Deletes the entries as well, so a group deleted without Clear does not leak them.
    ~SGFieldGroup() override;

    void Clear() override;
    void ClearChanged() override;
    int32_t Reset() override;

    // New entries start changed and unset; the group's own mark is not touched. Names are not
    // checked for uniqueness. AddField refuses the Group type and unknown types (null): sub-groups come from
    // AddGroup only, so every entry of type Group really is a group.
    SGField* AddField(const char16_t* name, SGEntryType type);
    SGField* AddField(const kelvstl::string16& name, SGEntryType type);
    SGFieldGroup* AddGroup(const char16_t* name);
    SGFieldGroup* AddGroup(const kelvstl::string16& name);

    // The first field of that name (any type but Group), or null.
    SGField* FindField(const char16_t* name) const;
    SGField* FindField(const kelvstl::string16& name) const;
    // The last group of that name, or null.
    SGFieldGroup* FindGroup(const char16_t* name) const;
    SGFieldGroup* FindGroup(const kelvstl::string16& name) const;

    uint32_t GetEntryCount() const { return static_cast<uint32_t>(mEntries.size()); }
    // Null for an index past the end.
    SGEntry* GetEntry(uint32_t index) const { return index < mEntries.size() ? mEntries[index] : nullptr; }

    bool IsValid() const { return mValid; }
    // Leaves the changed mark alone; returns 1.
    int32_t SetValid(bool value);

private:
    bool mValid = false;
    std::vector<SGEntry*, kelvstl::allocator<SGEntry*>> mEntries;
};

} // namespace Zazi::SGSystem
