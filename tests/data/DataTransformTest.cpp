/*
 * Checks the steps that turn UTF-16 save text into encrypted bytes and back: folding to single
 * bytes, zero padding and AES in CBC mode, first one by one and then joined in a
 * DataTransformGroup. Each step works in place on a buffer with a length and a capacity, returns 1
 * or 0, and sets the output length on success. The encryption key and IV are shared by the whole
 * process, so the tests that use them run in a fixture that restores the built-in pair before and
 * after.
 */
#include "data/savegame/AESDataEncrypter.h"
#include "data/savegame/AsciiCompressor.h"
#include "data/savegame/CRijndael.h"
#include "data/savegame/DataKeySettings.h"
#include "data/savegame/DataTransformGroup.h"
#include "data/savegame/StringPadding.h"

#include <gtest/gtest.h>

#include "runtime/Trace.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace Zazi::SGSystem;
using Bytes = std::vector<uint8_t>;

// Turns pairs of hex digits into bytes. An odd digit at the end is dropped: "abc" gives the single
// byte 0xAB.
Bytes Hex(const std::string& text) {
    Bytes bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Every test leaves the process-wide key as the built-in one, whatever it changed.
class DataKeyTest : public ::testing::Test {
protected:
    void SetUp() override { ResetKeys(); }
    void TearDown() override { ResetKeys(); }

    // The variables must go before Reset, because Reset reads them; the other way round a key from
    // the environment would stay in force.
    static void ResetKeys() {
        unsetenv("VUDUDA_DATA_KEY");
        unsetenv("VUDUDA_DATA_IV");
        DataKeySettings::Reset();
    }

    // The vectors made by Hex live until the end of each statement, so this relies on SetKey and
    // SetIV copying the 16 bytes.
    static void UseNistKey() {
        DataKeySettings::SetKey(Hex(kNistKey).data());
        DataKeySettings::SetIV(Hex(kNistIV).data());
    }

    // CBC-AES128 of NIST SP 800-38A, F.2.1 and F.2.2.
    static constexpr const char* kNistKey = "2b7e151628aed2a6abf7158809cf4f3c";
    static constexpr const char* kNistIV = "000102030405060708090a0b0c0d0e0f";
    // Four blocks of 16 bytes, hence the length of 64 in the tests that use them.
    static constexpr const char* kNistPlain =
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
    static constexpr const char* kNistCipher =
        "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
        "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7";
};

// --- AES -----------------------------------------------------------------------------------

TEST(CRijndaelTest, MatchesTheFips197Example) {
    CRijndael cipher;
    const Bytes key = Hex("000102030405060708090a0b0c0d0e0f");
    const Bytes chain(16, 0);
    ASSERT_TRUE(cipher.MakeKey(key.data(), chain.data()));
    Bytes block = Hex("00112233445566778899aabbccddeeff");
    // Source and target are the same buffer, so the block functions must cope with working in
    // place.
    cipher.EncryptBlock(block.data(), block.data());
    EXPECT_EQ(block, Hex("69c4e0d86a7b0430d8cdb78070b4c55a"));
    cipher.DecryptBlock(block.data(), block.data());
    EXPECT_EQ(block, Hex("00112233445566778899aabbccddeeff"));

    // A key of 24 bytes is refused, and the refusal also drops the key that was set before, as the
    // next check shows.
    EXPECT_FALSE(cipher.MakeKey(key.data(), chain.data(), 24, 16)) << "only AES-128";
    EXPECT_FALSE(cipher.EncryptCbc(block.data(), block.data(), 16)) << "no key after a failed MakeKey";
}

TEST_F(DataKeyTest, AesMatchesTheNistCbcVectorsBothWays) {
    UseNistKey();
    AESDataEncrypter aes;
    Bytes data = Hex(kNistPlain);
    uint32_t outLength = 0;
    ASSERT_EQ(aes.Encode(data.data(), 64, &outLength, 64), 1);
    EXPECT_EQ(outLength, 64u);
    EXPECT_EQ(data, Hex(kNistCipher));

    outLength = 0;
    ASSERT_EQ(aes.Decode(data.data(), 64, &outLength, 64), 1);
    EXPECT_EQ(outLength, 64u);
    EXPECT_EQ(data, Hex(kNistPlain));
    EXPECT_EQ(aes.GetFlags(), 1u);
}

TEST_F(DataKeyTest, AesStartsEachCallFromTheIV) {
    AESDataEncrypter aes;
    // The first 16-byte block twice over, so that the two halves of the ciphertext can be
    // compared.
    const Bytes plain = Hex(std::string(kNistPlain).substr(0, 32) + std::string(kNistPlain).substr(0, 32));
    Bytes first = plain;
    Bytes second = plain;
    uint32_t outLength = 0;
    ASSERT_EQ(aes.Encode(first.data(), 32, &outLength, 32), 1);
    ASSERT_EQ(aes.Encode(second.data(), 32, &outLength, 32), 1);
    EXPECT_EQ(first, second) << "no chain carried between calls";
    EXPECT_NE(Bytes(first.begin(), first.begin() + 16), Bytes(first.begin() + 16, first.end()))
        << "equal plaintext blocks differ once chained";

    Bytes changed = plain;
    // One flipped bit in the first block must change the second block of ciphertext too, although
    // its plaintext is the same.
    changed[0] ^= 1;
    ASSERT_EQ(aes.Encode(changed.data(), 32, &outLength, 32), 1);
    EXPECT_NE(Bytes(changed.begin() + 16, changed.end()), Bytes(first.begin() + 16, first.end()))
        << "the second block depends on the first";
}

TEST_F(DataKeyTest, AesRoundTripsWholeBlocksAndRefusesPartialOnes) {
    AESDataEncrypter aes;
    for (const uint32_t length : {0u, 16u, 32u, 48u, 4096u}) {
        Bytes data(length);
        for (uint32_t i = 0; i < length; ++i) data[i] = static_cast<uint8_t>(i * 7 + 1);
        const Bytes original = data;
        // A value that no length in the list matches, so the check shows that Encode sets the
        // output length even for empty input.
        uint32_t outLength = 12345;
        ASSERT_EQ(aes.Encode(data.data(), length, &outLength, length), 1) << length;
        EXPECT_EQ(outLength, length);
        // Empty data has nothing to change, so this comparison would fail for length 0.
        if (length > 0) {
            EXPECT_NE(data, original);
        }
        ASSERT_EQ(aes.Decode(data.data(), length, &outLength, length), 1) << length;
        EXPECT_EQ(data, original) << length;
    }
    // AES in CBC mode takes multiples of 16 bytes. Other lengths are refused in both directions,
    // and neither the data nor the output length may change.
    for (const uint32_t length : {1u, 15u, 17u, 33u}) {
        Bytes data(length, 0x5A);
        uint32_t outLength = 777;
        EXPECT_EQ(aes.Encode(data.data(), length, &outLength, length), 0) << length;
        EXPECT_EQ(aes.Decode(data.data(), length, &outLength, length), 0) << length;
        EXPECT_EQ(outLength, 777u);
        EXPECT_EQ(data, Bytes(length, 0x5A)) << "untouched";
    }
}

TEST_F(DataKeyTest, KeyAndIVAreSettingsSharedByEveryEncrypter) {
    Bytes withDefault(32, 0x11);
    uint32_t outLength = 0;
    // A new temporary encrypter is used for each call, so whatever carries over between calls
    // comes from the shared settings.
    AESDataEncrypter().Encode(withDefault.data(), 32, &outLength, 32);

    Bytes key(16, 0x42);
    DataKeySettings::SetKey(key.data());
    Bytes withOtherKey(32, 0x11);
    AESDataEncrypter().Encode(withOtherKey.data(), 32, &outLength, 32);
    EXPECT_NE(withOtherKey, withDefault);
    // Decode overwrites its input, so it gets a copy.
    Bytes back = withOtherKey;
    AESDataEncrypter().Decode(back.data(), 32, &outLength, 32);
    EXPECT_EQ(back, Bytes(32, 0x11));

    DataKeySettings::Reset();
    Bytes again(32, 0x11);
    AESDataEncrypter().Encode(again.data(), 32, &outLength, 32);
    EXPECT_EQ(again, withDefault) << "reset restores the built-in pair";

    // Reset has put the built-in key back, so the IV is the one thing that differs from the first
    // run.
    DataKeySettings::SetIV(key.data());
    Bytes withOtherIV(32, 0x11);
    AESDataEncrypter().Encode(withOtherIV.data(), 32, &outLength, 32);
    EXPECT_NE(withOtherIV, withDefault);
}

TEST_F(DataKeyTest, EnvironmentOverridesOnlyWithValidHex) {
    setenv("VUDUDA_DATA_KEY", "2B7E151628AED2A6ABF7158809CF4F3C", 1);  // upper case is fine
    setenv("VUDUDA_DATA_IV", kNistIV, 1);
    DataKeySettings::Reset();
    AESDataEncrypter aes;
    Bytes data = Hex(kNistPlain);
    uint32_t outLength = 0;
    aes.Encode(data.data(), 64, &outLength, 64);
    // This matches only if both variables were taken, since the ciphertext depends on the key and
    // on the IV.
    EXPECT_EQ(data, Hex(kNistCipher));

    unsetenv("VUDUDA_DATA_KEY");
    unsetenv("VUDUDA_DATA_IV");
    // With the variables gone, Reset falls back to the built-in pair. The result below is the
    // reference for the invalid values.
    DataKeySettings::Reset();
    Bytes builtIn(32, 0x33);
    aes.Encode(builtIn.data(), 32, &outLength, 32);

    Zazi::Trace::GetTraceServer();  // the log goes to the process tracer, as in the product
    const char* const invalid[] = {
        "2b7e151628aed2a6abf7158809cf4f3",    // 31 digits
        "2b7e151628aed2a6abf7158809cf4f3c0",  // 33 digits
        "2b7e151628aed2a6abf7158809cf4fzz",   // not hex
        "",
    };
    for (const char* value : invalid) {
        setenv("VUDUDA_DATA_KEY", value, 1);
        setenv("VUDUDA_DATA_IV", value, 1);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        // Reads the variables while output is being captured, so a message about a rejected value
        // lands in the text searched below.
        DataKeySettings::Reset();
        Bytes data32(32, 0x33);
        aes.Encode(data32.data(), 32, &outLength, 32);
        std::fflush(stdout);
        const std::string printed = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(data32, builtIn) << "ignored: " << value;
        // An empty string is found in every text, so the search for the value makes sense only
        // when there is one.
        if (*value) {
            EXPECT_EQ(printed.find(value), std::string::npos) << "the value is never printed";
            EXPECT_NE(printed.find("VUDUDA_DATA_KEY"), std::string::npos) << "but the problem is";
        }
    }
}

// --- folding to bytes -------------------------------------------------------------------------

TEST(AsciiCompressorTest, FoldsEachCodeUnitToItsLowByteOrAStar) {
    AsciiCompressor fold;
    // Code units with the low byte first: 0x0041 and 0x00E9 fit in a byte and keep it, while
    // 0x4E2D does not and becomes 0x2A, the star. Six bytes shrink to three.
    Bytes data = {0x41, 0x00, 0xE9, 0x00, 0x2D, 0x4E};
    uint32_t outLength = 0;
    ASSERT_EQ(fold.Encode(data.data(), 6, &outLength, 6), 1);
    EXPECT_EQ(outLength, 3u);
    EXPECT_EQ(Bytes(data.begin(), data.begin() + 3), (Bytes{0x41, 0xE9, 0x2A}));
    EXPECT_EQ(fold.GetFlags(), 2u);

    Bytes odd = {0x41, 0x00, 0x42};
    EXPECT_EQ(fold.Encode(odd.data(), 3, &outLength, 3), 0) << "half a code unit is not text";
    EXPECT_EQ(odd, (Bytes{0x41, 0x00, 0x42}));
}

TEST(AsciiCompressorTest, WidensOnlyWhenItFitsAndLooksFolded) {
    // One call of Decode with its buffer size, the expected result and the expected bytes.
    // Widening doubles the length in the same buffer, so 2 bytes need a capacity of 4 and are
    // refused with 3. A zero as second byte marks text that is already wide, and empty input is
    // refused too.
    struct Case {
        Bytes mInput;
        uint32_t mCapacity;
        int32_t mResult;
        Bytes mOutput;  // the first bytes of the buffer afterwards
    };
    const Case cases[] = {
        {{0x41, 0x42}, 4, 1, {0x41, 0x00, 0x42, 0x00}},
        {{0x41, 0x42, 0x43}, 6, 1, {0x41, 0x00, 0x42, 0x00, 0x43, 0x00}},
        {{0x41, 0x42}, 3, 0, {0x41, 0x42}},  // no room
        {{0x41, 0x00}, 4, 0, {0x41, 0x00}},  // already UTF-16
        {{}, 4, 0, {}},
    };
    AsciiCompressor fold;
    for (const Case& c : cases) {
        Bytes buffer = c.mInput;
        buffer.resize(c.mCapacity, 0xEE);
        uint32_t outLength = 999;
        EXPECT_EQ(fold.Decode(buffer.data(), static_cast<uint32_t>(c.mInput.size()), &outLength, c.mCapacity),
                  c.mResult)
            << testing::PrintToString(c.mInput);
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + static_cast<long>(c.mOutput.size())), c.mOutput);
        // On refusal the output length keeps its starting value of 999.
        EXPECT_EQ(outLength, c.mResult ? 2 * c.mInput.size() : 999u);
    }
}

