/*
 * Keeps one language loaded at a time and answers string ids with its texts. Load empties the
 * lists, then requests the string table and the enum map from the resource manager and keeps one
 * reference to each until ClearTables. A lookup goes in two steps: the enum map turns the id into
 * an index, and the current table turns the index into a text. If either step finds nothing,
 * GetString hands the id back, so callers get something to show in any case. The wide variant and
 * HasString build on the same two steps.
 */
#include "data/strings/StringManager.h"

#include "data/resources/Cache.h"
#include "data/resources/Manager.h"
#include "data/resources/ResourceKey.h"
#include "data/strings/StringEnumFactory.h"
#include "data/strings/StringFactory.h"
#include "runtime/TextConvert.h"
#include "runtime/Trace.h"

#include <cstddef>

namespace Zazi::StringPackager {

namespace {

constexpr const char* kManagerTag = "StringPackager/StringManager";

} // namespace

StringManager::StringManager()
    : mEnumResources(EnumList::allocator_type(kManagerTag)),
      mTableResources(TableList::allocator_type(kManagerTag)),
      mLanguages(LanguageList::allocator_type(kManagerTag)) {}

StringManager::~StringManager() {
    // Shutdown is meant to clear the tables first; a manager deleted without that would
    // otherwise keep its resources alive for the rest of the run.
    ClearTables();
}

void StringManager::DropCacheFor(ResourceMan::Manager* manager, const ResourceMan::ResourceKey& key) {
    // The manager is used unchecked here; Load and LoadEnums have both ruled out null before they
    // call. A key that no cache claims changes nothing.
    if (ResourceMan::Cache* cache = manager->FindCacheFor(key)) manager->AddCache(false, cache, 0);
}

bool StringManager::LoadTableFile(uint32_t languageId, ResourceMan::Manager* manager, const char16_t* tableFile) {
    // GetStringFileName gives null for a language without a file, and that null ends up here.
    // Nothing has been cleared yet, so the language loaded before stays current, unlike after a
    // failure inside Load.
    if (!manager || !tableFile || tableFile[0] == 0) return false;
    ResourceMan::ResourceKey tableKey;
    ResourceMan::ResourceKey enumKey;
    if (!manager->ParseKey(&tableKey, tableFile, kStringTableType, kStringGroup) ||
        !manager->ParseKey(&enumKey, kStringEnumFileName, kStringEnumType, kStringGroup))
        return false;
    return Load(languageId, manager, nullptr, tableKey, enumKey);
}

bool StringManager::Load(uint32_t languageId, ResourceMan::Manager* manager, ResourceMan::Database* database,
                         const ResourceMan::ResourceKey& tableKey, const ResourceMan::ResourceKey& enumKey) {
    // This test comes before the reloading flag is looked at, so reading the current language
    // afresh takes a ClearTables first.
    for (uint32_t loaded : mLanguages) {
        if (loaded == languageId) return true;
    }
    ClearTables();
    if (!manager) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "StringPackager", 0, "StringManager: no resource manager to load language %u",
                   languageId);
        return false;
    }
    // The lists were just emptied, so the language lands at position 0 and mCurrentIndex becomes 1
    // - 1 = 0. The table pushed further down gets the same position, which lets one index serve
    // both lists; the failure exits clear everything to keep them in step.
    mLanguages.push_back(languageId);
    mCurrentIndex = static_cast<int32_t>(mLanguages.size() - 1);

    ResourceMan::Resource* resource = nullptr;
    {
        // Lives on this stack only: the reference it holds on itself keeps anyone's Release
        // from deleting it.
        StringFactory factory;
        factory.AddRef();
        // Init fills the replacements, so it must precede GetResource, which may call on the
        // factory to read the table.
        factory.Init();
        if (mbReloading) DropCacheFor(manager, tableKey);
        manager->GetResource(tableKey, &resource, 0, database, &factory, nullptr);
        factory.Shutdown();
    }
    auto* table = dynamic_cast<StringTableResource*>(resource);
    if (!table) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "StringPackager", 0,
                   "StringManager: no string table 0x%08x!0x%08x for language %u", tableKey.mGroup,
                   tableKey.mInstance, languageId);
        // A resource of another type fails the cast but still carries a reference that has to be
        // given back.
        if (resource) resource->Release();
        ClearTables();
        return false;
    }
    mTableResources.push_back(table);

    // A table without its enum map could not answer a single id, so the language counts as not
    // loaded.
    if (!LoadEnums(manager, database, enumKey)) {
        ClearTables();
        return false;
    }
    return true;
}

bool StringManager::LoadEnums(ResourceMan::Manager* manager, ResourceMan::Database* database,
                              const ResourceMan::ResourceKey& enumKey) {
    if (!manager) return false;
    ResourceMan::Resource* resource = nullptr;
    {
        StringEnumFactory factory;
        factory.AddRef();
        factory.Init();
        // A table read afresh must not meet a cached enum map of the file it replaced.
        if (mbReloading) DropCacheFor(manager, enumKey);
        manager->GetResource(enumKey, &resource, 0, database, &factory, nullptr);
        factory.Shutdown();
    }
    auto* enums = dynamic_cast<StringEnumResource*>(resource);
    if (!enums) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "StringPackager", 0, "StringManager: no string enums 0x%08x!0x%08x",
                   enumKey.mGroup, enumKey.mInstance);
        if (resource) resource->Release();
        return false;
    }
    // The list takes over the reference from GetResource. Lookups use the first map in the list,
    // so a LoadEnums called on its own after Load adds a map that they do not consult.
    mEnumResources.push_back(enums);
    return true;
}

