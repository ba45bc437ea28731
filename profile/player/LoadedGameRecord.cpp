/*
 * Turns the JSON text of a recorded game into a LoadedGameRecord and gives up at the first member
 * that does not fit. The text is widened to UTF-16 and parsed into a store local to the call; then
 * the size, the plain numbers and flags, the data text, the rules and the two power-up lists are
 * read in turn. Members are written as they are read, so after kInvalid the record may be partly
 * filled and only kValid makes it fit for use. ReadFromLoadedGameData feeds the same reader from
 * the shared settings store, while SplitTierKey is a separate helper without state.
 */
#include "profile/player/LoadedGameRecord.h"

#include "data/json/JsonDomNode.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/TextConvert.h"

#include <algorithm>
#include <limits>

namespace Zazi::RivoriApp {

namespace {

using Zazi::Json::JsonDomNode;

// An absent member keeps the default; a present one must be an integer within [low, high].
bool ReadInt(JsonSettingsStore& store, JsonDomNode* root, const char16_t* name, int64_t low, int64_t high,
             int32_t& out) {
    JsonDomNode* node = store.FindNode(name, root, true);
    if (!node) return true;
    if (node->mKind != JsonDomNode::kKindInteger) return false;
    // Bounds are pulled into the int32 range before the casts, so a wider limit cannot wrap into a
    // wrong one.
    return Json::OutsideAmount::ReadField(node, static_cast<int32_t>(std::max<int64_t>(low, INT32_MIN)),
                                          static_cast<int32_t>(std::min<int64_t>(high, INT32_MAX)), out, "the saved game");
}

// Seeding value from out lets an absent member leave the flag as it was. A present one must be the
// integer 0 or 1.
bool ReadFlag(JsonSettingsStore& store, JsonDomNode* root, const char16_t* name, bool& out) {
    int32_t value = out ? 1 : 0;
    if (!ReadInt(store, root, name, 0, 1, value)) return false;
    out = value == 1;
    return true;
}

} // namespace

// Resets the record first, so a reused one carries nothing over; the power-up loop below counts on
// mPowerUpCount starting at 0.
LoadedGameRecord::Result LoadedGameRecord::Read(const char* text, size_t length, IHelperCatalog* helpers) {
    *this = LoadedGameRecord();
    // The cap of 8,388,608 bytes also keeps length within int32 for the casts below.
    if (!text || length == 0 || length > kMaxDataLength * 2) return Result::kNothing;
    // The first call only measures; the second fills the string, its capacity counting the
    // terminator as well.
    const int32_t units = Zazi::StdC::Utf8ToUtf16(nullptr, 0, text, static_cast<int32_t>(length));
    if (units < 0) return Result::kInvalid;
    kelvstl::string16 wide(static_cast<size_t>(units), u'\0');
    Zazi::StdC::Utf8ToUtf16(wide.data(), units + 1, text, static_cast<int32_t>(length));
    JsonSettingsStore store;
    auto* container = new JsonSettingsStore::Container(wide.c_str(), u"LoadedGameRecord");
    if (!container) return Result::kNothing;
    store.AddContainer(container);
    JsonDomNode* root = container->GetRoot();
    if (!root) return Result::kNothing;

    // Read alone over the whole int32 range, so a size of -5 ends as kNothing, while a size of the
    // wrong kind is kInvalid.
    if (!ReadInt(store, root, u"size", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), mSize))
        return Result::kInvalid;
    if (mSize <= 0) return Result::kNothing;

    // The order matters: goldbagSize must be read before goldenMinosInBag, whose upper limit it
    // is. With a bag of 7, 8 golden minos are refused; with no goldbagSize the limit is 0.
    bool valid = ReadInt(store, root, u"finisher", -1, std::numeric_limits<int32_t>::max(), mFinisher) &&
                 ReadInt(store, root, u"seed", std::numeric_limits<int32_t>::min(),
                         std::numeric_limits<int32_t>::max(), mSeed) &&
                 ReadInt(store, root, u"holds", 0, kMaxHolds, mHolds) &&
                 ReadFlag(store, root, u"extendedNext", mExtendedNext) &&
                 ReadFlag(store, root, u"hasgoldenMinos", mGoldenMinos) &&
                 ReadInt(store, root, u"goldbagSize", 0, kMaxGoldBagSize, mGoldBagSize) &&
                 ReadInt(store, root, u"goldenMinosInBag", 0, mGoldBagSize, mGoldenMinosInBag) &&
                 ReadInt(store, root, u"singlePlayerGamesPlayed", 0, std::numeric_limits<int32_t>::max(),
                         mSinglePlayerGamesPlayed);
    if (!valid) return Result::kInvalid;

