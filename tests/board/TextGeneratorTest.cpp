/*
 * Checks the text generator by its handles, batches, measured sizes and glyph positions, and then
 * the UI::Text object built over it, without reading pixels. Each test starts a generator of its
 * own, so handles and batches count from 0 and can be compared with plain numbers. A mesh takes a
 * record and a place in its layer's batch, and both can run out. A UI::Text holds a mesh while
 * shown and borrows one to measure while hidden. Tests that show a UI::Text create the game time
 * system first and destroy it only after the text has let go of its mesh.
 */
#include "board/Text.h"
#include "board/TextGenerator.h"

#include "support/TestTextFonts.h"
#include "board/Layout.h"
#include "runtime/GameTimeSystem.h"
#include "text/layout/LineLayout.h"
#include "text/layout/TextStyle.h"

#include <gtest/gtest.h>

#include <string>

using namespace Zazi::RivoriApp;

namespace {

constexpr uint32_t kStyle = TestSupport::kTestTextStyle;

class TextGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override { mGenerator = TestSupport::StartTextGenerator(); }
    void TearDown() override { TestSupport::StopTextGenerator(); }
    // Natural width of a text: no box, no fitting, no scale. The mesh is released before
    // returning, so measuring neither uses up records nor shifts the handles a test gets later.
    float Width(const char16_t* text) {
        const int32_t h = mGenerator->CreateTextMesh(3, text, 0, 0, kStyle, 0);
        float w = 0, height = 0;
        mGenerator->GetTextMeshSize(h, &w, &height);
        // Releasing writes -1 into the handle it is given, so it needs a variable that may change.
        int32_t copy = h;
        mGenerator->ReleaseTextMesh(copy);
        return w;
    }
    TextGenerator* mGenerator = nullptr;
};

TEST_F(TextGeneratorTest, The513thTextGetsNoMesh) {
    for (int32_t i = 0; i < TextGenerator::kMeshCount; ++i)
        ASSERT_EQ(mGenerator->CreateTextMesh(7, u"a", 0, 0, kStyle, 0), i);
    EXPECT_EQ(mGenerator->CreateTextMesh(7, u"b", 0, 0, kStyle, 0), -1);
    // The refused text must not have overwritten the last record, which still reads "a".
    EXPECT_EQ(std::u16string(mGenerator->GetTextMeshText(511).c_str()), u"a");
}

TEST_F(TextGeneratorTest, BatchesAreSharedClaimedAndFreed) {
    int32_t a = mGenerator->CreateTextMesh(10, u"a", 0, 0, kStyle, 0);
    int32_t b = mGenerator->CreateTextMesh(10, u"b", 0, 0, kStyle, 0);
    int32_t c = mGenerator->CreateTextMesh(11, u"c", 0, 0, kStyle, 0);
    EXPECT_EQ(mGenerator->GetMeshBatch(a), 0);
    EXPECT_EQ(mGenerator->GetMeshBatch(b), 0) << "same layer, same batch";
    EXPECT_EQ(mGenerator->GetMeshBatch(c), 1) << "a new layer claims the lowest free batch";
    mGenerator->ReleaseTextMesh(a);
    EXPECT_EQ(a, -1);
    EXPECT_TRUE(mGenerator->IsBatchInUse(0));
    mGenerator->ReleaseTextMesh(b);
    EXPECT_FALSE(mGenerator->IsBatchInUse(0)) << "its last text gone, the batch is free";
    // Batch 1 is still held by layer 11, so the new layer 12 gets the freed batch 0, and the
    // batch's layer number must change from 10 to 12.
    const int32_t d = mGenerator->CreateTextMesh(12, u"d", 0, 0, kStyle, 0);
    EXPECT_EQ(mGenerator->GetMeshBatch(d), 0);
    EXPECT_EQ(mGenerator->GetBatchLayer(0), 12);
}

