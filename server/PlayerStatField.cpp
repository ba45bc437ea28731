/*
 * Implements the named fields of player commands: writing them to JSON, reading them back from a
 * saved queue, and merging a later field into a waiting one. A number carries a kind beside its
 * value, and that kind decides whether it is written and how a merge combines it; a text uses
 * emptiness for the same purpose. Init must give the field its name first, because reading and
 * writing both look the member up by it.
 */
#include "server/PlayerStatField.h"

#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "server/ServerText.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

namespace Zazi::RivoriApp::NARC {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

const char* StatKindName(int32_t kind) {
    if (kind == kStatDelta) return "delta";
    if (kind == kStatAbsolute) return "abs";
    return "UNKNOWN";
}

int32_t ParseStatKind(const char* text) {
    if (!text) return kStatUnset;
    if (std::strcmp(text, "delta") == 0) return kStatDelta;
    if (std::strcmp(text, "abs") == 0) return kStatAbsolute;
    return kStatUnset;
}

void PlayerFieldBase::Init(const char* name) {
    mName = name ? name : "";
    mStoreKey = WidenUtf8(mName);
}

Json::JsonDomNode* PlayerFieldBase::FindStored(Json::JsonDomNode* obj) const {
    return obj ? JsonUtil::GetMember(obj, mName.c_str()) : nullptr;
}

template <typename Value>
Value PlayerStatFieldOf<Value>::Add(Value a, Value b) {
    using Unsigned = std::make_unsigned_t<Value>;
    // The sum is taken on unsigned values because signed overflow is undefined in C++. With 32
    // bits, 2147483647 plus 1 becomes -2147483648.
    return static_cast<Value>(static_cast<Unsigned>(a) + static_cast<Unsigned>(b));
}

template <typename Value>
void PlayerStatFieldOf<Value>::WriteJson(Json::JsonWriter& writer) const {
    if (mKind != kStatDelta && mKind != kStatAbsolute) return;
    JsonUtil::WriteBeginObject(writer, mName.c_str());
    JsonUtil::WriteString(writer, "type", StatKindName(mKind));
    JsonUtil::WriteInt64(writer, "value", mValue);
    JsonUtil::WriteEndObject(writer);
}

template <typename Value>
void PlayerStatFieldOf<Value>::ReadFromStore(Json::JsonDomNode* obj) {
    Json::JsonDomNode* member = FindStored(obj);
    if (!member) return;
    kelvstl::string type;
    JsonUtil::GetString(JsonUtil::GetMember(member, "type"), type);
    // Any type text other than "delta" or "abs" makes the field unset, and WriteJson then skips
    // it.
    mKind = ParseStatKind(type.c_str());
    Json::JsonDomNode* stored = JsonUtil::GetMember(member, "value");
    if constexpr (std::is_same_v<Value, int32_t>) {
        // The saved queue is outside data: a value past 32 bits is a damaged field, sent as
        // nothing rather than as its low bits.
        int32_t value = 0;
        if (!Json::OutsideAmount::ReadField(stored, INT32_MIN, INT32_MAX, value, "a saved command's field")) {
            // Only a value that is present but refused unsets the field. A "delta" of 3000000000
            // ends as unset with 0, while an "abs" with no value at all stays absolute with 0.
            if (stored) mKind = kStatUnset;
            value = 0;
        }
        mValue = value;
    } else {
        // A 64-bit field (a moment, a serial) holds any 64-bit value; its users hold it to its kind.
        int64_t value = 0;
        // The kind is kept here even when the value is refused, so the field is still written,
        // with 0.
        if (!Json::OutsideAmount::ReadField(stored, INT64_MIN, INT64_MAX, value, "a saved command's field")) value = 0;
        mValue = value;
    }
}

template <typename Value>
kelvstl::string PlayerStatFieldOf<Value>::DebugText() const {
    char line[160];
    // The cast lets one format serve both widths. The buffer cuts the line at 159 characters, so a
    // long name can push the number out.
    std::snprintf(line, sizeof(line), "%s %s %lld", mName.c_str(), StatKindName(mKind), static_cast<long long>(mValue));
    return kelvstl::string(line);
}

// Folds the later field into this one and reports success in every case. Delta 5 then delta 3
// gives delta 8; absolute 100 then delta -20 gives absolute 80; delta 5 then absolute 100 gives
// absolute 105; absolute 100 then absolute 40 gives absolute 40. An unset later field changes
// nothing.
template <typename Value>
bool PlayerStatFieldOf<Value>::Merge(const PlayerStatFieldOf& later) {
    switch (later.mKind) {
    case kStatDelta:
        // A delta adds to whatever waits; an absolute stays absolute.
        if (mKind == kStatUnset) {
            mKind = kStatDelta;
            mValue = later.mValue;
        } else {
            mValue = Add(mValue, later.mValue);
        }
        break;
    case kStatAbsolute:
        // An absolute after a delta keeps the delta on top; after an absolute it replaces it.
        if (mKind == kStatDelta) mValue = Add(mValue, later.mValue);
        else mValue = later.mValue;
        // Set after the sum, since the test above needs the old kind to know whether a delta was
        // waiting.
        mKind = kStatAbsolute;
        break;
    default:
        break;
    }
    return true;
}

// The template bodies live in this file and the header declares these two as extern, so another
// width needs a line in both places.
template class PlayerStatFieldOf<int32_t>;
template class PlayerStatFieldOf<int64_t>;

void PlayerTextField::WriteJson(Json::JsonWriter& writer) const {
    // An empty text is left out of the body, so this field cannot ask the server to clear a value.
    if (!mText.empty()) JsonUtil::WriteString(writer, mName.c_str(), mText.c_str(), static_cast<ptrdiff_t>(mText.size()));
}

void PlayerTextField::ReadFromStore(Json::JsonDomNode* obj) {
    kelvstl::string text;
    if (JsonUtil::GetString(FindStored(obj), text)) mText = text;
}

kelvstl::string PlayerTextField::DebugText() const {
    if (mText.empty()) return kelvstl::string();
    kelvstl::string line = mName;
    line += " ";
    line += mText;
    return line;
}

bool PlayerTextField::Merge(const PlayerTextField& later) {
    // An empty later text counts as not given and keeps the waiting one.
    if (&later != this && !later.mText.empty()) mText = later.mText;
    return true;
}

} // namespace Zazi::RivoriApp::NARC