// --- padding --------------------------------------------------------------------------------

TEST(StringPaddingTest, PadsWithZerosToTheNextMultiple) {
    StringPadding padding(StringPadding::kModeZeros, 32);
    // Pairs of length and padded length. A length that is already a multiple of 32, zero included,
    // gets no padding, so 32 stays 32 while 33 goes to 64.
    for (const auto& [length, padded] : {std::pair{0u, 0u}, {10u, 32u}, {32u, 32u}, {33u, 64u}}) {
        Bytes buffer(64, 0xEE);
        uint32_t outLength = 999;
        ASSERT_EQ(padding.Encode(buffer.data(), length, &outLength, 64), 1) << length;
        EXPECT_EQ(outLength, padded);
        EXPECT_EQ(Bytes(buffer.begin() + length, buffer.begin() + padded), Bytes(padded - length, 0));
        EXPECT_EQ(Bytes(buffer.begin() + padded, buffer.end()), Bytes(64 - padded, 0xEE)) << "nothing past the pad";
    }
    EXPECT_EQ(padding.GetFlags(), 0u);
}

// 10 bytes would grow to 32, which a buffer of 20 cannot hold, so nothing is written. The last
// case guards the arithmetic: 0xFFFFFFF0 rounded up to a multiple of 32 is 2^32, which wraps to 0
// in 32 bits and would look as if it fitted.
TEST(StringPaddingTest, PaddingThatDoesNotFitIsNotAppliedAndSaysSo) {
    Bytes buffer(20, 0xEE);
    uint32_t outLength = 999;
    StringPadding padding(StringPadding::kModeZeros, 32);
    EXPECT_EQ(padding.Encode(buffer.data(), 10, &outLength, 20), 0);
    EXPECT_EQ(outLength, 999u);
    EXPECT_EQ(buffer, Bytes(20, 0xEE));

    // Sizes and modes from outside are checked before they divide anything.
    EXPECT_EQ(StringPadding(StringPadding::kModeZeros, 0).Encode(buffer.data(), 10, &outLength, 20), 0);
    EXPECT_EQ(StringPadding(StringPadding::kModeZeros, -4).Encode(buffer.data(), 10, &outLength, 20), 0);
    // With a size of 4 the 10 bytes would become 12 and fit in 20, so it is the mode that is
    // refused here.
    EXPECT_EQ(StringPadding(2, 4).Encode(buffer.data(), 10, &outLength, 20), 0);
    EXPECT_EQ(buffer, Bytes(20, 0xEE));

    // Lengths near the top of the range do not wrap round to a small target.
    EXPECT_EQ(padding.Encode(buffer.data(), 0xFFFFFFF0u, &outLength, 0xFFFFFFFFu), 0);
}

