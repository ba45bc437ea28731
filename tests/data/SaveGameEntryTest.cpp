/*
 * Pins down how a tree of save entries stores values and tracks changes. The fixture builds a
 * small nested tree and clears the marks that new entries carry, so a mark seen later comes from
 * the test's own calls. Most checks combine a setter's return value, 1 for stored and 0 for not
 * stored, with the list of marked paths. The remaining tests cover lookup, reset, access with the
 * wrong type and the release of memory when entries are deleted.
 */
#include "data/savegame/SGEntry.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GeneralAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace save_game_entry_test {
namespace {

using namespace Zazi::SGSystem;

// Every entry of the tree that carries the changed mark, as "/"-joined name paths.
void CollectChanged(SGEntry* entry, const std::u16string& prefix, std::vector<std::u16string>& out) {
    const std::u16string path = prefix + u"/" + std::u16string(entry->GetName().c_str());
    // The entry is added before its children, so the list comes out parent first, in entry order,
    // and the tests compare against that order.
    if (entry->IsChanged()) out.push_back(path);
    // The walk enters groups whether or not they are marked, so a marked field below an unmarked
    // group would still be found.
    if (entry->GetType() != SGEntryType::Group) return;
    auto* group = static_cast<SGFieldGroup*>(entry);
    for (uint32_t i = 0; i < group->GetEntryCount(); ++i) CollectChanged(group->GetEntry(i), path, out);
}

std::vector<std::u16string> Changed(SGFieldGroup& root) {
    std::vector<std::u16string> out;
    CollectChanged(&root, u"", out);
    return out;
}

// ROOT { Level:int, Name:string, Stats { On:bool, Blob:bytes, Deep { Count:int } } }
class SaveGameEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        mLevel = mRoot.AddField(u"Level", SGEntryType::Int);
        mName = mRoot.AddField(u"Name", SGEntryType::WideString);
        mStats = mRoot.AddGroup(u"Stats");
        mOn = mStats->AddField(u"On", SGEntryType::Bool);
        mBlob = mStats->AddField(u"Blob", SGEntryType::Bytes);
        mDeep = mStats->AddGroup(u"Deep");
        mCount = mDeep->AddField(u"Count", SGEntryType::Int);
        // New entries start out marked. Without this call the tests that expect an empty or exact
        // list of marks would fail.
        mRoot.ClearChanged();
    }
    // The pointers below refer to entries held by mRoot and must not be used after this.
    void TearDown() override { mRoot.Clear(); }

    SGFieldGroup mRoot{u"ROOT", nullptr};
    SGField* mLevel = nullptr;
    SGField* mName = nullptr;
    SGFieldGroup* mStats = nullptr;
    SGField* mOn = nullptr;
    SGField* mBlob = nullptr;
    SGFieldGroup* mDeep = nullptr;
    SGField* mCount = nullptr;
};

TEST_F(SaveGameEntryTest, NewEntriesStartChangedAndUnset) {
    // Uses a tree of its own, because the fixture has already cleared the marks that are checked
    // here.
    SGFieldGroup root(u"ROOT", nullptr);
    SGField* field = root.AddField(u"A", SGEntryType::Int);
    SGFieldGroup* group = root.AddGroup(u"G");
    EXPECT_TRUE(field->IsChanged());
    EXPECT_TRUE(group->IsChanged());
    EXPECT_FALSE(group->IsValid());
    EXPECT_FALSE(field->HasValue());
    EXPECT_EQ(field->GetParent(), &root);
    EXPECT_EQ(group->GetType(), SGEntryType::Group);
    root.Clear();
    EXPECT_EQ(root.GetEntryCount(), 0u);
}