    if (JsonDomNode* data = store.FindNode(u"data", root, true)) {
        if (data->mKind != JsonDomNode::kKindString) return Result::kInvalid;
        mData = store.GetString(u"data", root);
        if (mData.size() > kMaxDataLength) return Result::kInvalid;
    }
    // Only the presence of the rules object is noted; its contents are not read here.
    if (JsonDomNode* rules = store.FindNode(u"rules", root, true)) {
        if (rules->mKind != JsonDomNode::kKindObject) return Result::kInvalid;
        mHasRules = true;
    }
    if (JsonDomNode* list = store.FindNode(u"powerups", root, true)) {
        if (list->mKind != JsonDomNode::kKindArray) return Result::kInvalid;
        const auto& elements = static_cast<Zazi::Json::JsonDomArray*>(list)->mElements;
        // Checked before the loop, since mPowerUps has three slots and the loop does not test the
        // index.
        if (elements.size() > static_cast<size_t>(kMaxPowerUps)) return Result::kInvalid;
        for (JsonDomNode* element : elements) {
            if (!element || element->mKind != JsonDomNode::kKindObject) return Result::kInvalid;
            int32_t id = -1;
            JsonDomNode* idNode = store.FindNode(u"id", element, true);
            // ReadInt accepts an absent member, so the separate node test is what refuses an
            // element without an id.
            if (!idNode || !ReadInt(store, element, u"id", 0, std::numeric_limits<int32_t>::max(), id))
                return Result::kInvalid;
            if (helpers) {
                const HelperInfo* helper = helpers->FindById(id);
                if (!helper || !helper->mPowerUp) return Result::kInvalid;
            }
            mPowerUps[mPowerUpCount++] = id;
        }
    }
    // Position counts here: a list holding just id 5 gives 5, -1, -1. An element may say -1
    // itself, and the ids are not looked up in the catalog.
    if (JsonDomNode* list = store.FindNode(u"wildcardpowerups", root, true)) {
        if (list->mKind != JsonDomNode::kKindArray) return Result::kInvalid;
        const auto& elements = static_cast<Zazi::Json::JsonDomArray*>(list)->mElements;
        if (elements.size() > static_cast<size_t>(kMaxPowerUps)) return Result::kInvalid;
        int32_t index = 0;
        for (JsonDomNode* element : elements) {
            if (!element || element->mKind != JsonDomNode::kKindObject) return Result::kInvalid;
            int32_t id = -1;
            if (!store.FindNode(u"id", element, true) ||
                !ReadInt(store, element, u"id", -1, std::numeric_limits<int32_t>::max(), id))
                return Result::kInvalid;
            mWildCardPowerUps[index++] = id;
        }
    }
    // A finisher of -1 means none and skips the lookup.
    if (mFinisher >= 0 && helpers) {
        const HelperInfo* helper = helpers->FindById(mFinisher);
        if (!helper || !helper->mFinisher) return Result::kInvalid;
    }
    return Result::kValid;
}

// Splits at the first dash, so "Gold-3-1" gives "Gold" and 0, because "3-1" is not all digits. The
// name must be a different string from key, which is still read after name is written.
void SplitTierKey(const kelvstl::string& key, kelvstl::string& name, int32_t& division) {
    division = 0;
    const size_t dash = key.find('-');
    if (dash == kelvstl::string::npos) {
        name = key;
        return;
    }
    name = key.substr(0, dash);
    int64_t value = 0;
    const size_t start = dash + 1;
    if (start >= key.size()) return;
    for (size_t i = start; i < key.size(); ++i) {
        const char c = key[i];
        if (c < '0' || c > '9') return;
        value = value * 10 + (c - '0');
        // Testing after each digit keeps the 64-bit value far from overflow: 2147483647 passes,
        // 2147483648 leaves the division at 0.
        if (value > std::numeric_limits<int32_t>::max()) return;
    }
    division = static_cast<int32_t>(value);
}

} // namespace Zazi::RivoriApp

namespace Zazi::RivoriApp {

LoadedGameRecord::Result LoadedGameRecord::ReadFromLoadedGameData() {
    kelvstl::string text;
    if (!JsonSettingsStore::GetInstance()->TryGetString(u"LoadedGameData.gameData", text)) {
        *this = LoadedGameRecord();
        // Read was not reached, so the reset above is what clears an earlier game from the record.
        return Result::kNothing;
    }
    // When the links hold no catalog, helper ids are checked for range only.
    return Read(text.c_str(), text.size(), PlayerRecordLinks::Get().mHelpers);
}

} // namespace Zazi::RivoriApp