TEST_F(TextGeneratorTest, NoFreeBatchAnswersMinusOneAndKeepsTheMeshFree) {
    // One text per layer makes mesh, batch and layer numbers run together: layer 31 gets mesh 31
    // and batch 31.
    for (int32_t layer = 0; layer < TextGenerator::kBatchCount; ++layer)
        ASSERT_EQ(mGenerator->CreateTextMesh(layer, u"x", 0, 0, kStyle, 0), layer);
    // Mesh 32 is free here, but layer 100 has no batch and none is left, so creation fails as a
    // whole.
    EXPECT_EQ(mGenerator->CreateTextMesh(100, u"y", 0, 0, kStyle, 0), -1);
    EXPECT_EQ(mGenerator->GetMeshBatch(32), -1) << "the mesh it would have taken is not held";
    // Layer 5 already owns a batch, so this text needs only a mesh.
    EXPECT_EQ(mGenerator->CreateTextMesh(5, u"z", 0, 0, kStyle, 0), 32) << "and the next text gets it";
}

TEST_F(TextGeneratorTest, BadHandlesAreIgnored) {
    // The cases are below the range, far past it, the first number past the last mesh, and a valid
    // number whose record holds no text.
    for (int32_t bad : {-1, 600, 512, 3}) {
        int32_t handle = bad;
        mGenerator->SetTextMeshText(bad, u"abc");
        mGenerator->SetTextMeshVisible(bad, true);
        mGenerator->MoveTextMesh(bad, 10, 10);
        mGenerator->SetTextMeshBox(bad, 100, 0);
        EXPECT_FALSE(mGenerator->FitTextMesh(bad, 10, -1, true));
        // Starting from 5 shows that the call writes the zeros itself and does not just leave the
        // outputs alone.
        float w = 5, h = 5;
        mGenerator->GetTextMeshSize(bad, &w, &h);
        EXPECT_EQ(w, 0.0f) << bad;
        EXPECT_EQ(h, 0.0f) << bad;
        EXPECT_EQ(mGenerator->GetTextMeshFontSize(bad), 0.0f);
        // Even a handle that names nothing comes back as -1, so a caller can release without
        // checking.
        mGenerator->ReleaseTextMesh(handle);
        EXPECT_EQ(handle, -1) << bad;
    }
}

TEST_F(TextGeneratorTest, FittingByWidth) {
    const float fourAndEllipsis = Width(u"ABCD...");
    const float five = Width(u"ABCDE...");
    ASSERT_LT(fourAndEllipsis, five);
    const int32_t h = mGenerator->CreateTextMesh(3, u"ABCDEFGH", 0, 0, kStyle, 0);
    // Advances are whole pixels, so half a pixel of room lets "ABCD..." in but not "ABCDE...": if
    // they measure 70 and 80, the limit is 70.5. The width of the dots counts towards the limit.
    EXPECT_TRUE(mGenerator->FitTextMesh(h, fourAndEllipsis + 0.5f, -1, true));
    EXPECT_EQ(std::u16string(mGenerator->GetTextMeshText(h).c_str()), u"ABCD...");

    const float whole = Width(u"Short");
    const int32_t narrow = mGenerator->CreateTextMesh(3, u"Short", 0, 0, kStyle, 0);
    EXPECT_FALSE(mGenerator->FitTextMesh(narrow, whole + 1.0f, -1, true));
    EXPECT_EQ(std::u16string(mGenerator->GetTextMeshText(narrow).c_str()), u"Short");
    // The text must be narrower than the limit, not equal to it; a caller who wants the whole text
    // kept has to pass a little more than its width.
    EXPECT_TRUE(mGenerator->FitTextMesh(narrow, whole, -1, true)) << "exactly as wide is cut";

    // One pixel is too narrow even for the dots. All letters go but the dots stay, so the result
    // can be wider than the limit.
    const int32_t tiny = mGenerator->CreateTextMesh(3, u"Hello", 0, 0, kStyle, 0);
    EXPECT_TRUE(mGenerator->FitTextMesh(tiny, 1.0f, -1, true));
    EXPECT_EQ(std::u16string(mGenerator->GetTextMeshText(tiny).c_str()), u"...");
}