TEST_F(SaveGameEntryTest, GettersStoreDefaultsWithoutMarkingAnything) {
    // Reading an unset field has a side effect: the default is stored, so HasValue turns true. It
    // must not count as a change, or merely looking at a tree would mark it.
    EXPECT_EQ(mCount->GetInt(), 0);
    EXPECT_TRUE(mName->GetWideString().empty());
    EXPECT_FALSE(mOn->GetBool());
    EXPECT_EQ(mBlob->GetBytes(), nullptr);
    EXPECT_EQ(mBlob->GetSize(), 0u);
    EXPECT_TRUE(mCount->HasValue());
    EXPECT_TRUE(mName->HasValue());
    EXPECT_TRUE(mOn->HasValue());
    EXPECT_TRUE(Changed(mRoot).empty());
}

TEST_F(SaveGameEntryTest, SettingAFieldMarksExactlyItsPathToTheRoot) {
    // The mark climbs from the field through its parents to the root. Siblings such as On and Blob
    // stay unmarked, which the exact list proves.
    EXPECT_EQ(mCount->SetInt(5), 1);
    EXPECT_EQ(Changed(mRoot), (std::vector<std::u16string>{u"/ROOT", u"/ROOT/Stats", u"/ROOT/Stats/Deep",
                                                           u"/ROOT/Stats/Deep/Count"}));
    mRoot.ClearChanged();
    // Setting an equal value returns 0 and marks nothing, so the return value tells whether
    // anything was stored.
    EXPECT_EQ(mCount->SetInt(5), 0);
    EXPECT_TRUE(Changed(mRoot).empty());
    EXPECT_EQ(mCount->GetInt(), 5);
}

