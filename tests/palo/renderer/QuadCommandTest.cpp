// Quad commands index their quads through one shared table that only grows, and larger ones
// through a table of their own.
#include "PaloRendererFixtures.h"
#include "RenderCommandFixtures.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/QuadCommand.h"

#include <vector>

using PaloRendererTests::MakeQuad;
using PaloRendererTests::PaloRecordingTest;

namespace {

using palo2d::BlendFunc;
using palo2d::Mat4;
using palo2d::QuadCommand;
using palo2d::V3F_C4B_T2F_Quad;

class QuadCommandTest : public PaloRecordingTest {
protected:
    // Initialises the command with that many quads of the test's array.
    void Init(QuadCommand& command, int quadCount) {
        if (mQuads.size() < static_cast<size_t>(quadCount)) mQuads.resize(static_cast<size_t>(quadCount), MakeQuad(0, 0, 1, 1));
        command.init(0.0f, nullptr, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, mQuads.data(), quadCount, Mat4::IDENTITY, 0);
    }

    // Every quad i of the command's indices reads 4i, 4i+1, 4i+2, 4i+3, 4i+2, 4i+1.
    static ::testing::AssertionResult IndexedAsQuads(const QuadCommand& command) {
        const unsigned short* indices = command.getIndices();
        for (int i = 0; i < command.getIndexCount() / 6; ++i) {
            const int base = 4 * i;
            const int expected[6] = {base, base + 1, base + 2, base + 3, base + 2, base + 1};
            for (int k = 0; k < 6; ++k) {
                if (indices[6 * i + k] != static_cast<unsigned short>(expected[k])) {
                    return ::testing::AssertionFailure() << "quad " << i << " index " << k << " is " << indices[6 * i + k];
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    std::vector<V3F_C4B_T2F_Quad> mQuads;
};

TEST_F(QuadCommandTest, TheFirstCommandMakesATableOf2560Indices) {
    // The shared table lives for the whole program: only a run where no quad command came first
    // sees its first size.
    if (QuadCommand::getSharedIndexCapacity() != -1) GTEST_SKIP() << "another quad command indexed first";
    QuadCommand first;
    Init(first, 1);
    EXPECT_EQ(QuadCommand::getSharedIndexCapacity(), 2560) << "2,048 plus a quarter";
    EXPECT_EQ(first.getIndexSize(), 2560);
    QuadCommand second;
    Init(second, 100);
    EXPECT_EQ(QuadCommand::getSharedIndexCapacity(), 2560) << "600 indices fit";
    EXPECT_EQ(second.getIndexSize(), 600);
    EXPECT_EQ(second.getIndices(), first.getIndices()) << "one table for both";
}

TEST_F(QuadCommandTest, TheSharedTableGrowsByAQuarterUpTo65536) {
    QuadCommand small;
    Init(small, 2);
    EXPECT_EQ(small.getVertexCount(), 8);
    EXPECT_EQ(small.getIndexCount(), 12);
    EXPECT_TRUE(IndexedAsQuads(small));

    QuadCommand big;
    Init(big, 10000);
    EXPECT_EQ(QuadCommand::getSharedIndexCapacity(), 65536) << "60,000 plus a quarter is capped";
    EXPECT_EQ(big.getIndexSize(), 65536) << "a command that grew the table needs all of it";
    EXPECT_EQ(big.getIndexCount(), 60000);
    EXPECT_TRUE(IndexedAsQuads(big));

    // The command initialised before the growth still points at the old table until its next
    // init; that table lives as long as the command that replaced it.
    EXPECT_TRUE(IndexedAsQuads(small));
    Init(small, 2);
    EXPECT_EQ(small.getIndices(), big.getIndices());
}

TEST_F(QuadCommandTest, MoreQuadsThanTheSharedTableHoldsGetATableOfTheirOwn) {
    QuadCommand large;
    Init(large, 12000);
    EXPECT_EQ(large.getIndexCount(), 72000);
    EXPECT_EQ(large.getVertexCount(), 48000);
    EXPECT_TRUE(IndexedAsQuads(large));
    EXPECT_LE(QuadCommand::getSharedIndexCapacity(), QuadCommand::kMaxSharedIndices);

    // Beyond what 16-bit indices reach, the first 16,384 quads are drawn.
    QuadCommand huge;
    Init(huge, 20000);
    EXPECT_EQ(huge.getVertexCount(), 65536);
    EXPECT_EQ(huge.getIndexCount(), 98304);
    EXPECT_TRUE(IndexedAsQuads(huge));
}

} // namespace