// The kept zero serves as the terminator of the text. Decode cuts after the first zero of the
// trailing run: three zeros after two letters leave length 3, and two zeros alone leave 1. Zeros
// between other bytes stay, and text without a trailing zero keeps its length. The padding size
// plays no part, as none of these inputs is a multiple of 32 except the empty one.
TEST(StringPaddingTest, DecodeKeepsExactlyOneTrailingZero) {
    struct Case {
        Bytes mInput;
        uint32_t mLength;
    };
    const Case cases[] = {
        {{0x41, 0x42, 0, 0, 0}, 3},
        {{0x41, 0x42}, 2},
        {{0, 0}, 1},
        {{0x41, 0, 0x42, 0}, 4},
        {{}, 0},
    };
    StringPadding padding(StringPadding::kModeZeros, 32);
    for (const Case& c : cases) {
        Bytes buffer = c.mInput;
        uint32_t outLength = 999;
        EXPECT_EQ(padding.Decode(buffer.data(), static_cast<uint32_t>(buffer.size()), &outLength,
                                 static_cast<uint32_t>(buffer.size())),
                  1);
        EXPECT_EQ(outLength, c.mLength) << testing::PrintToString(c.mInput);
    }
}

// --- the chain --------------------------------------------------------------------------------

// Records the order of calls and can refuse them.
class RecordingTransform : public DataTransform {
public:
    // The result given here is returned by both directions. The deletion counter is optional and,
    // like the log, must outlive the transform.
    RecordingTransform(std::string* log, char name, int32_t result, uint32_t flags, int* deleted = nullptr)
        : mLog(log), mName(name), mResult(result), mFlags(flags), mDeleted(deleted) {}
    ~RecordingTransform() override {
        if (mDeleted) ++*mDeleted;
    }
    int32_t Encode(uint8_t*, uint32_t length, uint32_t* outLength, uint32_t) override {
        *mLog += std::string("E") + mName + std::to_string(length) + " ";
        // A successful step makes the length one larger, and Decode makes it one smaller, so the
        // log shows which length each step was handed. A refusing step leaves the output length
        // alone.
        if (mResult) *outLength = length + 1;
        return mResult;
    }
    int32_t Decode(uint8_t*, uint32_t length, uint32_t* outLength, uint32_t) override {
        *mLog += std::string("D") + mName + std::to_string(length) + " ";
        if (mResult) *outLength = length - 1;
        return mResult;
    }
    uint32_t GetFlags() const override { return mFlags; }

private:
    std::string* mLog;
    char mName;
    int32_t mResult;
    uint32_t mFlags;
    int* mDeleted;
};