void StringManager::ClearTables() {
    for (StringTableResource* table : mTableResources) table->Release();
    mTableResources.clear();
    for (StringEnumResource* enums : mEnumResources) enums->Release();
    mEnumResources.clear();
    mLanguages.clear();
    // The table list holds at most one entry, so index 31 fails the range checks of the lookups
    // just as a negative one would.
    mCurrentIndex = kNoCurrentIndex;
}

kelvstl::string StringManager::GetString(kelvstl::string id) const {
    if (mEnumResources.empty()) return id;
    const auto& enums = mEnumResources.front()->mEnums;
    const auto found = enums.find(id);
    // Negative indexes are turned away before the cast to size_t below, which would make a huge
    // number of -1. They give the id back without a log line, while an index past the table, such
    // as 7 with 5 lines, is logged.
    if (found == enums.end() || found->second < 0) return id;
    if (mCurrentIndex < 0 || static_cast<size_t>(mCurrentIndex) >= mTableResources.size()) return id;
    const auto& strings = mTableResources[static_cast<size_t>(mCurrentIndex)]->mStrings;
    const auto index = static_cast<size_t>(found->second);
    if (index >= strings.size()) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "StringPackager", 0,
                   "StringManager: index %d of an id lies past the %u lines of the string table", found->second,
                   static_cast<uint32_t>(strings.size()));
        return id;
    }
    return strings[index];
}

// Makes the same checks as GetString without copying a text; a change to the conditions there has
// to be repeated here.
bool StringManager::HasString(const kelvstl::string& id) const {
    if (mEnumResources.empty()) return false;
    const auto& enums = mEnumResources.front()->mEnums;
    const auto found = enums.find(id);
    if (found == enums.end() || found->second < 0) return false;
    if (mCurrentIndex < 0 || static_cast<size_t>(mCurrentIndex) >= mTableResources.size()) return false;
    return static_cast<size_t>(found->second) < mTableResources[static_cast<size_t>(mCurrentIndex)]->mStrings.size();
}

kelvstl::string16 StringManager::GetStringWide(const kelvstl::string& id) const {
    const kelvstl::string text = GetString(id);
    kelvstl::string16 wide;
    // UTF-8 never needs fewer bytes than UTF-16 needs units, so this always has room.
    wide.resize(text.size() + 1);
    // Five ASCII letters give a buffer of 6 units, a count of 5 and a final length of 5. On a
    // negative count the length is found by looking for the first zero unit, within the length of
    // the UTF-8 text.
    const int32_t count = StdC::Utf8ToUtf16(wide.data(), static_cast<int32_t>(wide.size()), text.c_str(),
                                            static_cast<int32_t>(text.size()));
    // An invalid sequence ends the text; what came before it is kept, terminated.
    size_t length = 0;
    if (count >= 0) {
        length = static_cast<size_t>(count);
    } else {
        while (length < text.size() && wide[length] != u'\0') ++length;
    }
    wide.resize(length);
    return wide;
}

uint32_t StringManager::GetLanguage() const {
    if (mCurrentIndex < 0 || static_cast<size_t>(mCurrentIndex) >= mLanguages.size()) return kNoLanguage;
    return mLanguages[static_cast<size_t>(mCurrentIndex)];
}

bool StringManager::IsValidLanguage(uint32_t languageId) { return languageId < kLanguageCount; }

const FontInfo* StringManager::GetFontInfo(uint32_t languageId) {
    // The id is checked before the table is asked, so an unknown language such as kNoLanguage gets
    // entry 0.
    return &GetFontTableEntry(IsValidLanguage(languageId) ? languageId : 0);
}

// The ids have gaps: 5 is followed by 9, so 6, 7 and 8 give null. The resource key is parsed from
// the name, so the spelling matters down to the space in the name for 20.
const char16_t* StringManager::GetStringFileName(uint32_t languageId) {
    switch (languageId) {
    case 0: return u"StringDefines_SPA_ES.str";
    case 1: return u"StringDefines_ENG_US.str";
    case 2: return u"StringDefines_GER_DE.str";
    case 3: return u"StringDefines_FRE_FR.str";
    case 4: return u"StringDefines_ITA_IT.str";
    case 5: return u"StringDefines_Dutch.str";
    case 9: return u"StringDefines_Brazilian.str";
    case 12: return u"StringDefines_Korean.str";
    case 16: return u"StringDefines_Russian.str";
    case 20: return u"StringDefines_Simplified Chinese.str";
    case 23: return u"StringDefines_Japanese.str";
    case 27: return u"StringDefines_Colombian Spanish.str";
    default: return nullptr;
    }
}

} // namespace Zazi::StringPackager
