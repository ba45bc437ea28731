/*
 * Exercises the font server against three DejaVu files on the system, from filing faces to
 * choosing and sharing fonts. The key-hash and scoring tests need no font file. The others use a
 * fixture that starts the library, registers the three faces and tears down in reverse. Their
 * expected counts and fallbacks rest on that starting state, with DejaVu Sans registered first.
 * Each font obtained from GetFont is released by the test before the server goes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <string>

#include "text/fonts/FontServer.h"
#include "text/service/FreeTypeLibrary.h"

using namespace Zazi::Text;

namespace {

const std::u16string kDir = u"/usr/share/fonts/truetype/dejavu/";

// Every test gets a fresh server, so removing faces, setting options or shutting down in one test
// does not reach the next. A failed assertion in SetUp skips the test body, but TearDown still
// runs.
class FontServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(InitLibrary());
        mServer = std::make_unique<FontServer>();
        mServer->Init();
        // Registration order is the table order the fallbacks follow.
        for (const char16_t* file : {u"DejaVuSans.ttf", u"DejaVuSerif.ttf", u"DejaVuSansMono.ttf"})
            ASSERT_EQ(mServer->AddFace((kDir + file).c_str(), 0, nullptr), 1);
    }
    void TearDown() override {
        // The server must be destroyed while the library is still up.
        mServer.reset();
        ShutdownLibrary();
    }

    // Families fill the slots from 0 in list order, which is also the order of preference when a
    // font is chosen.
    static TextStyle Style(std::initializer_list<const char16_t*> families, float size = 16) {
        TextStyle s;
        int i = 0;
        for (const char16_t* f : families)
            s.SetFamily(i++, f);
        s.mSize = size;
        return s;
    }
    static std::u16string FamilyOf(Font* f) {
        FontDescription d;
        f->GetFontDescription(d);
        return d.mFamily;
    }

    std::unique_ptr<FontServer> mServer;
};

}  // namespace

// FNV-1 multiplies by the prime 0x01000193 before the xor: for 'a', 0x811C9DC5 becomes 0x050C5D1F,
// and xor 0x61 gives 0x050C5D7E. FNV-1a, which does the xor first, would give 0xE40C292C.
TEST(FontServerKeys, FamilyKeyHashIsFnv1) {
    EXPECT_EQ(HashFamilyKey(u""), 0x811C9DC5u);
    EXPECT_EQ(HashFamilyKey(u"a"), 0x050C5D7Eu);
    EXPECT_EQ(HashFamilyKey(u"arial"), 0x1D6DBEEAu);
}

TEST(FontServerScores, MatchScores) {
    // Neither Init nor a registered face is needed, since the description and the style are passed
    // in directly.
    FontServer server;
    FontDescription face;
    face.SetFamily(u"Sans");
    face.mSize = 16;
    // The lower-case name against the face's "Sans" makes even the exact case depend on case
    // folding.
    const TextStyle base = [] {
        TextStyle s;
        s.SetFamily(0, u"sans");
        s.SetFamily(1, u"Other");
        s.mSize = 16;
        return s;
    }();
    struct Case {
        const char* name;
        void (*changeFace)(FontDescription&);
        void (*changeStyle)(TextStyle&);
        int32_t score;
    };
    // A perfect match scores 1000 and each mismatch takes its cost off: 2 for matching the second
    // family, 10 for a scalable face, 10 for half a unit of size. Upright for italic drops the
    // score to 0. Pitch costs something only when no family matches, hence 750 in one row and 1000
    // in the other. Each runaway term is capped on its own, so three of them give 1000 - 3000000 =
    // -2999000, well inside int32_t.
    const Case cases[] = {
        {"exact", [](FontDescription&) {}, [](TextStyle&) {}, 1000},
        {"scalable", [](FontDescription& d) { d.mSize = 0; }, [](TextStyle&) {}, 990},
        {"second family", [](FontDescription& d) { d.SetFamily(u"OTHER"); }, [](TextStyle&) {}, 998},
        {"size off by 0.5", [](FontDescription& d) { d.mSize = 16.5f; }, [](TextStyle&) {}, 990},
        {"italic for oblique", [](FontDescription& d) { d.mStyle = 2; }, [](TextStyle& s) { s.mStyle = 1; }, 980},
        {"upright for italic", [](FontDescription&) {}, [](TextStyle& s) { s.mStyle = 2; }, 0},
        {"bold for regular", [](FontDescription& d) { d.mWeight = 700; }, [](TextStyle&) {}, 925},
        {"wider", [](FontDescription& d) { d.mStretch = 1.5f; }, [](TextStyle&) {}, 970},
        {"no family, other pitch", [](FontDescription& d) { d.SetFamily(u"x"); d.mPitch = 1; },
         [](TextStyle&) {}, 750},
        {"family, other pitch", [](FontDescription& d) { d.mPitch = 1; }, [](TextStyle&) {}, 1000},
        {"variant and smooth", [](FontDescription& d) { d.mVariant = 1; d.mSmooth = 1; },
         [](TextStyle&) {}, 945},
        // Terms no real face comes near stop at a million instead of overflowing the score.
        {"size far off", [](FontDescription& d) { d.mSize = 1e30f; }, [](TextStyle&) {}, 1000 - 1000000},
        {"size not a number", [](FontDescription& d) { d.mSize = std::nanf(""); }, [](TextStyle&) {},
         1000 - 1000000},
        {"weight far off", [](FontDescription& d) { d.mWeight = -1e30f; }, [](TextStyle&) {}, 1000 - 1000000},
        {"stretch far off", [](FontDescription& d) { d.mStretch = 1e10f; }, [](TextStyle&) {}, 1000 - 1000000},
        {"all far off", [](FontDescription& d) { d.mSize = d.mWeight = d.mStretch = 1e30f; },
         [](TextStyle&) {}, 1000 - 3000000},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case changes its own copies, so a row's score shows only that row's change.
        FontDescription d = face;
        TextStyle s = base;
        k.changeFace(d);
        k.changeStyle(s);
        EXPECT_EQ(server.GetMatchScore(d, s), k.score);
    }
}

TEST_F(FontServerTest, SameFaceTwiceIsFiledOnce) {
    FontDescription d;
    // Nothing new is filed, so the result is 0, yet the description is still filled in for the
    // caller.
    EXPECT_EQ(mServer->AddFace((kDir + u"DejaVuSans.ttf").c_str(), 2, &d), 0);
    EXPECT_EQ(std::u16string(d.mFamily), u"DejaVu Sans");
    EXPECT_EQ(mServer->EnumerateFonts(nullptr, 0), 3);
    FontDescription all[2];
    // The result is the number of faces filed, not the number written: with room for two it is
    // still 3.
    EXPECT_EQ(mServer->EnumerateFonts(all, 2), 3);
    EXPECT_EQ(std::u16string(all[1].mFamily), u"DejaVu Serif");
}

TEST_F(FontServerTest, FilesThatAreNotOutlineFontsAddNothing) {
    EXPECT_EQ(mServer->AddFace(u"/no/such/file.ttf", 0, nullptr), 0);
    EXPECT_EQ(mServer->AddFace((kDir + u"DejaVuSans.ttf").c_str(), 3, nullptr), 0);
    EXPECT_EQ(mServer->EnumerateFonts(nullptr, 0), 3);
}

TEST_F(FontServerTest, Selection) {
    struct Case {
        const char* name;
        TextStyle style;
        char16_t c;
        std::u16string family;
    };
    // Rows with 0xFFFF, a Unicode noncharacter, are decided by family name. When no named family
    // will do, or there is no style, the first registered face is the answer.
    const Case cases[] = {
        {"family case", Style({u"DEJAVU SERIF"}), 0xFFFF, u"DejaVu Serif"},
        {"second named family", Style({u"nosuch", u"DejaVu Sans Mono", u"DejaVu Serif"}), 0xFFFF,
         u"DejaVu Sans Mono"},
        {"arial falls back to the first family", Style({u"arial"}), u'a', u"DejaVu Sans"},
        {"named family lacking the character", Style({u"DejaVu Serif"}), 0x4E00, u"DejaVu Sans"},
        {"no style", TextStyle(), 0xFFFF, u"DejaVu Sans"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Font* fonts[4] = {};
        Font* f = mServer->GetFont(&k.style, fonts, 4, k.c, -1, true);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(fonts[0], f);
        EXPECT_EQ(fonts[1], nullptr);  // one family at a time gives one font
        EXPECT_EQ(FamilyOf(f), k.family);
        f->Release();
    }
}

TEST_F(FontServerTest, StrictFamiliesGiveNothingForUnknownNames) {
    // With option 9 at 2, "arial" no longer falls back to DejaVu Sans as it does in the Selection
    // test.
    mServer->SetOption(9, 2);
    const TextStyle s = Style({u"arial"});
    Font* fonts[2] = {};
    EXPECT_EQ(mServer->GetFont(&s, fonts, 2, u'a', -1, true), nullptr);
    EXPECT_EQ(fonts[0], nullptr);
}

TEST_F(FontServerTest, CapacityZeroStillReturnsTheFont) {
    const TextStyle s = Style({u"DejaVu Sans"});
    // The server is handed the address of guard[1] with capacity 0, so a stray write would replace
    // the 0x1 marker. The marker is only compared, never dereferenced.
    Font* guard[2] = {nullptr, reinterpret_cast<Font*>(0x1)};
    Font* f = mServer->GetFont(&s, guard + 1, 0, u'a', -1, true);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(guard[1], reinterpret_cast<Font*>(0x1));
    f->Release();
}

TEST_F(FontServerTest, ManagedFontsAreSharedAndFreedWhenUnused) {
    const TextStyle s = Style({u"DejaVu Sans"}, 20);
    // Each GetFont call gives the caller a reference of its own, even when both return the same
    // font, so two calls need two releases.
    Font* a = mServer->GetFont(&s, nullptr, 0, u'a', -1, true);
    Font* b = mServer->GetFont(&s, nullptr, 0, u'a', -1, true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetSize(), 20.0f);
    EXPECT_EQ(mServer->FreeUnusedFonts(), 0);  // still held by the caller
    a->Release();
    b->Release();
    // The releases alone did not destroy the font: the server kept it until this call, which
    // reports one freed.
    EXPECT_EQ(mServer->FreeUnusedFonts(), 1);
    // The server must be able to supply the same style again after freeing it. The pointer is not
    // compared with the old one, because an allocator may reuse the address.
    Font* c = mServer->GetFont(&s, nullptr, 0, u'a', -1, true);
    ASSERT_NE(c, nullptr);
    c->Release();
}

TEST_F(FontServerTest, RemoveFaceIgnoresAsciiCase) {
    EXPECT_EQ(mServer->RemoveFace(u"dejavu SANS"), 1);
    EXPECT_EQ(mServer->EnumerateFonts(nullptr, 0), 2);
    EXPECT_EQ(mServer->RemoveFace(u"dejavu sans"), 0);
    const TextStyle s = Style({u"arial"});
    Font* f = mServer->GetFont(&s, nullptr, 0, u'a', -1, true);
    ASSERT_NE(f, nullptr);
    // With DejaVu Sans gone, the fallback moves on to the next face in registration order.
    EXPECT_EQ(FamilyOf(f), u"DejaVu Serif");
    f->Release();
}

TEST_F(FontServerTest, ShutdownEmptiesTheServer) {
    // TearDown destroys the server afterwards, so destruction must also work on one already shut
    // down.
    mServer->Shutdown();
    EXPECT_FALSE(mServer->IsInitialized());
    EXPECT_EQ(mServer->EnumerateFonts(nullptr, 0), 0);
    EXPECT_EQ(mServer->GetFont(nullptr, nullptr, 0, u'a', -1, true), nullptr);
}
