#pragma once
// The UI engine's variant: nothing, a number, a boolean, a text, or a container of further
// values. Property lists, the file-name lookup table, the configuration and the data of
// sprite sheets, tile maps and particles are held as trees of it. A value owns its container
// (copies are deep, moves hand it over), and reads never change it: a conversion that has no
// meaning gives 0, false or an empty text or container.
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace palo2d {

class Value;

using ValueVector = kelvstl::vector<Value>;
using ValueMap = kelvstl::hash_map<kelvstl::string, Value>;
using ValueMapIntKey = kelvstl::hash_map<int, Value>;

class Value {
public:
    enum class Type : int {
        NONE = 0,
        BYTE = 1,
        INTEGER = 2,
        UNSIGNED = 3,
        FLOAT = 4,
        DOUBLE = 5,
        BOOLEAN = 6,
        STRING = 7,
        VECTOR = 8,
        MAP = 9,
        INT_KEY_MAP = 10,
    };

    // The shared empty value.
    static const Value Null;

    constexpr Value() noexcept : mField{}, mType(Type::NONE) {}
    explicit Value(int v);
    explicit Value(float v);
    explicit Value(double v);
    explicit Value(bool v);
    // A null text gives an empty STRING.
    explicit Value(const char* v);
    explicit Value(const kelvstl::string& v);
    explicit Value(const ValueVector& v);
    explicit Value(const ValueMap& v);
    // Takes over the entries; the argument is left empty.
    explicit Value(ValueMap&& v);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    ~Value();

    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    // Takes other's type and payload; other becomes NONE.
    void moveAssign(Value& other) noexcept;
    // Nothing when the value already has the type; otherwise clears it and, for a text or a
    // container, starts an empty one.
    void reset(Type type);
    void clear() noexcept;

    Type getType() const { return mType; }
    bool isNull() const { return mType == Type::NONE; }

    // A text reads as a decimal integer (leading space, a sign, digits; 0 without digits);
    // floating kinds are truncated toward zero.
    int asInt() const;
    // A text reads through utils::atof (at most 7 decimals).
    float asFloat() const;
    double asDouble() const;
    // A text is false only when it is exactly "0" or "false".
    bool asBool() const;
    // FLOAT with 7 decimals, DOUBLE with 16, in the classic notation ('.' and no grouping);
    // "true"/"false"; a BYTE as its one character; containers and NONE give "".
    kelvstl::string asString() const;

    // The held container, or a shared empty one for a value of another kind. Read only: the
    // shared empties are the same object for every caller.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    const ValueMapIntKey& asIntKeyMap() const;

private:
    union Field {
        unsigned char byteVal;
        int intVal;
        unsigned int unsignedVal;
        float floatVal;
        double doubleVal;
        bool boolVal;
        kelvstl::string* strVal;
        ValueVector* vectorVal;
        ValueMap* mapVal;
        ValueMapIntKey* intKeyMapVal;
    };

    Field mField;
    Type mType;
};

} // namespace palo2d