// Each setter stores a new value once, reports an equal value as unchanged, and then stores
// a different value again.
TEST_F(SaveGameEntryTest, SettersReportUnchangedValues) {
    const uint8_t bytesA[] = {1, 2, 3};
    const uint8_t bytesB[] = {1, 2, 4};
    struct Case {
        const char* mName;
        SGField* mField;
        std::function<int32_t()> mFirst;
        std::function<int32_t()> mOther;
    };
    // The second values are chosen to be close to the first: "Al" is a prefix of "Alx", and the
    // two blocks have the same size and differ only in the last byte.
    const Case cases[] = {
        {"int", mLevel, [&] { return mLevel->SetInt(-7); }, [&] { return mLevel->SetInt(7); }},
        {"string", mName, [&] { return mName->SetWideString(u"Al"); }, [&] { return mName->SetWideString(u"Alx"); }},
        {"bool", mOn, [&] { return mOn->SetBool(true); }, [&] { return mOn->SetBool(false); }},
        {"bytes", mBlob, [&] { return mBlob->SetBytes(bytesA, 3); }, [&] { return mBlob->SetBytes(bytesB, 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(c.mFirst(), 1);
        mRoot.ClearChanged();
        // The same call again, now with the marks cleared, so a mark after it could only come from
        // this repeat.
        EXPECT_EQ(c.mFirst(), 0);
        EXPECT_FALSE(c.mField->IsChanged());
        EXPECT_EQ(c.mOther(), 1);
        EXPECT_TRUE(c.mField->IsChanged());
    }
    EXPECT_EQ(mLevel->GetInt(), 7);
    EXPECT_EQ(mName->GetWideString(), kelvstl::string16(u"Alx"));
    EXPECT_FALSE(mOn->GetBool());
    ASSERT_EQ(mBlob->GetSize(), 3u);
    EXPECT_EQ(mBlob->GetBytes()[2], 4);
}

TEST_F(SaveGameEntryTest, WideStringsCompareByLengthAndUnits) {
    // The explicit length of 3 keeps the zero unit and the "b" behind it. A comparison that
    // stopped at the zero would take this value and "a" for equal.
    const kelvstl::string16 withZero(u"a\0b", 3);
    EXPECT_EQ(mName->SetWideString(withZero), 1);
    EXPECT_EQ(mName->SetWideString(u"a"), 1);  // a prefix is another value
    EXPECT_EQ(mName->SetWideString(withZero), 1);
    EXPECT_EQ(mName->SetWideString(withZero), 0);
    EXPECT_EQ(mName->GetWideString().size(), 3u);
}

TEST_F(SaveGameEntryTest, SetBytesHandlesNullAndEmptyBlocks) {
    // A null block with a positive size is refused and leaves the field alone, while null with
    // size 0 is a legal empty value and marks the field.
    EXPECT_EQ(mBlob->SetBytes(nullptr, 4), 0);
    EXPECT_FALSE(mBlob->IsChanged());
    EXPECT_EQ(mBlob->SetBytes(nullptr, 0), 1);  // nothing stored before, still a store
    EXPECT_EQ(mBlob->GetBytes(), nullptr);
    EXPECT_EQ(mBlob->GetSize(), 0u);
    EXPECT_TRUE(mBlob->IsChanged());

    const uint8_t data[] = {9, 8};
    EXPECT_EQ(mBlob->SetBytes(data, 2), 1);
    EXPECT_EQ(mBlob->SetBytes(data, 1), 1);  // same prefix, other size
    EXPECT_EQ(mBlob->GetSize(), 1u);
    // Sizes below 1 all mean an empty block, so this replaces the stored byte and counts as a
    // change.
    EXPECT_EQ(mBlob->SetBytes(data, -3), 1);  // below 1 stores nothing
    EXPECT_EQ(mBlob->GetBytes(), nullptr);
    EXPECT_EQ(mBlob->GetSize(), 0u);
}

TEST_F(SaveGameEntryTest, LookupsFollowOrderAndNeverCreate) {
    SGFieldGroup group(u"G", nullptr);
    SGField* firstA = group.AddField(u"A", SGEntryType::Int);
    group.AddField(u"A", SGEntryType::Int);
    group.AddGroup(u"S");
    SGFieldGroup* secondS = group.AddGroup(u"S");
    SGField* fieldX = group.AddField(u"X", SGEntryType::Bool);
    SGFieldGroup* groupX = group.AddGroup(u"X");

    // Duplicate names are allowed, and the two lookups resolve them differently: FindField returns
    // the first match, FindGroup the last.
    EXPECT_EQ(group.FindField(u"A"), firstA);
    EXPECT_EQ(group.FindGroup(u"S"), secondS);
    // A field and a group may share a name, since each lookup considers only its own sort of
    // entry.
    EXPECT_EQ(group.FindField(u"X"), fieldX);
    EXPECT_EQ(group.FindGroup(u"X"), groupX);
    EXPECT_EQ(group.FindField(u"S"), nullptr);
    EXPECT_EQ(group.FindGroup(u"A"), nullptr);
    EXPECT_EQ(group.FindField(u"a"), nullptr);  // case matters
    // Names compare by length as well, so "A" with a trailing zero unit is a different name.
    EXPECT_EQ(group.FindField(kelvstl::string16(u"A\0", 2)), nullptr);
    EXPECT_EQ(group.FindGroup(u"Missing"), nullptr);
    // Two A fields, two S groups and the two X entries make 6, so the failed lookups added
    // nothing. Index 6 is one past the end and gives null.
    EXPECT_EQ(group.GetEntryCount(), 6u);
    EXPECT_EQ(group.GetEntry(6), nullptr);
    group.Clear();
}

TEST_F(SaveGameEntryTest, ResetEmptiesValuesButKeepsEntries) {
    mStats->SetValid(true);
    mOn->SetBool(true);
    mCount->SetInt(3);
    const uint8_t data[] = {1};
    mBlob->SetBytes(data, 1);
    mRoot.ClearChanged();

    // Reset works down through nested groups, so Count inside Deep loses its value too, yet the
    // entries themselves remain and pointers to them stay usable.
    EXPECT_EQ(mStats->Reset(), 1);
    EXPECT_FALSE(mStats->IsValid());
    EXPECT_EQ(mStats->GetEntryCount(), 3u);
    EXPECT_FALSE(mOn->HasValue());
    EXPECT_FALSE(mCount->HasValue());
    EXPECT_EQ(mBlob->GetSize(), 0u);
    // Resetting counts as a change of the group and its parents, but Level outside the group keeps
    // its cleared mark.
    EXPECT_TRUE(mStats->IsChanged());
    EXPECT_TRUE(mRoot.IsChanged());
    EXPECT_FALSE(mLevel->IsChanged());
}

TEST_F(SaveGameEntryTest, SetValidLeavesTheChangedMark) {
    // Unlike the field setters, this returns 1 without leaving a mark, so code that goes by the
    // marks does not see a changed valid flag.
    EXPECT_EQ(mStats->SetValid(true), 1);
    EXPECT_TRUE(mStats->IsValid());
    EXPECT_FALSE(mStats->IsChanged());
    EXPECT_FALSE(mRoot.IsChanged());
}

// Trees come from files, so a field may not have the type its reader expects: the accessors
// must neither misread the stored block nor change the field.
TEST_F(SaveGameEntryTest, AccessorsOfAnotherTypeTouchNothing) {
    mOn->SetBool(true);
    mName->SetWideString(u"text");
    mRoot.ClearChanged();
    // The field holds true, but an int read gives the default 0 rather than a converted 1.
    EXPECT_EQ(mOn->GetInt(), 0);
    EXPECT_TRUE(mOn->GetWideString().empty());
    EXPECT_FALSE(mName->GetBool());
    EXPECT_EQ(mName->GetBytes(), nullptr);
    // A refused type returns 0, just like an unchanged value, so the return value alone does not
    // tell the two apart.
    EXPECT_EQ(mOn->SetInt(4), 0);
    EXPECT_EQ(mName->SetBytes("ab", 2), 0);
    EXPECT_EQ(mLevel->SetWideString(u"x"), 0);
    EXPECT_TRUE(mOn->GetBool());
    EXPECT_EQ(mName->GetWideString(), kelvstl::string16(u"text"));
    EXPECT_TRUE(Changed(mRoot).empty());

    // Groups can only be made with AddGroup. A refused type gives null and adds no entry, so the
    // count stays at Level, Name and Stats.
    EXPECT_EQ(mRoot.AddField(u"Bad", SGEntryType::Group), nullptr);
    EXPECT_EQ(mRoot.AddField(u"Bad", static_cast<SGEntryType>(9)), nullptr);
    EXPECT_EQ(mRoot.GetEntryCount(), 3u);
}

TEST_F(SaveGameEntryTest, DeletingWithoutClearReleasesEverything) {
    auto* group = new SGFieldGroup(u"Loose", nullptr);
    SGField* text = group->AddGroup(u"Inner")->AddField(u"S", SGEntryType::WideString);
    text->SetWideString(u"long enough to allocate a buffer");
    // This is the address of the stored string object, not of its characters. It is kept only to
    // ask the heap about it and is not dereferenced after the delete.
    const void* textBlock = &text->GetWideString();
    auto* field = new SGField(u"F", SGEntryType::Bytes, nullptr);
    field->SetBytes("abc", 3);
    const void* bytesBlock = field->GetBytes();
    if (Zazi::Allocator::UsesSystemHeap()) {
        // With the C library's heap the sanitizer build's leak check does the same.
        delete group;
        delete field;
        return;
    }
    // Values live in blocks of the default heap: once their field or group is gone, the heap
    // must no longer hold those blocks as allocated.
    Zazi::Allocator::GeneralAllocator* heap = Zazi::Allocator::GetDefaultHeap();
    const auto allocated = Zazi::Allocator::GeneralAllocator::kAddressTypeAllocated;
    // Checked before deleting as well, because a null result afterwards means something only if
    // the heap knew the block before.
    EXPECT_NE(heap->ValidateAddress(textBlock, allocated), nullptr);
    EXPECT_NE(heap->ValidateAddress(bytesBlock, allocated), nullptr);
    delete group;
    delete field;
    EXPECT_EQ(heap->ValidateAddress(textBlock, allocated), nullptr);
    EXPECT_EQ(heap->ValidateAddress(bytesBlock, allocated), nullptr);
}

} // namespace
} // namespace save_game_entry_test