TEST_F(TextGeneratorTest, HeightFittingWithZeroKeepsOneLine) {
    const int32_t h = mGenerator->CreateTextMesh(3, u"one two three four five six seven", 0, 0, kStyle, 0);
    // The box is just wide enough for "three four" on one line, which makes the seven words wrap
    // over several lines.
    mGenerator->SetTextMeshBox(h, Width(u"three four") + 2.0f, 1000.0f);
    float w = 0, before = 0;
    mGenerator->GetTextMeshSize(h, &w, &before);
    // The width limit of 1000 is far wider than the box and cuts nothing; the height of 0 does the
    // cutting. No line fits into 0, yet one is kept.
    EXPECT_TRUE(mGenerator->FitTextMesh(h, 1000.0f, 0.0f, false));
    float after = 0;
    mGenerator->GetTextMeshSize(h, &w, &after);
    EXPECT_LT(after, before / 2.0f);
    const std::u16string text = mGenerator->GetTextMeshText(h).c_str();
    EXPECT_EQ(text.substr(text.size() - 3), u"...");
    // Upper bound of 21 characters: the single line left cannot reach as far as the fourth word.
    EXPECT_LT(text.size(), std::u16string(u"one two three four...").size());
}

// Codes 0 to 8 read as row * 3 + column. Columns 0, 1 and 2 put the left edge, the centre or the
// right edge on x. Row 0 puts the top on y, row 1 the lower edge of the first line, row 2 its
// middle. So 7 is row 2, column 1: centred both ways.
TEST_F(TextGeneratorTest, AlignmentAnchorsTheBoxAndTheFirstLine) {
    // Laid out at (x, y) and measured: pen of the first glyph, right end of the last one.
    struct Placed {
        float left, right, penY, lineHeight;
    };
    auto place = [&](int32_t alignment, float x, float y) {
        int32_t h = mGenerator->CreateTextMesh(3, u"Hello", x, y, kStyle, alignment);
        float w = 0, height = 0;
        mGenerator->GetTextMeshSize(h, &w, &height);
        const Zazi::Text::LineLayout& layout = *mGenerator->GetTextMeshLayout(h);
        const auto& first = layout.mGlyphLayout[0];
        const auto& last = layout.mGlyphLayout[layout.GetGlyphCount() - 1];
        // The right end is the last glyph's pen plus its advance, not the edge of its ink. "Hello"
        // is a single line, so the layout's height is also the line height.
        Placed p{first.mPenX, last.mPenX + last.mAdvance, first.mPenY, layout.GetHeight()};
        mGenerator->ReleaseTextMesh(h);
        return p;
    };
    const Placed topLeft = place(0, 100, 200);
    EXPECT_FLOAT_EQ(topLeft.left, 100.0f) << "alignment 0 puts the box's top left on the point";
    const Placed centred = place(7, 160, 240);
    EXPECT_NEAR((centred.left + centred.right) / 2.0f, 160.0f, 0.5f) << "the box's centre on x";
    // The same y with a row 0 code, so the difference in pen height comes from the row alone.
    const Placed reference = place(0, 160, 240);
    EXPECT_FLOAT_EQ(centred.penY, reference.penY - reference.lineHeight / 2.0f) << "the first line's middle on y";
    const Placed under = place(3, 100, 200);
    EXPECT_FLOAT_EQ(under.penY, topLeft.penY - topLeft.lineHeight) << "row 1 puts the point under the first line";
    EXPECT_FLOAT_EQ(under.left, 100.0f);
    const Placed right = place(2, 300, 200);
    EXPECT_NEAR(right.right, 300.0f, 0.5f) << "a right-aligned text ends on x";
    const Placed outside = place(12, 100, 200);
    EXPECT_FLOAT_EQ(outside.left, topLeft.left) << "codes past 8 anchor like 0";
    EXPECT_FLOAT_EQ(outside.penY, topLeft.penY);
}

