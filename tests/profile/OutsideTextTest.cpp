// The bound of a text from outside: kept whole up to its characters, else cut at the start of a
// character and ended with an ellipsis, whatever the bytes of the characters are.
#include "profile/player/OutsideText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Zazi::RivoriApp::OutsideText::Bounded;

TEST(OutsideTextTest, ATextIsKeptUpToItsCharactersAndCutAtACharacterPastThem) {
    const std::string e = "\xC3\xA9";            // 2 bytes
    const std::string han = "\xE5\xAD\x97";      // 3 bytes
    const std::string face = "\xF0\x9F\x98\x80"; // 4 bytes
    const std::string ellipsis = "\xE2\x80\xA6";
    const struct {
        std::string text;
        size_t characters;
        std::string bounded;
    } cases[] = {
        {"", 5, ""},
        {"abcde", 5, "abcde"},
        {"abcdef", 5, "abcd" + ellipsis},
        {e + e + e, 3, e + e + e},
        {e + e + e + e, 3, e + e + ellipsis},
        {han + face + han + face, 4, han + face + han + face},
        {han + face + han + face + "x", 4, han + face + han + ellipsis},
        {face + face, 1, ellipsis},
        {"ab", 1, ellipsis},
        {"a", 1, "a"},
        {"abc", 0, ""},
        {std::string(102400, 'x'), 24, std::string(23, 'x') + ellipsis},
        // A continuation byte with no start counts with the character before it; a lone one at
        // the start is kept as it is.
        {"\x80\x80\x80", 2, "\x80\x80\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40) + " / " + std::to_string(c.characters));
        EXPECT_EQ(std::string(Bounded(c.text.c_str(), c.characters, "test").c_str()), c.bounded);
    }
}

} // namespace
