/*
 * Runs OpenedUrl::Parse over two tables of links. Accepted ones are compared part by part after
 * decoding; refused ones must also clear whatever the caller's object held before.
 */
#include "platform/OpenedUrl.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Zazi::Brasq::OpenedUrl;

TEST(OpenedUrl, GameLinksAreSplitIntoTheirParts) {
    struct Case {
        const char* mText;
        const char* mDecoded;
        const char* mHost;
        const char* mPath;
        const char* mQuery;
    };
    // The scheme matches in any case and is kept as written. Without "//" there is no host and the
    // rest is the path. A fragment stays in the text but belongs to no part.
    const Case cases[] = {
        {"VududaDezorApp://store/gems?pack=2", "VududaDezorApp://store/gems?pack=2", "store", "/gems", "pack=2"},
        {"vududadezorapp://daily", "vududadezorapp://daily", "daily", "", ""},
        {"VUDUDADEZORAPP:promo", "VUDUDADEZORAPP:promo", "", "promo", ""},
        {"VududaDezorApp://a/b%20c?x=%41#frag", "VududaDezorApp://a/b c?x=A#frag", "a", "/b c", "x=A"},
        {"VududaDezorApp://h?q", "VududaDezorApp://h?q", "h", "", "q"},
    };
    for (const Case& c : cases) {
        OpenedUrl url;
        ASSERT_TRUE(OpenedUrl::Parse(c.mText, &url)) << c.mText;
        EXPECT_EQ(url.mText, c.mDecoded);
        EXPECT_EQ(url.mHost, c.mHost) << c.mText;
        EXPECT_EQ(url.mPath, c.mPath) << c.mText;
        EXPECT_EQ(url.mQuery, c.mQuery) << c.mText;
    }
}

TEST(OpenedUrl, AnythingElseIsRefusedAndLeavesNothing) {
    // The scheme with "://" is 17 characters long, so this link has exactly 2048, the longest
    // accepted; one more is refused.
    const std::string longest = "VududaDezorApp://" + std::string(2048 - 17, 'a');
    const std::string tooLong = longest + "a";
    // Besides foreign schemes, these cover cut or non-hex escapes and control characters, whether
    // written raw or produced by decoding, such as %00 and %7F.
    const char* const refused[] = {
        nullptr, "", "https://example.org/", "vududa://daily", "VududaDezorAppX://a", "VududaDezorApp",
        "VududaDezorApp//a", "VududaDezorApp://a%2", "VududaDezorApp://a%zz", "VududaDezorApp://a%00b",
        "VududaDezorApp://a%0Ab", "VududaDezorApp://a\tb", "VududaDezorApp://a%7F", tooLong.c_str(),
    };
    for (const char* text : refused) {
        OpenedUrl url;
        // Left over on purpose, to show that a refusal empties the object.
        url.mHost = "stale";
        EXPECT_FALSE(OpenedUrl::Parse(text, &url)) << (text ? text : "<null>");
        EXPECT_TRUE(url.mText.empty());
        EXPECT_TRUE(url.mHost.empty());
    }
    OpenedUrl url;
    EXPECT_TRUE(OpenedUrl::Parse(longest.c_str(), &url));
    EXPECT_EQ(url.mText.size(), 2048u);
}

} // namespace
