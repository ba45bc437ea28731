/*
 * Checks how a Value converts between kinds, what copies and moves do to its content, and what the
 * container getters answer for a value of another kind. A table of values runs through the scalar
 * and text getters with exact comparisons, so a changed cut-off or rounding fails a row. Separate
 * cases drive utils::atof to its limits on decimals and length. The ownership case follows one map
 * through copy, move and moveAssign, checking which side still has it.
 */
#include "palo/runtime/Utils.h"
#include "palo/runtime/Value.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>

namespace {

using palo2d::Value;

Value ValueOfType(Value::Type type) {
    Value v;
    v.reset(type);
    return v;
}

TEST(PaloValue, Conversions) {
    struct Row {
        const char* name;
        Value value;
        int asInt;
        // Compared exactly, so the row for -2.7f holds that float widened to double; the literal
        // -2.7 is a different double and would fail.
        double asDouble;
        // Among the texts, just "0" and "false" spelled exactly so are false; empty text, "00" and
        // "False" are true even though their asInt is 0.
        bool asBool;
        const char* asString;
    };
    const Row rows[] = {
        {"float", Value(1.5f), 1, 1.5, true, "1.5000000"},
        {"negative float", Value(-2.7f), -2, -2.7f, true, "-2.7000000"},
        {"double", Value(2.0), 2, 2.0, true, "2.0000000000000000"},
        {"integer", Value(-3), -3, -3.0, true, "-3"},
        {"zero", Value(0), 0, 0.0, false, "0"},
        {"true", Value(true), 1, 1.0, true, "true"},
        {"false", Value(false), 0, 0.0, false, "false"},
        {"text with a number first", Value("12abc"), 12, 12.0, true, "12abc"},
        {"text 'false'", Value("false"), 0, 0.0, false, "false"},
        {"text '0'", Value("0"), 0, 0.0, false, "0"},
        {"empty text", Value(""), 0, 0.0, true, ""},
        {"text 'no'", Value("no"), 0, 0.0, true, "no"},
        {"text 'False'", Value("False"), 0, 0.0, true, "False"},
        {"text '00'", Value("00"), 0, 0.0, true, "00"},
        {"text with space and sign", Value("  -42.9"), -42, -42.9, true, "  -42.9"},
        {"null text", Value(static_cast<const char*>(nullptr)), 0, 0.0, true, ""},
        {"none", Value(), 0, 0.0, false, ""},
        {"vector", Value(palo2d::ValueVector{Value(1)}), 0, 0.0, false, ""},
        {"map", ValueOfType(Value::Type::MAP), 0, 0.0, false, ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.value.asInt(), row.asInt) << row.name;
        EXPECT_EQ(row.value.asDouble(), row.asDouble) << row.name;
        EXPECT_EQ(row.value.asFloat(), static_cast<float>(row.asDouble)) << row.name;
        EXPECT_EQ(row.value.asBool(), row.asBool) << row.name;
        EXPECT_EQ(row.value.asString(), row.asString) << row.name;
    }
    EXPECT_EQ(Value("3.14159265358979").asFloat(), 3.1415926f) << "digits after the seventh decimal are cut";
    EXPECT_EQ(Value("2147483648000").asInt(), 2147483647) << "saturates rather than wrapping";
    EXPECT_EQ(Value(1e20f).asInt(), 2147483647) << "beyond the integers: the nearest one, not undefined";
    // The lowest int is written as a subtraction because 2147483648 does not fit an int, so
    // negating that literal would not give an int.
    EXPECT_EQ(Value(-1e300).asInt(), -2147483647 - 1);
}

TEST(PaloValue, AtofReadsAtMostSevenDecimalsOfTheFirst255Characters) {
    EXPECT_EQ(palo2d::utils::atof(nullptr), 0.0);
    // The decimals are cut, not rounded: rounding to seven would give 0.1234568.
    EXPECT_EQ(palo2d::utils::atof("0.123456789"), 0.1234567);
    EXPECT_EQ(palo2d::utils::atof("-12.5e3"), -12500.0);
    const std::string digits(300, '1');
    // With 255 of the 300 ones read, the result is near 1.1e254 instead of 1.1e299; both fit a
    // double, so a wrong length shows.
    EXPECT_EQ(palo2d::utils::atof(digits.c_str()), std::stod(digits.substr(0, 255)));
    // A point beyond the copy's reach cuts nothing.
    const std::string late = std::string(250, '2') + ".123";
    // The text has 254 characters, so this substr keeps it whole. The point sits at index 250 and
    // a seventh decimal would sit at 257, past the 255 characters read.
    EXPECT_EQ(palo2d::utils::atof(late.c_str()), std::stod(late.substr(0, 254)));
}

TEST(PaloValue, CopiesAreDeepAndMovesHandTheContainerOver) {
    palo2d::ValueMap map;
    map["speed"] = Value(3);
    map["name"] = Value("tile");
    Value original(map);
    Value copy(original);
    ASSERT_EQ(copy.getType(), Value::Type::MAP);
    palo2d::ValueMap changed = copy.asValueMap();
    changed["speed"] = Value(9);
    copy = Value(std::move(changed));
    EXPECT_EQ(original.asValueMap().at("speed").asInt(), 3);
    EXPECT_EQ(copy.asValueMap().at("speed").asInt(), 9);

    Value moved(std::move(copy));
    // A moved-from Value has to read as NONE, which is stricter than the valid but unspecified
    // state that standard library types usually promise.
    EXPECT_EQ(copy.getType(), Value::Type::NONE);
    EXPECT_EQ(moved.asValueMap().size(), 2u);
    Value target(5);
    target.moveAssign(moved);
    EXPECT_EQ(moved.getType(), Value::Type::NONE);
    EXPECT_EQ(target.asValueMap().at("name").asString(), "tile");
    target.moveAssign(target);
    EXPECT_EQ(target.getType(), Value::Type::MAP) << "moving onto itself changes nothing";

    palo2d::ValueMap source;
    source["a"] = Value(1);
    const Value took(std::move(source));
    EXPECT_TRUE(source.empty());

    Value text("long enough to live on the heap, not in the string itself");
    text = Value(4);
    EXPECT_EQ(text.getType(), Value::Type::INTEGER);
    EXPECT_EQ(text.asInt(), 4);

    // Kinds no constructor makes still copy.
    Value bytes = ValueOfType(Value::Type::BYTE);
    EXPECT_EQ(Value(bytes).getType(), Value::Type::BYTE);
    Value intKeys = ValueOfType(Value::Type::INT_KEY_MAP);
    EXPECT_EQ(Value(intKeys).getType(), Value::Type::INT_KEY_MAP);
}

TEST(PaloValue, TheEmptiesAnsweredForAnotherKindCannotBeWrittenThrough) {
    const Value number(7);
    EXPECT_TRUE(number.asValueMap().empty());
    EXPECT_TRUE(number.asValueVector().empty());
    EXPECT_TRUE(number.asIntKeyMap().empty());
    // The shared empty is the same object for every caller; only a const reference reaches it.
    static_assert(std::is_const_v<std::remove_reference_t<decltype(number.asValueMap())>>);
    // The operand of decltype is not evaluated, so these temporaries are never built and no
    // reference to them can dangle.
    static_assert(std::is_const_v<std::remove_reference_t<decltype(Value().asValueVector())>>);
    static_assert(std::is_const_v<std::remove_reference_t<decltype(Value().asIntKeyMap())>>);
    EXPECT_EQ(&number.asValueMap(), &Value("x").asValueMap());
}

} // namespace