TEST_F(TextGeneratorTest, TinyMovesAreIgnoredAndNeverAddUp) {
    const int32_t h = mGenerator->CreateTextMesh(3, u"A", 50, 50, kStyle, 0);
    float w = 0, height = 0;
    mGenerator->GetTextMeshSize(h, &w, &height);
    const float startX = mGenerator->GetTextMeshLayout(h)->mGlyphLayout[0].mPenX;
    // The targets run from 50.02 to 50.10 in steps of 0.02. Each is too close to the stored 50 to
    // move the text.
    for (int i = 1; i <= 5; ++i) mGenerator->MoveTextMesh(h, 50.0f + 0.1f * float(i) / 5.0f, 50.0f);
    EXPECT_EQ(mGenerator->GetTextMeshLayout(h)->mGlyphLayout[0].mPenX, startX);
    // Exactly 10 further than the start: had the ignored moves crept into the stored point, the
    // text would move only 9.9 and end up short.
    mGenerator->MoveTextMesh(h, 60.0f, 50.0f);
    EXPECT_FLOAT_EQ(mGenerator->GetTextMeshLayout(h)->mGlyphLayout[0].mPenX, startX + 10.0f);
    mGenerator->GetTextMeshSize(h, &w, &height);
    EXPECT_FLOAT_EQ(mGenerator->GetTextMeshLayout(h)->mGlyphLayout[0].mPenX, startX + 10.0f)
        << "a new layout starts from the stored point";
}

TEST_F(TextGeneratorTest, AScaledMeshIsLaidOutSmallerUntilItsRecordIsTakenAgain) {
    // The word has nine letters, so a rounding difference of up to a pixel in each advance stays
    // within the tolerance of 9 below.
    const float whole = Width(u"Siguiente");
    int32_t h = mGenerator->CreateTextMesh(3, u"Siguiente", 0, 0, kStyle, 1);
    mGenerator->SetTextMeshScale(h, 0.5f);
    float w = 0, height = 0;
    mGenerator->GetTextMeshSize(h, &w, &height);
    // Advances are whole pixels, each rounded on its own.
    EXPECT_NEAR(w, whole / 2.0f, 9.0f);
    EXPECT_LT(w, whole * 0.6f);
    EXPECT_EQ(mGenerator->GetTextMeshFontSize(h), TestSupport::kTestTextSize / 2.0f);
    // Zero and negative scales are refused and the 0.5 set before stays in force; were one taken
    // as a reset, the width would jump back to the whole.
    for (float ignored : {0.0f, -1.0f}) {
        mGenerator->SetTextMeshScale(h, ignored);
        mGenerator->GetTextMeshSize(h, &w, &height);
        EXPECT_LT(w, whole * 0.6f) << "a scale of " << ignored << " is taken";
    }
    mGenerator->ReleaseTextMesh(h);
    // The new text takes the record just released, and creation must put its scale back to 1, or
    // the width would still be about half.
    h = mGenerator->CreateTextMesh(3, u"Siguiente", 0, 0, kStyle, 1);
    mGenerator->GetTextMeshSize(h, &w, &height);
    EXPECT_EQ(w, whole) << "a new text in the record keeps the scale of the one before";
    EXPECT_EQ(mGenerator->GetTextMeshFontSize(h), TestSupport::kTestTextSize);
}

TEST_F(TextGeneratorTest, HiddenTextsDrawNothing) {
    const int32_t h = mGenerator->CreateTextMesh(20, u"Hidden", 10, 10, kStyle, 0);
    // The batch is claimed when the mesh is created, not when it is shown, so the layer has a
    // batch and still nothing to draw.
    EXPECT_EQ(mGenerator->GetMeshBatch(h), 0);
    EXPECT_FALSE(mGenerator->DrawLayer(20, 1, 0xFFFFFFFFu));
    EXPECT_FALSE(mGenerator->DrawLayer(21, 1, 0xFFFFFFFFu)) << "no batch for the layer";
}

// The text object over the generator.
class TextObjectTest : public TextGeneratorTest {};

TEST_F(TextObjectTest, AHiddenTextBorrowsAMeshOnlyToMeasure) {
    UI::Text text;
    text.Init(u"Score", kStyle, 0, 30, UI::kAnchorTopLeft, 10, 10, 1);
    EXPECT_EQ(text.GetMeshHandle(), -1);
    // Measuring needs a layout and a layout needs a mesh, so a hidden text takes one for the
    // length of the call and returns it, and its batch with it.
    const float width = text.GetWidth();
    EXPECT_GT(width, 0.0f);
    EXPECT_EQ(text.GetMeshHandle(), -1) << "the borrowed mesh went back";
    EXPECT_FALSE(mGenerator->IsBatchInUse(0));
    EXPECT_EQ(text.GetFontSize(), 20.0f);
}