TEST(DataTransformGroupTest, RunsForwardToEncodeAndBackwardToDecode) {
    std::string log;
    int deleted = 0;
    DataTransformGroup group;
    group.AddTransform(new RecordingTransform(&log, 'a', 1, 0, &deleted));
    group.AddTransform(new RecordingTransform(&log, 'b', 0, 4, &deleted));  // refuses, changes nothing
    group.AddTransform(new RecordingTransform(&log, 'c', 1, 1, &deleted));
    Bytes buffer(64);
    uint32_t outLength = 0;

    // The lengths run 10, 11, 11, 12: b refuses, so c gets the length that a produced. The group
    // returns 0 but still reports the length reached.
    EXPECT_EQ(group.Encode(buffer.data(), 10, &outLength, 64), 0) << "one refusal fails the chain";
    EXPECT_EQ(log, "Ea10 Eb11 Ec11 ") << "and does not stop it";
    EXPECT_EQ(outLength, 12u);

    log.clear();
    // The same path backward: c takes 12 to 11, b refuses, and a takes 11 to 10.
    EXPECT_EQ(group.Decode(buffer.data(), 12, &outLength, 64), 0);
    EXPECT_EQ(log, "Dc12 Db11 Da11 ");
    EXPECT_EQ(outLength, 10u);
    // The flags of the three steps are combined: 0, 4 and 1 give 5.
    EXPECT_EQ(group.GetFlags(), 5u);

    // The group destroys the transforms it was given. Without steps it succeeds and passes the
    // length through unchanged.
    group.DeleteTransforms();
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(group.GetFlags(), 0u);
    EXPECT_EQ(group.Encode(buffer.data(), 10, &outLength, 64), 1) << "now empty";
    EXPECT_EQ(outLength, 10u);
}

