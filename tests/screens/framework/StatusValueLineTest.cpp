// A status label and the value written beside it at run time, over the packaged sans face: the
// two read as one line in the width their boxes span, a space between them, taken down by whole
// points to no less than four fifths of their sizes, and wrapped once even that is too wide.
#include "screens/framework/StatusValueLine.h"

#include "palo/runtime/FileUtils.h"
#include "palo/widgets/Text.h"
#include "support/SourceTree.h"
#include "tests/palo/widgets/WidgetTestFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using palo2d::Vec2;
using palo2d::ui::Text;
using Zazi::RivoriApp::StatusValueLine;

// The daily challenge strip's pair: the status in the strip, the countdown in a node of its own
// 400 units along it; together they span 270 to 520.
constexpr float kSpanLeft = 270.0f;
constexpr float kSpanRight = 520.0f;
constexpr float kLineY = 30.0f;
constexpr int kStatusSize = 18;
constexpr int kValueSize = 22;

class StatusValueLineTest : public PaloWidgetTests::WidgetTest {
protected:
    StatusValueLineTest() {
        mStrip = palo2d::Node::create();
        mScene->addChild(mStrip);
        mStrip->setPosition(Vec2(10.0f, 50.0f));
        mStatus = MakeLabel(mStrip, kStatusSize, {130.0f, 26.0f}, Vec2(335.0f, kLineY));
        palo2d::Node* timer = palo2d::Node::create();
        mStrip->addChild(timer);
        timer->setPosition(Vec2(400.0f, kLineY));
        mValue = MakeLabel(timer, kValueSize, {120.0f, 28.0f}, Vec2(60.0f, 0.0f));
    }

    static Text* MakeLabel(palo2d::Node* parent, int size, palo2d::Size box, Vec2 at) {
        Text* label = Text::create();
        label->setFontName((TestSupport::SourceDir() + "/assets/Assets/Fonts/DejaVuSans.ttf").c_str());
        label->setFontSize(static_cast<float>(size));
        label->ignoreContentAdaptWithSize(false);
        label->setContentSize(box);
        label->setAnchorPoint(Vec2(0.5f, 0.5f));
        label->setPosition(at);
        parent->addChild(label);
        return label;
    }

    // Where the label's letters lie, in the strip's units (its box holds them: no fit of its own
    // draws them smaller).
    struct Letters {
        float left, right, bottom, top;
    };
    Letters LettersOf(Text* label) const {
        const palo2d::Size size = label->getContentSize();
        const Vec2 a = mStrip->convertToNodeSpace(label->convertToWorldSpace(Vec2(0, 0)));
        const Vec2 b = mStrip->convertToNodeSpace(label->convertToWorldSpace(Vec2(size.width, size.height)));
        const float width = label->getAutoRenderSize().width;
        const float middle = (a.x + b.x) / 2;
        return {middle - width / 2, middle + width / 2, a.y, b.y};
    }

    palo2d::Node* mStrip = nullptr;
    Text* mStatus = nullptr;
    Text* mValue = nullptr;
};