TEST_F(TextObjectTest, ShowingCreatesHidingFreesAndDestroyingReleases) {
    ASSERT_TRUE(Zazi::GameFoundation::GameTimeSystem::CreateInstance());
    {
        // The inner scope runs the destructor while the time system and the generator still exist,
        // so the check after it sees what destruction alone gave back.
        UI::Text text;
        text.SetVisible(true);
        EXPECT_FALSE(text.IsVisible()) << "before Init nothing shows";
        text.Init(u"Hello", kStyle, 7, 30, UI::kAnchorTopLeft, 100, 100, 1);
        text.SetVisible(true);
        EXPECT_TRUE(text.IsVisible());
        EXPECT_GE(text.GetMeshHandle(), 0);
        text.SetVisible(false);
        EXPECT_EQ(text.GetMeshHandle(), -1);
        // Hiding gave the mesh away, so this makes a new one from the string the text object kept.
        text.SetVisible(true);
        ASSERT_GE(text.GetMeshHandle(), 0);
        EXPECT_EQ(std::u16string(mGenerator->GetTextMeshText(text.GetMeshHandle()).c_str()), u"Hello");
    }
    EXPECT_FALSE(mGenerator->IsBatchInUse(0)) << "a destroyed text gives its mesh back";
    Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
}

TEST_F(TextObjectTest, MeasuringWithNoFreeMeshAnswersZero) {
    // Every record is taken, so the hidden text below cannot borrow one to measure with.
    for (int32_t i = 0; i < TextGenerator::kMeshCount; ++i) mGenerator->CreateTextMesh(7, u"a", 0, 0, kStyle, 0);
    UI::Text text;
    text.Init(u"Wide text", kStyle, 0, 30, UI::kAnchorTopLeft, 0, 0, 1);
    // Values other than 0 show that a failed measurement still writes both outputs.
    float w = 9, h = 9;
    text.GetSize(&w, &h);
    EXPECT_EQ(w, 0.0f);
    EXPECT_EQ(h, 0.0f);
    int32_t freed = 5;
    mGenerator->ReleaseTextMesh(freed);
    EXPECT_GT(text.GetWidth(), 0.0f) << "once a mesh is free the text measures";
}

TEST_F(TextObjectTest, FittingShortensTheTextField) {
    ASSERT_TRUE(Zazi::GameFoundation::GameTimeSystem::CreateInstance());
    UI::Text text;
    text.Init(u"x", kStyle, 0, 30, UI::kAnchorTopLeft, 0, 0, 1);
    text.SetVisible(true);
    text.SetText(u"A rather long caption", 1, 100.0f, false);
    EXPECT_TRUE(text.IsTruncated());
    const std::u16string cut = text.GetText().c_str();
    EXPECT_EQ(cut.substr(cut.size() - 3), u"...");
    // This caption is longer than the one cut above, so its staying whole can only come from the
    // width of 0; the truncated flag is cleared as well.
    text.SetText(u"Another long caption here", 1, 0.0f, false);
    EXPECT_FALSE(text.IsTruncated()) << "a maximum width of 0 switches fitting off";
    // The text outlives this line, so its mesh is released by hand before the time system goes.
    text.Release();
    Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
}