TEST_F(DataKeyTest, SaveChainRoundTripsUtf16Text) {
    // The order matters. Folding comes first because it works on UTF-16, and padding must precede
    // AES, which refuses partial blocks; a multiple of 32 is also a multiple of 16.
    DataTransformGroup chain;
    chain.AddTransform(new AsciiCompressor());
    chain.AddTransform(new StringPadding(StringPadding::kModeZeros, 32));
    chain.AddTransform(new AESDataEncrypter());
    EXPECT_EQ(chain.GetFlags(), 3u);

    // With the terminator these fold to 13, 41, 32 and 7 bytes and pad to 32, 64, 32 and 32. The
    // third text fills its 32 bytes exactly and gets no padding.
    for (const std::u16string& text : {std::u16string(u"{\"Level\": 3}"), std::u16string(40, u'x'),
                                       std::u16string(31, u'y'), std::u16string(u"caf\u00e9 \u4e2d")}) {
        // The length is in bytes and includes the terminating zero unit, which the buffer already
        // holds because it starts out zeroed.
        const uint32_t length = static_cast<uint32_t>(2 * (text.size() + 1));
        // Short text can grow: the last one takes 14 bytes as UTF-16 but 32 once padded, so the
        // buffer needs the extra room.
        Bytes buffer(length + 32, 0);
        for (size_t i = 0; i < text.size(); ++i) {
            buffer[2 * i] = static_cast<uint8_t>(text[i]);
            buffer[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
        }
        uint32_t encoded = 0;
        ASSERT_EQ(chain.Encode(buffer.data(), length, &encoded, length + 32), 1);
        EXPECT_EQ(encoded % 32, 0u);
        EXPECT_GE(encoded, text.size() + 1);
        EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 4).find('{'), std::string::npos) << "encrypted";

        // Read back as a reader does: the stored bytes in a buffer of twice their size.
        Bytes stored(buffer.begin(), buffer.begin() + encoded);
        // Widening needs twice the folded length. For the first text 32 stored bytes decrypt to
        // 32, lose their padding down to 13 and widen to 26, the length that went in.
        stored.resize(2 * encoded, 0xEE);
        uint32_t decoded = 0;
        ASSERT_EQ(chain.Decode(stored.data(), encoded, &decoded, 2 * encoded), 1);
        EXPECT_EQ(decoded, length);
        std::u16string back;
        // Stops one unit early to leave out the terminator, and joins each unit from its low and
        // high byte.
        for (size_t i = 0; i + 1 < decoded / 2; ++i) back.push_back(static_cast<char16_t>(stored[2 * i] | stored[2 * i + 1] << 8));
        std::u16string expected = text;
        for (char16_t& unit : expected) {
            // Folding loses what does not fit in a byte: 0x00E9 comes back as it was, while 0x4E2D
            // comes back as a star.
            if (unit > 0xFF) unit = u'*';
        }
        EXPECT_EQ(back, expected);
        // The last unit is the terminator, which came through the chain as the one zero that the
        // padding step keeps.
        EXPECT_EQ(stored[decoded - 2], 0);
        EXPECT_EQ(stored[decoded - 1], 0);
    }
    chain.DeleteTransforms();
}

} // namespace
