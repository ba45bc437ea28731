#pragma once
// Member access for every reader of the engine's JSON formats (scene files, animations,
// armatures, JSON UI files, component records). The values are the data library's JSON nodes,
// owned by the caller's document; the helper never copies or changes them.
//
// An absent member and a null member both give the caller's default; hasMember alone tells
// them apart. A member of another kind than the getter reads gives the default too (and false
// for getBoolValue), so a reader that names a default relies on exactly these rules.
#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace palostudio {

class JsonValueHelper {
public:
    // Made on first use and never destroyed; it holds no state.
    static JsonValueHelper* getInstance();

    // True exactly when the value is there and not null, is an array, and the index is one of
    // its elements.
    static bool checkArrayIndex(const Zazi::Json::JsonDomNode* value, int32_t index);

    // The roots below are objects or null values; any other kind has no members. Keys are
    // zero-terminated and compared byte for byte; of two equal keys the first counts.

    // The member's value, whatever its kind, or the shared empty value (a null) when absent.
    const Zazi::Json::JsonDomNode& getSubDictionary(const Zazi::Json::JsonDomNode& root, const char* key) const;
    // Element index of the member; the shared empty value when the member is no array or the
    // index is not one of its elements.
    const Zazi::Json::JsonDomNode& getArrayItem(const Zazi::Json::JsonDomNode& root, const char* key,
                                                int32_t index) const;
    const Zazi::Json::JsonDomNode& getObjectFromArray(const Zazi::Json::JsonDomNode& root, const char* key,
                                                      int32_t index) const;
    // Element index of an array value, with the same guard.
    const Zazi::Json::JsonDomNode& getArrayElement(const Zazi::Json::JsonDomNode& array, int32_t index) const;

    // An integer's low 32 bits in two's complement; a number with a fraction is another kind.
    int32_t getIntValue(const Zazi::Json::JsonDomNode& root, const char* key, int32_t def) const;
    // Any number, rounded to float.
    float getFloatValue(const Zazi::Json::JsonDomNode& root, const char* key, float def) const;
    // True only for the literal true: the number 1 and the text "true" are false.
    bool getBoolValue(const Zazi::Json::JsonDomNode& root, const char* key, bool def) const;
    // The text inside the document, valid while the document lives.
    const char* getStringValue(const Zazi::Json::JsonDomNode& root, const char* key, const char* def) const;
    int32_t getArrayCount(const Zazi::Json::JsonDomNode& root, const char* key, int32_t def) const;
    float getFloatFromArray(const Zazi::Json::JsonDomNode& root, const char* key, int32_t index, float def) const;
    const char* getStringFromArray(const Zazi::Json::JsonDomNode& root, const char* key, int32_t index,
                                   const char* def) const;

    // True also for a member whose value is null.
    bool hasMember(const Zazi::Json::JsonDomNode& root, const char* key) const;
    // True when the value is not null.
    bool hasValue(const Zazi::Json::JsonDomNode& value) const;

private:
    JsonValueHelper() = default;
};

} // namespace palostudio
