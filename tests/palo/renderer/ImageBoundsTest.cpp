// Crafted image files, one or more per reader, that claim far more than they hold: each is refused
// (or read within what it holds) with the memory it takes held to a small multiple of the image
// it can make, measured as the most bytes held at once while it is read.
#include "TextureFixtures.h"
#include "support/AllocationCounter.h"
#include "support/CraftedImages.h"

#include <cstdint>
#include <string>

namespace PaloRendererTests {
namespace {

using palo2d::Image;
using TestSupport::AllocationCounter;
using TestSupport::ImageBytes;
using TestSupport::JpegClaimingSize;
using TestSupport::PngClaimingSize;
using TestSupport::PngWithClaimedChunk;

class ImageBoundsTest : public TextureRecordingTest {
protected:
    // Reads the file, answering whether it decoded; the most bytes held meanwhile go to *peak
    // (-1 where this build cannot measure them).
    static bool Read(const ImageBytes& file, int64_t* peak) {
        const bool measured = AllocationCounter::BytesAvailable();
        if (measured) AllocationCounter::ResetPeak();
        auto* image = new Image;
        const bool decoded = image->initWithImageData(file.data(), static_cast<ssize_t>(file.size()));
        image->release();
        *peak = measured ? AllocationCounter::PeakSinceReset() : -1;
        return decoded;
    }
};

TEST_F(ImageBoundsTest, CraftedFilesAreRefusedOrReadWithinWhatTheyHold) {
    constexpr int64_t kSmall = 1 << 20;  // a megabyte: the readers' own state, no picture
    const ImageBytes pvrtcBlocks(64, 0x55);
    const ImageBytes etcBlocks(8, 0x11);
    struct Row {
        const char* what;
        ImageBytes file;
        bool gpuFormats;  // the GPU takes the compressed formats as they are
        bool decodes;
        int64_t peakBound;
    };
    const Row rows[] = {
        {"PNG of 2.4 KB whose text chunk claims 2 GiB", PngWithClaimedChunk("tEXt", 0x7FFFFFFFu, 2300), false, false, kSmall},
        {"PNG whose ancillary chunk claims more than the file holds", PngWithClaimedChunk("zzXt", 4000, 100), false, false, kSmall},
        {"PNG with 300 KB of real text: read, the text skipped", PngWithClaimedChunk("tEXt", 300000, 300000), false, true, kSmall},
        {"PNG claiming 8192 x 8192 pixels", PngClaimingSize(8192, 8192), false, false, kSmall},
        {"PNG claiming 5000 x 5000 pixels", PngClaimingSize(5000, 5000), false, false, kSmall},
        {"JPEG claiming 8000 x 8000 pixels", JpegClaimingSize(8000, 8000), false, false, kSmall},
        {"JPEG claiming 4097 x 4096 pixels", JpegClaimingSize(4097, 4096), false, false, kSmall},
        {"TGA claiming 4096 x 4096 of 32 bits with 10 bytes", TestSupport::TgaFile(2, 32, 4096, 4096, false, ImageBytes(10, 1)), false, false, kSmall},
        {"run-length TGA claiming 4096 x 4096 with 10 bytes", TestSupport::TgaFile(10, 32, 4096, 4096, false, ImageBytes(10, 0xFF)), false, false, kSmall},
        {"TGA claiming 8192 x 8192", TestSupport::TgaFile(2, 8, 8192, 8192, false, ImageBytes(100, 1)), false, false, kSmall},
        {"DDS claiming 4096 x 4096 with 64 bytes", TestSupport::DdsFile("DXT1", 4096, 4096, 1, ImageBytes(64, 0)), false, false, kSmall},
        {"DDS of 4 x 4 with a 4 MB tail, kept compressed", TestSupport::DdsFile("DXT1", 4, 4, 1, ImageBytes(4 << 20, 0)), true, true, kSmall},
        {"PVR 2 of PVRTC claiming 4096 x 4096 with 64 bytes, decoded", TestSupport::PvrV2File(0x19, 4096, 4096, pvrtcBlocks), false, false, kSmall},
        {"PVR 2 of 8 x 8 PVRTC with a 4 MB tail, kept compressed",
         [] {
             ImageBytes payload(4 << 20, 0x55);
             return TestSupport::PvrV2File(0x19, 8, 8, payload);
         }(),
         true, true, kSmall},
        {"PVR 3 of PVRTC claiming 4096 x 4096 with 64 bytes, decoded",
         TestSupport::PvrV3File(3, 4096, 4096, 1, pvrtcBlocks), false, false, kSmall},
        {"PVR 3 of ETC claiming 4096 x 4096 with 8 bytes, decoded", TestSupport::PvrV3File(6, 4096, 4096, 1, etcBlocks), false, false, kSmall},
        {"PVR 3 claiming 8192 x 8192", TestSupport::PvrV3File(3, 8192, 8192, 1, pvrtcBlocks), true, false, kSmall},
        {"PKM claiming 4096 x 4096 with 8 bytes", TestSupport::PkmFile(4096, 4096, etcBlocks), false, false, kSmall},
        {"KTX claiming 4096 x 4096 with one small level", TestSupport::KtxFile(0x8C92, 4096, 4096, {ImageBytes(8, 0)}, 1), false, false, kSmall},
        {"KTX of 4 x 4 with a 4 MB tail, kept compressed",
         TestSupport::KtxFile(0x8C92, 4, 4, {ImageBytes(8, 0), ImageBytes(4 << 20, 0)}, 1), true, true, kSmall},
    };
    for (const Row& row : rows) {
        Probe(row.gpuFormats ? kAllCompressed : "");
        int64_t peak = 0;
        EXPECT_EQ(Read(row.file, &peak), row.decodes) << row.what;
        if (peak >= 0) EXPECT_LT(peak, row.peakBound) << row.what << ": " << peak << " bytes held at once";
    }
}

TEST_F(ImageBoundsTest, PicturesUpToTheLimitStillDecode) {
    // The whole of the pixel limit in one picture, and the longest side.
    const int side = 4096;
    const ImageBytes wide = TestSupport::TgaFile(3, 8, Image::kMaxSide, 2, false, ImageBytes(size_t(Image::kMaxSide) * 2, 9));
    const ImageBytes full = TestSupport::TgaFile(3, 8, side, side, false, ImageBytes(size_t(side) * side, 9));
    for (const ImageBytes* file : {&wide, &full}) {
        int64_t peak = 0;
        EXPECT_TRUE(Read(*file, &peak));
        if (peak >= 0) EXPECT_LT(peak, int64_t(file->size()) * 2 + (1 << 20)) << "the picture and little more";
    }
}

} // namespace
} // namespace PaloRendererTests
