/*
 * Exercises the SDK's string, encoding, digest, date, JSON and file name helpers, and its error
 * type, by direct calls with literal inputs, without starting the SDK or a network. The helpers
 * are static and keep nothing between these calls, so the tests can run in any order. Where many
 * inputs share one rule, the test walks a table and streams the input into the failure message,
 * which tells the rows apart. The time zone test changes process-wide state and puts it back
 * before it ends. The error tests build errors through the factories or the constructor and
 * compare the whole text form, in which a cause is nested.
 */
#include "sdk/core/VantaError.h"
#include "sdk/core/VantaUtility.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

using namespace Zazi::Vanta;

TEST(VantaUtilityTest, StringChecksTellEmptyStringsAndOtherValuesApart) {
    EXPECT_FALSE(VantaUtility::validString(::Json::Value("")));
    // A single space passes, so the check looks at type and length and not at what the text
    // contains.
    EXPECT_TRUE(VantaUtility::validString(::Json::Value(" ")));
    EXPECT_FALSE(VantaUtility::validString(::Json::Value(5)));
    EXPECT_FALSE(VantaUtility::validString(::Json::Value()));
    EXPECT_TRUE(VantaUtility::validStringAllowingEmpty(::Json::Value("")));
    EXPECT_FALSE(VantaUtility::validStringAllowingEmpty(::Json::Value()));
    // The number gives an empty string, although the JSON library's own asString would turn it
    // into "12"; safeString does not convert other types.
    EXPECT_EQ(VantaUtility::safeString(::Json::Value(12)), "");
    EXPECT_EQ(VantaUtility::safeString(::Json::Value("ab")), "ab");
}

TEST(VantaUtilityTest, CharacterClassesCoverEveryScript) {
    // The empty text fails all three checks, so "only digits" is not met by having no characters.
    // "½" has a numeric value in Unicode but is neither a decimal digit nor a letter, so it fails
    // the alphanumeric check too.
    const struct {
        const char* mText;
        bool mDecimal;
        bool mLetters;
        bool mAlphanumeric;
    } rows[] = {
        {"", false, false, false},
        {"0123", true, false, true},
        {"12a", false, false, true},
        {"\xd9\xa3\xd9\xa4", true, false, true},  // Arabic-Indic three, four
        {"Straße", false, true, true},
        {"日本", false, true, true},
        {"a b", false, false, false},
        {"½", false, false, false},
        {"\xff", false, false, false},  // not UTF-8
    };
    for (const auto& row : rows) {
        const ::Json::Value text(row.mText);
        EXPECT_EQ(VantaUtility::isOnlyDecimalCharacters(text), row.mDecimal) << row.mText;
        EXPECT_EQ(VantaUtility::isOnlyLetterCharacters(text), row.mLetters) << row.mText;
        EXPECT_EQ(VantaUtility::isOnlyAlphanumericCharacters(text), row.mAlphanumeric) << row.mText;
    }
}

TEST(VantaUtilityTest, Base64DecodingFollowsTheAlphabetAndTheFirstPadding) {
    // In "TQ==", T is 19 and Q is 16, which gives the bits 010011 010000; the first eight are
    // 0x4d, "M", and the other four are dropped. Line breaks and spaces are skipped, and whatever
    // follows the first padding is ignored, so "TQ==TWFu" still gives "M".
    const struct {
        const char* mText;
        std::string mBytes;
    } rows[] = {
        {"TWFu", "Man"},       {"TWE=", "Ma"},         {"TQ==", "M"},          {"TWFuTQ", "Man"},  // unpadded tail dropped
        {"TW\nF u", "Man"},    {"TQ==TWFu", "M"},      {"", ""},               {"T", ""},
        {"////", "\xff\xff\xff"},
    };
    for (const auto& row : rows) {
        const std::vector<uint8_t> bytes = VantaUtility::base64DataFromString(row.mText);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), row.mBytes) << row.mText;
    }
    EXPECT_TRUE(VantaUtility::base64DataFromString(nullptr).empty());
    for (const std::string bytes : {"", "M", "Ma", "Man", "\xff\x00\x10\x80"}) {
        const std::vector<uint8_t> data(bytes.begin(), bytes.end());
        EXPECT_EQ(VantaUtility::base64DataFromString(VantaUtility::base64StringFromData(data).c_str()), data) << bytes;
    }
    // Two bytes are 16 bits, which fill three characters once two zero bits are added; one "="
    // completes the group of four.
    EXPECT_EQ(VantaUtility::base64StringFromData({'M', 'a'}), "TWE=");
}

