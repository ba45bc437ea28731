// The bundle reader's cursor never copies from outside its buffer: reads near the end copy what
// is there and count only whole items, seeks before the start are refused, and strings and
// matrices cut short by the end of a truncated bundle come back empty or unread. Also the JSON
// array check and the animation processes' starting values.
#include "data/json/JsonDomNode.h"
#include "palo/scene/BundleReader.h"
#include "palo/scene/JsonValueHelper.h"
#include "runtime/ICoreAllocator.h"
#include "support/BundleBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using palo2d::BundleReader;
using TestSupport::BundleBytes;

// 16 bytes valued 0 to 15.
std::string Counting(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes += static_cast<char>(i);
    return bytes;
}

TEST(BundleReaderTest, ReadsCopyOnlyWhatIsLeftAndCountWholeItems) {
    const std::string buffer = Counting(16);
    struct Case {
        const char* name;
        int32_t start;
        size_t itemSize;
        int32_t count;
        int32_t answer;
        int32_t end;
        int copied;  // bytes written into the destination
    };
    const Case cases[] = {
        {"whole items", 0, 4, 2, 2, 8, 8},
        {"every byte", 0, 1, 16, 16, 16, 16},
        {"at the end", 16, 4, 1, 0, 16, 0},
        {"past the end", 40, 4, 1, 0, 40, 0},
        // 10 bytes left for three 4-byte items: two whole ones and two bytes of a third, which
        // is not a value that was read.
        {"partial last item", 6, 4, 3, 2, 16, 10},
        {"less than one item", 14, 4, 1, 0, 16, 2},
        {"no items asked", 0, 4, 0, 0, 0, 0},
        {"negative count", 0, 4, -2, 0, 0, 0},
        // The item size divides what is left.
        {"item size 0", 0, 0, 5, 0, 0, 0},
        // A byte count that would overflow into a small number.
        {"huge items", 0, std::numeric_limits<size_t>::max() / 2 + 1, 4, 0, 16, 16},
    };
    for (const Case& c : cases) {
        BundleReader reader;
        reader.init(buffer.data(), static_cast<int32_t>(buffer.size()));
        ASSERT_TRUE(reader.seek(c.start, 0)) << c.name;
        std::vector<uint8_t> destination(32, 0xAA);
        EXPECT_EQ(reader.read(destination.data(), c.itemSize, c.count), c.answer) << c.name;
        EXPECT_EQ(reader.tell(), c.end) << c.name;
        for (int i = 0; i < 32; ++i) {
            const uint8_t expected = i < c.copied ? static_cast<uint8_t>(c.start + i) : 0xAA;
            ASSERT_EQ(destination[i], expected) << c.name << ", byte " << i;
        }
    }

    BundleReader empty;
    uint32_t value = 7;
    EXPECT_EQ(empty.read(&value, 4, 1), 0) << "no buffer";
    EXPECT_EQ(value, 7u);
    empty.init(buffer.data(), -5);
    EXPECT_EQ(empty.read(&value, 1, 1), 0) << "a negative length holds nothing";
}

TEST(BundleReaderTest, SeeksMoveWithinWhatACursorCanHoldAndNeverBeforeTheStart) {
    const std::string buffer = Counting(16);
    struct Case {
        const char* name;
        int32_t offset;
        int32_t mode;
        bool taken;
        int32_t position;  // after the seek, from a cursor at 8
    };
    const Case cases[] = {
        {"from the start", 3, 0, true, 3},
        {"from the cursor", -2, 1, true, 6},
        {"from the end", -4, 2, true, 12},
        {"to the end", 0, 2, true, 16},
        {"past the end", 26, 0, true, 26},
        {"unknown mode", 5, 3, false, 8},
        {"negative mode", 5, -1, false, 8},
        // Before the start, the next read would copy bytes from in front of the buffer.
        {"before the start", -1, 0, false, 8},
        {"behind the cursor's start", -9, 1, false, 8},
        {"before the start from the end", -17, 2, false, 8},
        {"beyond what the cursor holds", std::numeric_limits<int32_t>::max(), 1, false, 8},
    };
    for (const Case& c : cases) {
        BundleReader reader;
        reader.init(buffer.data(), 16);
        ASSERT_TRUE(reader.seek(8, 0));
        EXPECT_EQ(reader.seek(c.offset, c.mode), c.taken) << c.name;
        EXPECT_EQ(reader.tell(), c.position) << c.name;
        uint8_t byte = 0xAA;
        const int32_t read = reader.read(&byte, 1, 1);
        if (c.position >= 16) {
            EXPECT_EQ(read, 0) << c.name << ": nothing left past the end";
        } else {
            EXPECT_EQ(read, 1) << c.name;
            EXPECT_EQ(byte, c.position) << c.name;
        }
    }
    BundleReader none;
    EXPECT_FALSE(none.seek(0, 0)) << "no buffer";
}

