// The 3D engine's images, decoded by the stock loaders, are held to the image bounds first: a
// file that claims more than it holds, or a picture larger than any image may be, is refused
// before a loader asks for the memory it claims; files within the bounds load as before.
#include "engine3d/device/HelperDevice.h"
#include "engine3d/video/BoundedImageLoad.h"
#include "support/AllocationCounter.h"
#include "support/CraftedImages.h"
#include "graphics/KeptPictures.h"

#include <irrlicht.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using TestSupport::AllocationCounter;
using TestSupport::ImageBytes;

ImageBytes BmpClaimingSize(int32_t width, int32_t height) {
    ImageBytes out = {'B', 'M'};
    TestSupport::PutLe32(out, 54 + 16);  // file size
    TestSupport::PutLe32(out, 0);
    TestSupport::PutLe32(out, 54);  // pixels' offset
    TestSupport::PutLe32(out, 40);  // header size
    TestSupport::PutLe32(out, static_cast<uint32_t>(width));
    TestSupport::PutLe32(out, static_cast<uint32_t>(height));
    out.insert(out.end(), {1, 0, 24, 0});  // planes, bits
    out.resize(54 + 16, 0);
    return out;
}

irr::video::IImage* LoadBounded(const ImageBytes& file, const char* name, int64_t* peak) {
    const bool measured = AllocationCounter::BytesAvailable();
    if (measured) AllocationCounter::ResetPeak();
    irr::video::IImage* image = Zazi::Engine3D::LoadBoundedImage(Zazi::Engine3D::HelperDevice::GetDriver(),
                                                                 reinterpret_cast<const char*>(file.data()), file.size(), name);
    *peak = measured ? AllocationCounter::PeakSinceReset() : -1;
    return image;
}

TEST(BoundedImageLoadTest, CraftedFilesAreRefusedBeforeTheStockLoadersAllocateForThem) {
    constexpr int64_t kSmall = 1 << 20;
    const struct {
        const char* what;
        ImageBytes file;
        const char* name;
    } rows[] = {
        {"PNG of 2.4 KB whose text chunk claims 2 GiB", TestSupport::PngWithClaimedChunk("tEXt", 0x7FFFFFFFu, 2300), "text.png"},
        {"PNG claiming 8192 x 8192 pixels", TestSupport::PngClaimingSize(8192, 8192), "big.png"},
        {"JPEG claiming 8000 x 8000 pixels", TestSupport::JpegClaimingSize(8000, 8000), "big.jpg"},
        {"TGA claiming 65535 x 65535 with 10 bytes", TestSupport::TgaFile(2, 32, 65535, 65535, false, ImageBytes(10, 1)), "big.tga"},
        {"BMP claiming 100000 x 100000", BmpClaimingSize(100000, 100000), "big.bmp"},
        {"BMP claiming 5000 x -5000 (top first)", BmpClaimingSize(5000, -5000), "big.bmp"},
    };
    for (const auto& row : rows) {
        int64_t peak = 0;
        irr::video::IImage* image = LoadBounded(row.file, row.name, &peak);
        EXPECT_EQ(image, nullptr) << row.what;
        if (image) image->drop();
        if (peak >= 0) EXPECT_LT(peak, kSmall) << row.what << ": " << peak << " bytes held at once";
    }
}

TEST(BoundedImageLoadTest, FilesWithinTheBoundsLoadAsTheStockLoaderReadsThem) {
    const struct {
        const char* what;
        ImageBytes file;
        const char* name;
        irr::u32 width;
        irr::u32 height;
    } rows[] = {
        {"PNG", TestSupport::PngFile(16, 8, std::vector<uint8_t>(16 * 8 * 4, 0x40)), "small.png", 16, 8},
        {"PNG with 300 KB of real text", TestSupport::PngWithClaimedChunk("tEXt", 300000, 300000), "text.png", 16, 16},
        {"JPEG", TestSupport::JpegFile(8, 8, 3, std::vector<uint8_t>(8 * 8 * 3, 100)), "small.jpg", 8, 8},
        {"TGA", TestSupport::TgaFile(2, 32, 4, 2, false, ImageBytes(4 * 2 * 4, 0x7F)), "small.tga", 4, 2},
    };
    for (const auto& row : rows) {
        int64_t peak = 0;
        irr::video::IImage* image = LoadBounded(row.file, row.name, &peak);
        ASSERT_NE(image, nullptr) << row.what;
        EXPECT_EQ(image->getDimension(), irr::core::dimension2du(row.width, row.height)) << row.what;
        image->drop();
    }
}

struct LoadedPicture {
    bool mLoaded = false;
    irr::video::ECOLOR_FORMAT mFormat = irr::video::ECF_UNKNOWN;
    irr::core::dimension2du mSize;
    std::vector<uint8_t> mPixels;
    bool operator==(const LoadedPicture&) const = default;
};

// What the bounded load makes of the file; the image's pixels are then overwritten, as a user of
// the image may do.
LoadedPicture LoadAndScribble(const ImageBytes& file) {
    int64_t peak = 0;
    irr::video::IImage* image = LoadBounded(file, "kept.png", &peak);
    LoadedPicture picture;
    if (!image) return picture;
    picture.mLoaded = true;
    picture.mFormat = image->getColorFormat();
    picture.mSize = image->getDimension();
    auto* pixels = static_cast<uint8_t*>(image->lock());
    picture.mPixels.assign(pixels, pixels + image->getImageDataSizeInBytes());
    std::fill(pixels, pixels + image->getImageDataSizeInBytes(), uint8_t{0x5A});
    image->unlock();
    image->drop();
    return picture;
}