TEST(VantaUtilityTest, DigestsAreOfTheUtf8Bytes) {
    // The digest comes back as lower-case hex, and the comparison is on text, so a change to upper
    // case would break it.
    EXPECT_EQ(VantaUtility::SHA256HashString("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(VantaUtility::SHA256HashString(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // "é" as UTF-8 (c3 a9): not the empty input's digest.
    EXPECT_EQ(VantaUtility::SHA256HashString("\xc3\xa9"), "4a99557e4033c3539de2eb65472017cad5f9557f7a0625a09f1c3f6e2ba69c4c");
    EXPECT_EQ(VantaUtility::MD5HashString("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(VantaUtilityTest, TheUtcStampIsTheSameInEveryTimeZone) {
    const auto moment = std::chrono::system_clock::from_time_t(1700000000);  // 2023-11-14 22:13:20 UTC
    const char* zone = std::getenv("TZ");
    // Copied before the loop, because setenv may overwrite or move the text getenv points to.
    // Afterwards the pointer serves only to tell whether TZ was set at all.
    const std::string saved = zone ? zone : "";
    for (const char* tz : {"UTC", "Asia/Tokyo", "America/Los_Angeles"}) {
        setenv("TZ", tz, 1);
        // Makes the C library read TZ again, so the new zone is in force for the call below. A
        // stamp taken from local time would read 20231115_071320 in Tokyo.
        tzset();
        EXPECT_EQ(VantaUtility::getUTCDateStringFormat(moment), "20231114_221320") << tz;
    }
    // A variable that was unset has to be removed again, as an empty TZ is not the same to the C
    // library as none.
    if (zone) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
    tzset();
    EXPECT_EQ(VantaUtility::getUTCDateStringFormat(std::nullopt), "");
}

TEST(VantaUtilityTest, JsonConversionTakesContainersStringsAndNumbersOnly) {
    EXPECT_TRUE(VantaUtility::convertJSONStringToObject(R"({"a":[1,2]})").isObject());
    EXPECT_EQ(VantaUtility::convertJSONStringToObject("42").asInt(), 42);
    EXPECT_TRUE(VantaUtility::convertJSONStringToObject("{").isNull());
    // A bare true is valid JSON but is not among the accepted kinds, so it gives null, just as
    // broken text does.
    EXPECT_TRUE(VantaUtility::convertJSONStringToObject("true").isNull());
    // Text after a complete value makes the whole input fail; the array before it is not returned.
    EXPECT_TRUE(VantaUtility::convertJSONStringToObject("[1] x").isNull());
    EXPECT_EQ(VantaUtility::convertObjectToJSONString(::Json::Value("x")).value_or("?"), "\"x\"");
    // The two directions differ: a bare number can be read, as "42" above, but is not written, and
    // the missing optional tells this from an empty string.
    EXPECT_FALSE(VantaUtility::convertObjectToJSONString(::Json::Value(3)).has_value());
}

TEST(VantaUtilityTest, PlainFileNamesCannotLeaveTheirFolder) {
    for (const char* bad : {"", ".", "..", "a/b", "../x", "a\\b"}) EXPECT_FALSE(VantaUtility::isPlainFileName(bad)) << bad;
    // The name "..x" is accepted because the dots are refused only when they are the whole name;
    // separators, the backslash included, are refused anywhere.
    for (const char* good : {"x.dat", "[COMPONENT]com.zazi.vanta.log", "..x"}) EXPECT_TRUE(VantaUtility::isPlainFileName(good)) << good;
}

TEST(VantaErrorTest, TheTextFormNamesDomainCodeReasonAndCause) {
    auto timedOut = VantaError::errorWithErrorCode(kVantaErrorTimedOut, "took %d s", 30);
    EXPECT_EQ(timedOut->description(), "VantaError(1007): took 30 s Cause: null");
    EXPECT_TRUE(timedOut->hasReason());
    // A null format means no reason at all, so the text form leaves out the colon and goes
    // straight to the cause.
    auto bare = VantaError::errorWithErrorCode(kVantaErrorCancelled, nullptr);
    EXPECT_EQ(bare->description(), "VantaError(1005) Cause: null");
    EXPECT_FALSE(bare->hasReason());
    // The cause's own text form is put in parentheses, including its own "Cause: null", so a chain
    // of errors reads from the outermost inwards.
    auto wrapped = VantaError::errorWithErrorCause(timedOut, kVantaErrorNotReachable, "no route");
    EXPECT_EQ(wrapped->description(), "VantaError(1003): no route Cause:(VantaError(1007): took 30 s Cause: null)");
    auto server = std::make_shared<VantaError>(nullptr, VantaError::kServerDomain, -70002, "busy");
    EXPECT_EQ(server->description(), "VentrixServerError(-70002): busy Cause: null");
    // The percent sign arrives as an argument and must stay as it is. If the finished reason were
    // used as a format again, "% s" would be read as a conversion with no argument behind it.
    auto idError = VantaVentrixIdManagerError::errorWithErrorCode(5002, "%s", "100% sure");
    EXPECT_EQ(idError->description(), "VantaVentrixIdManager(5002): 100% sure Cause: null") << "formatted exactly once";
}

} // namespace