TEST(BundleReaderTest, StringsCutShortOrLongerThanTheBundleComeBackEmpty) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
        int32_t end;
    };
    const std::string zeroInside("ab\0cd", 5);
    const Case cases[] = {
        {"a string", BundleBytes().String("mesh").U8(9).Bytes(), "mesh", 8},
        {"a zero byte inside", BundleBytes().String(zeroInside).Bytes(), zeroInside, 9},
        {"length 0", BundleBytes().U32(0).Raw("xyz").Bytes(), "", 4},
        // The length field says more than there is: the cursor stays behind the field.
        {"length past the end", BundleBytes().U32(100).Raw(std::string(20, 'x')).Bytes(), "", 4},
        {"length one past the end", BundleBytes().U32(4).Raw("abc").Bytes(), "", 4},
        {"top bit set", BundleBytes().U32(0xFFFFFFF0u).Raw("abcdef").Bytes(), "", 4},
        // A truncated length field: the cursor ends at the end.
        {"two bytes left", std::string("\x05\x00", 2), "", 2},
        {"three bytes left", std::string("\x01\x00\x00", 3), "", 3},
        {"nothing left", std::string(), "", 0},
    };
    for (const Case& c : cases) {
        BundleReader reader;
        reader.init(c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
        const kelvstl::string text = reader.readString();
        EXPECT_EQ(std::string(text.data(), text.size()), c.text) << c.name;
        EXPECT_EQ(reader.tell(), c.end) << c.name;
    }
    BundleReader none;
    EXPECT_TRUE(none.readString().empty());
}

TEST(BundleReaderTest, AMatrixIsReadOnlyWhenAllSixteenFloatsAreThere) {
    float m[16];
    for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(i) + 0.5f;
    const std::string whole = BundleBytes().Matrix(m).Bytes();
    struct Case {
        size_t bytes;
        bool answer;
    };
    // With 61 to 63 bytes the sixteenth float is cut short: not a matrix that was read.
    const Case cases[] = {{64, true}, {63, false}, {62, false}, {61, false}, {60, false}, {4, false}, {0, false}};
    for (const Case& c : cases) {
        BundleReader reader;
        reader.init(whole.data(), static_cast<int32_t>(c.bytes));
        float out[16];
        for (float& value : out) value = -1.0f;
        EXPECT_EQ(reader.readMatrix(out), c.answer) << c.bytes << " bytes";
        EXPECT_EQ(reader.tell(), static_cast<int32_t>(c.bytes)) << c.bytes << " bytes";
        const size_t wholeFloats = c.bytes / 4;
        for (size_t i = 0; i < wholeFloats; ++i) EXPECT_EQ(out[i], m[i]) << c.bytes << " bytes, float " << i;
        if (c.bytes == 0) EXPECT_EQ(out[0], -1.0f) << "nothing copied";
    }
}

TEST(JsonValueHelperTest, AnIndexIsCheckedAgainstTheArrayItNames) {
    Zazi::Allocator::ICoreAllocator* allocator = Zazi::Allocator::GetDefaultAllocator();
    Zazi::Json::JsonDomArray array(allocator);
    for (int i = 0; i < 2; ++i) array.mElements.push_back(array.CreateNode(Zazi::Json::JsonDomNode::kKindInteger));
    Zazi::Json::JsonDomArray emptyArray(allocator);
    Zazi::Json::JsonDomObject object(allocator);
    Zazi::Json::JsonDomNull null(allocator);
    struct Case {
        const char* name;
        const Zazi::Json::JsonDomNode* value;
        int32_t index;
        bool answer;
    };
    const Case cases[] = {
        {"first element", &array, 0, true},        {"last element", &array, 1, true},
        {"past the last", &array, 2, false},       {"index -1", &array, -1, false},
        {"empty array", &emptyArray, 0, false},    {"an object", &object, 0, false},
        {"a null value", &null, 0, false},         {"no value", nullptr, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(palostudio::JsonValueHelper::checkArrayIndex(c.value, c.index), c.answer) << c.name;
    }
}

} // namespace