// Kept pictures stand only for the very bytes they were decoded from: each load answers what the
// stock loader makes of its own file with nothing kept.
TEST(BoundedImageLoadTest, KeptPicturesAnswerOnlyTheirOwnBytes) {
    const ImageBytes first = TestSupport::PngFile(2, 1, {100, 20, 30, 255, 1, 2, 3, 4});
    // Of the same length, one byte of colour apart.
    const ImageBytes twin = TestSupport::PngFile(2, 1, {101, 20, 30, 255, 1, 2, 3, 4});
    ASSERT_EQ(first.size(), twin.size());
    ImageBytes truncated = first;
    truncated.resize(truncated.size() - 20);
    const ImageBytes jpeg = TestSupport::JpegFile(8, 8, 3, std::vector<uint8_t>(8 * 8 * 3, 100));
    const std::vector<const ImageBytes*> files = {&first, &first, &twin, &jpeg, &truncated, &jpeg, &first};
    std::vector<LoadedPicture> unkept;
    for (const ImageBytes* file : files) unkept.push_back(LoadAndScribble(*file));
    ASSERT_NE(unkept[0], unkept[2]) << "the twin is a picture of its own";
    ASSERT_FALSE(unkept[4].mLoaded);
    struct KeepingOn {
        KeepingOn() { Zazi::Graphics::SetKeepsDecodedPictures(true); }
        ~KeepingOn() { Zazi::Graphics::SetKeepsDecodedPictures(false); }
    } keeping;
    for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(LoadAndScribble(*files[i]), unkept[i]) << "file " << i;
}

// What is kept counts against the bound on kept pixels, once per picture: an uncounted picture
// would let the kept pictures grow without end.
TEST(BoundedImageLoadTest, EachKeptPictureCountsItsPixelsOnce) {
    struct KeepingOn {
        KeepingOn() { Zazi::Graphics::SetKeepsDecodedPictures(true); }
        ~KeepingOn() { Zazi::Graphics::SetKeepsDecodedPictures(false); }
    } keeping;
    const unsigned char file[] = {'c', 'o', 'u', 'n', 't', 'e', 'd'};
    auto picture = [] {
        Zazi::Graphics::KeptPicture kept;
        kept.mPixels.assign(4096, 0x33);
        kept.mWidth = 32;
        kept.mHeight = 32;
        return kept;
    };
    const size_t before = Zazi::Graphics::KeptPixelBytes();
    Zazi::Graphics::KeepPicture("counting test", file, sizeof file, picture());
    ASSERT_NE(Zazi::Graphics::FindKeptPicture("counting test", file, sizeof file), nullptr);
    EXPECT_EQ(Zazi::Graphics::KeptPixelBytes(), before + 4096);
    Zazi::Graphics::KeepPicture("counting test", file, sizeof file, picture());
    EXPECT_EQ(Zazi::Graphics::KeptPixelBytes(), before + 4096) << "a picture kept already is not counted again";
}

// A texture's load is lent the kept picture instead of a copy of it (each launch of a window test
// copied every picture again into fresh memory); any other load still gets pixels of its own.
TEST(BoundedImageLoadTest, AKeptPictureIsLentOnlyWhenAskedFor) {
    const ImageBytes file = TestSupport::PngFile(2, 1, {7, 70, 170, 255, 9, 90, 190, 255});
    struct KeepingOn {
        KeepingOn() { Zazi::Graphics::SetKeepsDecodedPictures(true); }
        ~KeepingOn() { Zazi::Graphics::SetKeepsDecodedPictures(false); }
    } keeping;
    auto load = [&](bool lend) {
        return Zazi::Engine3D::LoadBoundedImage(Zazi::Engine3D::HelperDevice::GetDriver(),
                                                reinterpret_cast<const char*>(file.data()), file.size(), "lent.png", lend);
    };
    irr::video::IImage* decoded = load(true);
    ASSERT_NE(decoded, nullptr);
    EXPECT_FALSE(Zazi::Graphics::IsKeptPixels(decoded->lock())) << "the first decoding owns its pixels";
    decoded->unlock();
    irr::video::IImage* lent = load(true);
    irr::video::IImage* again = load(true);
    irr::video::IImage* copied = load(false);
    ASSERT_NE(lent, nullptr);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(Zazi::Graphics::IsKeptPixels(lent->lock()));
    EXPECT_EQ(lent->lock(), again->lock()) << "both read the one kept picture";
    EXPECT_FALSE(Zazi::Graphics::IsKeptPixels(copied->lock()));
    const auto* pixels = static_cast<const uint8_t*>(lent->lock());
    const auto* own = static_cast<const uint8_t*>(copied->lock());
    const size_t bytes = lent->getImageDataSizeInBytes();
    ASSERT_EQ(copied->getImageDataSizeInBytes(), bytes);
    EXPECT_TRUE(std::equal(pixels, pixels + bytes, own));
    for (irr::video::IImage* image : {decoded, lent, again, copied}) {
        image->unlock();
        image->drop();
    }
    irr::video::IImage* after = load(true);
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(std::equal(pixels, pixels + bytes, static_cast<const uint8_t*>(after->lock())))
        << "dropping a lent image leaves the kept picture";
    after->unlock();
    after->drop();
}

} // namespace

