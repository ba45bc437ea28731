#pragma once
// The typed fields player commands are built from: a named number sent as a delta or as an
// absolute value, or a named text. A later command's field merges into a queued one's so that
// one command carries the sum of what was asked while it waited.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
class JsonWriter;
} // namespace Zazi::Json

namespace Zazi::RivoriApp::NARC {

enum StatKind : int32_t { kStatUnset = -1, kStatDelta = 0, kStatAbsolute = 1 };

// "delta", "abs", or "UNKNOWN".
const char* StatKindName(int32_t kind);
// -1 for any other text.
int32_t ParseStatKind(const char* text);

class PlayerFieldBase {
public:
    void Init(const char* name);
    const kelvstl::string& GetFieldName() const { return mName; }

protected:
    // The member of the persisted "obj" node at this field's name, or null.
    Json::JsonDomNode* FindStored(Json::JsonDomNode* obj) const;

    kelvstl::string mName;
    kelvstl::string16 mStoreKey;
};

template <typename Value>
class PlayerStatFieldOf : public PlayerFieldBase {
public:
    void AddDelta(Value amount) {
        mKind = kStatDelta;
        mValue = Add(mValue, amount);
    }
    void SetAbsolute(Value value) {
        mKind = kStatAbsolute;
        mValue = value;
    }
    int32_t GetKind() const { return mKind; }
    Value GetValue() const { return mValue; }
    // Nothing for an unset field; else {"type": kind, "value": value} under the field's name.
    void WriteJson(Json::JsonWriter& writer) const;
    // Reads the member at the field's name of the persisted "obj"; an absent member changes nothing.
    void ReadFromStore(Json::JsonDomNode* obj);
    kelvstl::string DebugText() const;
    // Absorbs a later field of the same name.
    bool Merge(const PlayerStatFieldOf& later);

private:
    // Wraps like the two's-complement sum the backend computes.
    static Value Add(Value a, Value b);

    int32_t mKind = kStatUnset;
    Value mValue = 0;
};

using PlayerStatField = PlayerStatFieldOf<int32_t>;
using PlayerStatField64 = PlayerStatFieldOf<int64_t>;

class PlayerTextField : public PlayerFieldBase {
public:
    void SetText(const char* text) { mText = text ? text : ""; }
    const kelvstl::string& GetText() const { return mText; }
    void WriteJson(Json::JsonWriter& writer) const;
    void ReadFromStore(Json::JsonDomNode* obj);
    kelvstl::string DebugText() const;
    bool Merge(const PlayerTextField& later);

private:
    kelvstl::string mText;
};

extern template class PlayerStatFieldOf<int32_t>;
extern template class PlayerStatFieldOf<int64_t>;

} // namespace Zazi::RivoriApp::NARC
