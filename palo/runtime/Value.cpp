#include "palo/runtime/Value.h"

#include "palo/runtime/Utils.h"
#include "runtime/NumberText.h"

#include <charconv>
#include <cmath>
#include <utility>

namespace palo2d {

namespace {

// The empties handed out for a value of another kind. Only const references to them leave
// this file, so one caller cannot fill them for every other.
const ValueVector& EmptyValueVector() {
    static const ValueVector empty;
    return empty;
}

const ValueMap& EmptyValueMap() {
    static const ValueMap empty;
    return empty;
}

const ValueMapIntKey& EmptyValueMapIntKey() {
    static const ValueMapIntKey empty;
    return empty;
}

kelvstl::string FixedText(double value, int decimals) {
    // Room for the largest double written out in full.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return kelvstl::string();
    return kelvstl::string(text, result.ptr);
}

// Truncation toward zero; values beyond the integer's range (and not-a-number) saturate rather
// than being undefined.
int TruncateToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return 2147483647;
    if (value <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(value);
}

} // namespace

const Value Value::Null;

Value::Value(int v) : mField{}, mType(Type::INTEGER) { mField.intVal = v; }

Value::Value(float v) : mField{}, mType(Type::FLOAT) { mField.floatVal = v; }

Value::Value(double v) : mField{}, mType(Type::DOUBLE) { mField.doubleVal = v; }

Value::Value(bool v) : mField{}, mType(Type::BOOLEAN) { mField.boolVal = v; }

Value::Value(const char* v) : mField{}, mType(Type::NONE) {
    reset(Type::STRING);
    if (v) *mField.strVal = v;
}

Value::Value(const kelvstl::string& v) : mField{}, mType(Type::NONE) {
    reset(Type::STRING);
    *mField.strVal = v;
}

Value::Value(const ValueVector& v) : mField{}, mType(Type::NONE) {
    reset(Type::VECTOR);
    *mField.vectorVal = v;
}

Value::Value(const ValueMap& v) : mField{}, mType(Type::NONE) {
    reset(Type::MAP);
    *mField.mapVal = v;
}

Value::Value(ValueMap&& v) : mField{}, mType(Type::MAP) { mField.mapVal = new ValueMap(std::move(v)); }

Value::Value(const Value& other) : mField{}, mType(Type::NONE) { *this = other; }

Value::Value(Value&& other) noexcept : mField(other.mField), mType(other.mType) {
    other.mField = Field{};
    other.mType = Type::NONE;
}

Value::~Value() { clear(); }

Value& Value::operator=(const Value& other) {
    if (this == &other) return *this;
    reset(other.mType);
    switch (other.mType) {
    case Type::BYTE: mField.byteVal = other.mField.byteVal; break;
    case Type::INTEGER: mField.intVal = other.mField.intVal; break;
    case Type::UNSIGNED: mField.unsignedVal = other.mField.unsignedVal; break;
    case Type::FLOAT: mField.floatVal = other.mField.floatVal; break;
    case Type::DOUBLE: mField.doubleVal = other.mField.doubleVal; break;
    case Type::BOOLEAN: mField.boolVal = other.mField.boolVal; break;
    case Type::STRING: *mField.strVal = *other.mField.strVal; break;
    case Type::VECTOR: *mField.vectorVal = *other.mField.vectorVal; break;
    case Type::MAP: *mField.mapVal = *other.mField.mapVal; break;
    case Type::INT_KEY_MAP: *mField.intKeyMapVal = *other.mField.intKeyMapVal; break;
    case Type::NONE: break;
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    moveAssign(other);
    return *this;
}

void Value::moveAssign(Value& other) noexcept {
    if (this == &other) return;
    clear();
    mField = other.mField;
    mType = other.mType;
    other.mField = Field{};
    other.mType = Type::NONE;
}

void Value::reset(Type type) {
    if (mType == type) return;
    clear();
    switch (type) {
    case Type::STRING: mField.strVal = new kelvstl::string(); break;
    case Type::VECTOR: mField.vectorVal = new ValueVector(); break;
    case Type::MAP: mField.mapVal = new ValueMap(); break;
    case Type::INT_KEY_MAP: mField.intKeyMapVal = new ValueMapIntKey(); break;
    default: break;
    }
    mType = type;
}

void Value::clear() noexcept {
    switch (mType) {
    case Type::STRING: delete mField.strVal; break;
    case Type::VECTOR: delete mField.vectorVal; break;
    case Type::MAP: delete mField.mapVal; break;
    case Type::INT_KEY_MAP: delete mField.intKeyMapVal; break;
    default: break;
    }
    mField = Field{};
    mType = Type::NONE;
}

int Value::asInt() const {
    switch (mType) {
    case Type::BYTE: return mField.byteVal;
    case Type::BOOLEAN: return mField.boolVal ? 1 : 0;
    case Type::INTEGER: return mField.intVal;
    case Type::UNSIGNED: return static_cast<int>(mField.unsignedVal);
    case Type::FLOAT: return TruncateToInt(mField.floatVal);
    case Type::DOUBLE: return TruncateToInt(mField.doubleVal);
    case Type::STRING: return Zazi::StdC::StrtoI32(mField.strVal->c_str(), nullptr, 10);
    default: return 0;
    }
}

float Value::asFloat() const {
    switch (mType) {
    case Type::BYTE: return mField.byteVal;
    case Type::INTEGER: return static_cast<float>(mField.intVal);
    case Type::UNSIGNED: return static_cast<float>(mField.unsignedVal);
    case Type::FLOAT: return mField.floatVal;
    case Type::DOUBLE: return static_cast<float>(mField.doubleVal);
    case Type::BOOLEAN: return mField.boolVal ? 1.0f : 0.0f;
    case Type::STRING: return static_cast<float>(utils::atof(mField.strVal->c_str()));
    default: return 0.0f;
    }
}

double Value::asDouble() const {
    switch (mType) {
    case Type::BYTE: return mField.byteVal;
    case Type::INTEGER: return mField.intVal;
    case Type::UNSIGNED: return mField.unsignedVal;
    case Type::FLOAT: return mField.floatVal;
    case Type::DOUBLE: return mField.doubleVal;
    case Type::BOOLEAN: return mField.boolVal ? 1.0 : 0.0;
    case Type::STRING: return utils::atof(mField.strVal->c_str());
    default: return 0.0;
    }
}

bool Value::asBool() const {
    switch (mType) {
    case Type::BYTE: return mField.byteVal != 0;
    case Type::BOOLEAN: return mField.boolVal;
    case Type::INTEGER: return mField.intVal != 0;
    case Type::UNSIGNED: return mField.unsignedVal != 0;
    case Type::FLOAT: return mField.floatVal != 0.0f;
    case Type::DOUBLE: return mField.doubleVal != 0.0;
    case Type::STRING: return *mField.strVal != "0" && *mField.strVal != "false";
    default: return false;
    }
}

kelvstl::string Value::asString() const {
    switch (mType) {
    case Type::STRING: return *mField.strVal;
    case Type::BYTE:
        return mField.byteVal == 0 ? kelvstl::string() : kelvstl::string(1, static_cast<char>(mField.byteVal));
    case Type::INTEGER: {
        char text[16];
        const auto result = std::to_chars(text, text + sizeof(text), mField.intVal);
        return kelvstl::string(text, result.ptr);
    }
    case Type::UNSIGNED: {
        char text[16];
        const auto result = std::to_chars(text, text + sizeof(text), mField.unsignedVal);
        return kelvstl::string(text, result.ptr);
    }
    case Type::FLOAT: return FixedText(mField.floatVal, 7);
    case Type::DOUBLE: return FixedText(mField.doubleVal, 16);
    case Type::BOOLEAN: return mField.boolVal ? "true" : "false";
    default: return kelvstl::string();
    }
}

const ValueVector& Value::asValueVector() const {
    return mType == Type::VECTOR ? *mField.vectorVal : EmptyValueVector();
}

const ValueMap& Value::asValueMap() const { return mType == Type::MAP ? *mField.mapVal : EmptyValueMap(); }

const ValueMapIntKey& Value::asIntKeyMap() const {
    return mType == Type::INT_KEY_MAP ? *mField.intKeyMapVal : EmptyValueMapIntKey();
}

} // namespace palo2d
