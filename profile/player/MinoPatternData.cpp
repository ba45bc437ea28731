#include "profile/player/MinoPatternData.h"

#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/ConvertToUtf8.h"
#include "runtime/Trace.h"

#include <new>

namespace {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
using Zazi::Json::JsonDomArray;

constexpr const char* kTraceName = "MinoPatternData";

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsLetter(char c) { return c >= 'a' && c <= 'z'; }
bool IsLetterOrDigit(char c) { return IsLetter(c) || (c >= '0' && c <= '9'); }

// Colours are letters (the matrix maps unknown ones to its default kind); groups and tags may
// also be digits. Anything else, a byte of a multi-byte UTF-8 character above all, would shift
// every later column of its row.
bool IsColorChar(char c) { return c == MinoPatternData::kEmpty || IsLetter(c); }
bool IsMarkChar(char c) { return c == MinoPatternData::kEmpty || IsLetterOrDigit(c); }

struct Rows {
    kelvstl::string mColors[MinoPatternData::kRowCount];
    kelvstl::string mTags[MinoPatternData::kRowCount];
    kelvstl::string mGroups[MinoPatternData::kRowCount];
};

JsonDomArray* FetchArray(const char16_t* key, const char16_t* suffix) {
    kelvstl::string16 path(key);
    path.append(suffix);
    return JsonSettingsStore::GetInstance()->GetArray(path.c_str(), nullptr, true);
}

// Copies the array's rows, lower-cased; false when it is not an array of 40 strings.
bool CopyRows(JsonDomArray* array, kelvstl::string (&rows)[MinoPatternData::kRowCount]) {
    if (JsonUtil::GetArraySize(array) != MinoPatternData::kRowCount) return false;
    for (int32_t i = 0; i < MinoPatternData::kRowCount; ++i) {
        if (!JsonUtil::GetString(JsonUtil::GetArrayElement(array, i), rows[i])) return false;
        for (char& c : rows[i]) c = LowerAscii(c);
    }
    return true;
}

// The reason a row breaks the format, or null when it is well formed.
const char* CheckRow(const kelvstl::string& colors, const kelvstl::string& tags, const kelvstl::string& groups) {
    if (colors.size() > static_cast<size_t>(MinoPatternData::kColumnCount)) return "the colour row is too long";
    if (tags.size() < colors.size() || groups.size() < colors.size()) return "a tag or group row is too short";
    for (size_t c = 0; c < colors.size(); ++c) {
        if (!IsColorChar(colors[c])) return "a colour is not a letter";
        if (!IsMarkChar(groups[c])) return "a group is not a letter or digit";
        if (!IsMarkChar(tags[c])) return "a tag is not a letter or digit";
    }
    // A row holds at most one tag per cell it describes.
    for (size_t c = colors.size(); c < tags.size(); ++c) {
        if (tags[c] != MinoPatternData::kEmpty) return "too many tags for the row's cells";
    }
    return nullptr;
}

} // namespace

MinoPatternData::MinoPatternData() : mTags(kelvstl::allocator<MinoPatternTag>("Profile/MinoPatternData")) {
    const uint16_t empty = static_cast<uint16_t>((kEmpty << 8) | kEmpty);
    for (uint16_t& cell : mCells) cell = empty;
}

bool MinoPatternData::Load(const char16_t* key) {
    if (!key) return false;
    kelvstl::string name;
    Zazi::StdC::ConvertToUtf8(name, key);

    Rows* rows = new (std::nothrow) Rows();
    if (!rows) {
        ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, kTraceName, 0, "Error: out of memory loading mino pattern %s",
                   name.c_str());
        return false;
    }
    bool ok = CopyRows(FetchArray(key, u".colors"), rows->mColors) && CopyRows(FetchArray(key, u".tags"), rows->mTags) &&
              CopyRows(FetchArray(key, u".groups"), rows->mGroups);
    if (!ok) {
        ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, kTraceName, 0,
                   "Error: mino pattern %s needs arrays colors, tags and groups of 40 strings each", name.c_str());
    }
    for (int32_t l = 0; ok && l < kRowCount; ++l) {
        if (const char* fault = CheckRow(rows->mColors[l], rows->mTags[l], rows->mGroups[l])) {
            ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, kTraceName, 0, "Error: mino pattern %s, text row %d: %s",
                       name.c_str(), static_cast<int>(l), fault);
            ok = false;
        }
    }

    if (ok) {
        // Text row 0 is the top of the picture; tags come bottom row first, left to right.
        for (int32_t l = kRowCount - 1; l >= 0; --l) {
            const int32_t row = kRowCount - 1 - l;
            const kelvstl::string& colors = rows->mColors[l];
            const kelvstl::string& tags = rows->mTags[l];
            const kelvstl::string& groups = rows->mGroups[l];
            for (size_t c = 0; c < colors.size(); ++c) {
                const int32_t column = static_cast<int32_t>(c);
                mCells[column * kRowCount + row] = static_cast<uint16_t>(
                    (static_cast<uint8_t>(groups[c]) << 8) | static_cast<uint8_t>(colors[c]));
                if (tags[c] != kEmpty) mTags.push_back(MinoPatternTag{tags[c], row, column});
            }
        }
    }
    delete rows;
    return ok;
}

void MinoPatternData::ClearTags() { mTags.clear(); }

uint16_t MinoPatternData::GetCell(int32_t column, int32_t row) const {
    if (column < 0 || column >= kColumnCount || row < 0 || row >= kRowCount) return 0;
    return mCells[column * kRowCount + row];
}