// Shrinking makes the font smaller and keeps every letter, unlike fitting, which cuts the string
// and adds dots.
TEST_F(TextObjectTest, AShrinkWidthSetsAWiderTextSmallerAndWholeInsideIt) {
    ASSERT_TRUE(Zazi::GameFoundation::GameTimeSystem::CreateInstance());
    const float whole = Width(u"Vasthouden");
    struct Case {
        const char* name;
        // As with fitting, the text must end up narrower than this: a width equal to the text's
        // own already shrinks it, and 0 turns shrinking off.
        float shrinkWidth;
        bool shown;
        bool shrunk;
    };
    const Case cases[] = {
        {"wider than the text", whole + 10.0f, true, false},
        {"as wide as the text", whole, true, true},
        {"60 % of the text", whole * 0.6f, true, true},
        {"60 % of a hidden text", whole * 0.6f, false, true},
        {"switched off", 0.0f, true, false},
    };
    for (const Case& c : cases) {
        UI::Text text;
        text.Init(u"Vasthouden", kStyle, 1, 30, UI::kAnchorTopLeft, 100, 100, 1);
        // A text left hidden goes through the borrowed mesh, which must get the same scale as a
        // shown one.
        if (c.shown) text.SetVisible(true);
        text.SetShrinkWidth(c.shrinkWidth);
        EXPECT_EQ(std::u16string(text.GetText().c_str()), u"Vasthouden") << c.name;
        EXPECT_FALSE(text.IsTruncated()) << c.name;
        if (c.shrunk) {
            EXPECT_LT(text.GetWidth(), c.shrinkWidth) << c.name;
            // The lower bound catches shrinking too far: for a limit of 60 the width must land
            // between 48 and 60.
            EXPECT_GT(text.GetWidth(), c.shrinkWidth * 0.8f) << c.name << ": no smaller than it must be";
            EXPECT_LT(text.GetShrinkScale(), 1.0f) << c.name;
            EXPECT_LT(text.GetFontSize(), TestSupport::kTestTextSize) << c.name;
        } else {
            // Exact equality holds because an unscaled text is laid out with the same advances
            // Width() measured.
            EXPECT_EQ(text.GetWidth(), whole) << c.name;
            EXPECT_EQ(text.GetShrinkScale(), 1.0f) << c.name;
        }
        text.Release();
    }
    // A longer text later shrinks again, and a shorter one takes its style's size back.
    UI::Text text;
    text.Init(u"Hold", kStyle, 1, 30, UI::kAnchorTopLeft, 100, 100, 1);
    text.SetVisible(true);
    // "Hold" is narrower than this, so nothing shrinks yet, but the width stays set and applies to
    // the texts that follow.
    text.SetShrinkWidth(whole * 0.6f);
    EXPECT_EQ(text.GetShrinkScale(), 1.0f);
    text.SetText(u"Vasthouden", 1, -1.0f, false);
    EXPECT_LT(text.GetWidth(), whole * 0.6f);
    text.SetText(u"Hold", 1, -1.0f, false);
    // The scale is worked out anew for each text; carried over from the longer word, it would
    // leave this one needlessly small.
    EXPECT_EQ(text.GetShrinkScale(), 1.0f);
    EXPECT_EQ(text.GetWidth(), Width(u"Hold"));
    text.Release();
    Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
}

TEST_F(TextObjectTest, TopLeftFollowsTheAlignment) {
    UI::Text text;
    // Code 4 is row 1, column 1: the point lies in the middle of the box's lower edge. A text 40
    // wide and 24 high would have its top left at (80, 276).
    text.Init(u"Wg", kStyle, 4, 30, UI::kAnchorTopLeft, 100, 300, 1);
    float x = 0, y = 0;
    text.GetTopLeft(&x, &y);
    EXPECT_FLOAT_EQ(x, 100 - text.GetWidth() / 2);
    EXPECT_FLOAT_EQ(y, 300 - text.GetHeight());
    EXPECT_EQ(text.GetType(), 1);
    text.SetColor(1, 2, 3, 4);
    // The colour read back is expected to be full white, even after other components were set.
    EXPECT_EQ(text.GetColor(), 0xFFFFFFFFu);
}

TEST_F(TextObjectTest, APortraitWideBoxIsNoBox) {
    UI::Text text;
    text.Init(u"Boxed", kStyle, 0, 30, UI::kAnchorTopLeft, 0, 0, 1);
    // A box exactly as wide as the portrait layout counts as none, while 120 is in force; the
    // height of -1 is the same in both calls, so the width decides.
    text.SetBox(static_cast<float>(Layout::GetPortraitWidth()), -1);
    EXPECT_FALSE(text.IsBoxInForce());
    text.SetBox(120, -1);
    EXPECT_TRUE(text.IsBoxInForce());
}

} // namespace