TEST_F(StatusValueLineTest, TheTwoReadAsOneLineInTheirSpanInEveryLength) {
    StatusValueLine line;
    line.Bind(mStatus, mValue);
    ASSERT_TRUE(line.IsBound());
    EXPECT_FLOAT_EQ(line.SpanWidth(), kSpanRight - kSpanLeft);
    const int statusFloor = static_cast<int>(std::ceil(StatusValueLine::kShrinkFloor * kStatusSize));
    const int valueFloor = static_cast<int>(std::ceil(StatusValueLine::kShrinkFloor * kValueSize));
    struct Row {
        const char* what;
        const char* status;
        const char* value;
        // The sizes expected: 0 where the row takes its size down (and keeps the floor).
        int statusSize;
        int valueSize;
        bool wrapped;
    };
    // One line for all rows, in this order: each row is laid out after the one before it, so a
    // short text after a long one is seen to take its full size back.
    const Row rows[] = {
        {"a short pair at full size", "Ends in", "23h 59m", kStatusSize, kValueSize, false},
        {"German: the value gives up a point", "Endet in", "23 Std., 59 Min.", kStatusSize, 0, false},
        {"the value's floor reached: the status gives up points too", "Tour gratuit dans", "23 h 59 min", 0, valueFloor, false},
        {"too long at the floors: wrapped", "Следующее через", "23 ч 59 мин", statusFloor, valueFloor, true},
        {"short again after a long one", "Ends in", "7s", kStatusSize, kValueSize, false},
        {"no status: the value alone, centred", "", "23h 59m", kStatusSize, kValueSize, false},
        {"a status again after none", "Ends in", "23h 59m", kStatusSize, kValueSize, false},
        {"a hidden status: the value alone, centred", nullptr, "23h 59m", kStatusSize, kValueSize, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A row without a status hides the one shown before.
        mStatus->setVisible(row.status != nullptr);
        if (row.status) mStatus->setString(row.status, true);
        mValue->setString(row.value, true);
        line.Fit();
        EXPECT_EQ(line.IsWrapped(), row.wrapped);
        if (row.statusSize) EXPECT_EQ(mStatus->getFontSize(), row.statusSize);
        else EXPECT_LT(mStatus->getFontSize(), kStatusSize);
        if (row.valueSize) EXPECT_EQ(mValue->getFontSize(), row.valueSize);
        else EXPECT_LT(mValue->getFontSize(), kValueSize);
        EXPECT_GE(mStatus->getFontSize(), statusFloor);
        EXPECT_GE(mValue->getFontSize(), valueFloor);
        const Letters value = LettersOf(mValue);
        EXPECT_GE(value.left, kSpanLeft - 1.0f);
        EXPECT_LE(value.right, kSpanRight + 1.0f);
        if (!row.status || !*row.status) {
            EXPECT_NEAR((value.left + value.right) / 2, (kSpanLeft + kSpanRight) / 2, 1.0f);
            continue;
        }
        const Letters status = LettersOf(mStatus);
        if (row.wrapped) {
            // The status's line above the value's, each centred in the span.
            EXPECT_GE(status.bottom, value.top - 0.5f);
            EXPECT_NEAR((status.top + value.bottom) / 2, kLineY, 0.5f) << "the two lines around the line's middle";
            EXPECT_NEAR((status.left + status.right) / 2, (kSpanLeft + kSpanRight) / 2, 1.0f);
            EXPECT_NEAR((value.left + value.right) / 2, (kSpanLeft + kSpanRight) / 2, 1.0f);
            continue;
        }
        // One line: the status, a space, the value, the whole centred in the span, on the line's
        // height.
        EXPECT_GE(status.left, kSpanLeft - 1.0f);
        EXPECT_GE(value.left - status.right, 0.25f * static_cast<float>(mStatus->getFontSize())) << "a space between the two";
        EXPECT_LE(value.left - status.right, 0.4f * static_cast<float>(mStatus->getFontSize())) << "one space, no more";
        EXPECT_NEAR((status.left + value.right) / 2, (kSpanLeft + kSpanRight) / 2, 1.5f);
        EXPECT_NEAR((status.bottom + status.top) / 2, kLineY, 0.5f);
        EXPECT_NEAR((value.bottom + value.top) / 2, kLineY, 0.5f);
        // No point given up that the line did not need.
        if (mValue->getFontSize() < kValueSize && mStatus->getFontSize() == kStatusSize) {
            mValue->setFontSize(static_cast<float>(mValue->getFontSize() + 1));
            const float wider = LettersOf(mValue).right - LettersOf(mValue).left;
            EXPECT_GT(status.right - status.left + wider + (value.left - status.right), line.SpanWidth()) << "the value fits a point larger";
            mValue->setFontSize(static_cast<float>(mValue->getFontSize() - 1));
        }
    }
}

TEST_F(StatusValueLineTest, AMissingLabelLeavesTheLineUnboundAndFitDoesNothing) {
    StatusValueLine line;
    line.Bind(mStatus, nullptr);
    EXPECT_FALSE(line.IsBound());
    const Vec2 before = mStatus->getPosition();
    mStatus->setString("Ends in", true);
    line.Fit();
    EXPECT_EQ(mStatus->getPosition().x, before.x);
    EXPECT_EQ(mStatus->getPosition().y, before.y);
    EXPECT_EQ(mStatus->getContentSize().width, 130.0f);
}

} // namespace
