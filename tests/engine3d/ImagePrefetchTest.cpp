// Images decoded ahead on workers: each is the image the plain loader gives, is handed out once,
// and a texture asked for by its file's name is made from it.
#include "FakeGles2.h"

#include "engine3d/device/HelperDevice.h"
#include "engine3d/video/COGLES2Driver.h"
#include "engine3d/video/ImagePrefetch.h"
#include "support/EngineGlFixture.h"
#include "graphics/KeptPictures.h"
#include "support/EngineTestDoubles.h"
#include "support/WaitUntil.h"

#include <irrlicht.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace Zazi::Engine3D;

namespace {

namespace fs = std::filesystem;

class ImagePrefetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        mFolder = fs::temp_directory_path() / ("vududa-prefetch-" + std::to_string(::getpid()));
        fs::create_directories(mFolder);
    }
    void TearDown() override {
        ImagePrefetch::Clear();
        std::error_code ignored;
        fs::remove_all(mFolder, ignored);
    }
    // A PNG file of the size whose pixels differ from each other and from those of other sizes.
    std::string WritePng(const char* name, irr::u32 width, irr::u32 height, bool alpha) {
        irr::video::IVideoDriver* helper = HelperDevice::GetDriver();
        irr::video::IImage* image = helper->createImage(alpha ? irr::video::ECF_A8R8G8B8 : irr::video::ECF_R8G8B8,
                                                        irr::core::dimension2du(width, height));
        auto* bytes = static_cast<uint8_t*>(image->lock());
        for (irr::u32 i = 0; i < image->getImageDataSizeInBytes(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + width);
        image->unlock();
        const std::string path = (mFolder / name).string();
        EXPECT_TRUE(helper->writeImageToFile(image, path.c_str()));
        image->drop();
        return path;
    }
    static std::vector<uint8_t> Bytes(irr::video::IImage* image) {
        const auto* data = static_cast<const uint8_t*>(image->lock());
        std::vector<uint8_t> bytes(data, data + image->getImageDataSizeInBytes());
        image->unlock();
        return bytes;
    }
    static irr::video::IImage* PlainLoad(const std::string& path) {
        return HelperDevice::GetDriver()->createImageFromFile(path.c_str());
    }

    fs::path mFolder;
};

TEST_F(ImagePrefetchTest, EachFileDecodesAsThePlainLoaderDoesAndIsHandedOutOnce) {
    const std::string wide = WritePng("wide.png", 64, 16, true);
    const std::string tall = WritePng("tall.png", 8, 40, false);
    const std::string square = WritePng("square.png", 32, 32, true);
    const std::string missing = (mFolder / "missing.png").string();
    // More files than workers, so that one worker decodes several.
    ImagePrefetch::Start({wide, tall, missing, square}, 2);
    for (const std::string& path : {square, wide, tall}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(ImagePrefetch::IsPending(path.c_str()));
        irr::video::IImage* taken = ImagePrefetch::Take(path.c_str());
        irr::video::IImage* plain = PlainLoad(path);
        ASSERT_NE(taken, nullptr);
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(taken->getDimension(), plain->getDimension());
        EXPECT_EQ(taken->getColorFormat(), plain->getColorFormat());
        EXPECT_EQ(Bytes(taken), Bytes(plain));
        taken->drop();
        plain->drop();
        EXPECT_FALSE(ImagePrefetch::IsPending(path.c_str()));
        EXPECT_EQ(ImagePrefetch::Take(path.c_str()), nullptr) << "handed out twice";
    }
    EXPECT_EQ(ImagePrefetch::Take(missing.c_str()), nullptr);
    EXPECT_EQ(ImagePrefetch::Take((mFolder / "never-asked.png").string().c_str()), nullptr);
}

// A file reads as decoded once its worker is done with it, so that taking it then does not wait,
// and no longer once taken; a file never asked for never does.
TEST_F(ImagePrefetchTest, AFileIsDecodedFromItsWorkersEndUntilItIsTaken) {
    const std::string path = WritePng("ready.png", 48, 48, true);
    const std::string other = (mFolder / "never-asked.png").string();
    EXPECT_FALSE(ImagePrefetch::IsDecoded(path.c_str())) << "before it is asked for";
    ImagePrefetch::Start({path}, 1);
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return ImagePrefetch::IsDecoded(path.c_str()); }));
    EXPECT_FALSE(ImagePrefetch::IsDecoded(other.c_str()));
    irr::video::IImage* image = ImagePrefetch::Take(path.c_str());
    ASSERT_NE(image, nullptr);
    image->drop();
    EXPECT_FALSE(ImagePrefetch::IsDecoded(path.c_str())) << "taken";

    // A pipe keeps its worker waiting to open it until something writes to it: asked for and not
    // taken, it is not decoded meanwhile.
    const std::string pipe = (mFolder / "pipe.png").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ImagePrefetch::Start({pipe}, 1);
    EXPECT_TRUE(ImagePrefetch::IsPending(pipe.c_str()));
    EXPECT_FALSE(ImagePrefetch::IsDecoded(pipe.c_str())) << "still being read";
    std::FILE* writer = std::fopen(pipe.c_str(), "wb");
    ASSERT_NE(writer, nullptr);
    std::fclose(writer);
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return ImagePrefetch::IsDecoded(pipe.c_str()); }));
    EXPECT_EQ(ImagePrefetch::Take(pipe.c_str()), nullptr) << "an empty file decodes to nothing";
}

TEST_F(ImagePrefetchTest, ClearDropsWhatWasNotTakenAndAFileCanBeAskedForAgain) {
    const std::string path = WritePng("again.png", 16, 16, true);
    ImagePrefetch::Start({path}, 1);
    ImagePrefetch::Clear();
    EXPECT_FALSE(ImagePrefetch::IsPending(path.c_str()));
    EXPECT_EQ(ImagePrefetch::Take(path.c_str()), nullptr);
    ImagePrefetch::Start({path, path}, 3);
    irr::video::IImage* image = ImagePrefetch::Take(path.c_str());
    ASSERT_NE(image, nullptr);
    image->drop();
    EXPECT_EQ(ImagePrefetch::Take(path.c_str()), nullptr) << "a file listed twice is decoded once";
}

// A texture asked for by a prefetched file's name is made from the decoded image: it holds the
// file's pixels whether it keeps that image or converts it (a texture without alpha).
TEST_F(ImagePrefetchTest, ATextureOfAPrefetchedFileHoldsTheFilesPixels) {
    FakeGles2 gl;
    gl.mExtensions = "GL_EXT_texture_format_BGRA8888";
    FakeGlScope scope(gl);
    auto* driver = new COGLES2Driver(TestSupport::WindowOf(64, 64), HelperDevice::GetFileSystem());
    const std::string kept = WritePng("kept.png", 32, 16, true);
    const std::string converted = WritePng("converted.png", 16, 32, true);
    ImagePrefetch::Start({kept, converted}, 2);
    struct Case {
        const std::string& mPath;
        bool mNoAlpha;
    };
    for (const Case& c : {Case{kept, false}, Case{converted, true}}) {
        SCOPED_TRACE(c.mPath);
        driver->setTextureCreationFlag(irr::video::ETCF_NO_ALPHA_CHANNEL, c.mNoAlpha);
        irr::video::ITexture* texture = driver->getTexture(c.mPath.c_str());
        ASSERT_NE(texture, nullptr);
        EXPECT_FALSE(ImagePrefetch::IsPending(c.mPath.c_str())) << "the texture did not take the decoded image";
        irr::video::IImage* plain = PlainLoad(c.mPath);
        irr::video::IImage* expected = HelperDevice::GetDriver()->createImage(
            c.mNoAlpha ? irr::video::ECF_R8G8B8 : irr::video::ECF_A8R8G8B8, plain->getDimension());
        plain->copyTo(expected);
        const auto* locked = static_cast<const uint8_t*>(texture->lock(irr::video::ETLM_READ_ONLY, 0));
        ASSERT_NE(locked, nullptr);
        EXPECT_EQ(texture->getColorFormat(), expected->getColorFormat());
        EXPECT_EQ(std::vector<uint8_t>(locked, locked + expected->getImageDataSizeInBytes()), Bytes(expected));
        texture->unlock();
        expected->drop();
        plain->drop();
    }
    // Asked for again, the texture comes from the cache, with nothing left to take.
    EXPECT_EQ(driver->getTexture(kept.c_str()), driver->findTexture(kept.c_str()));
    driver->drop();
}

// A texture's load reads a kept picture without copying it, but a texture that keeps its image
// (and so hands out its pixels to write) holds a copy: what is written into one launch's texture
// never reaches the next launch's.
TEST_F(ImagePrefetchTest, ATextureThatKeepsAKeptPictureWritesIntoItsOwnCopy) {
    struct KeepingOn {
        KeepingOn() { Zazi::Graphics::SetKeepsDecodedPictures(true); }
        ~KeepingOn() { Zazi::Graphics::SetKeepsDecodedPictures(false); }
    } keeping;
    FakeGles2 gl;
    gl.mExtensions = "GL_EXT_texture_format_BGRA8888";
    FakeGlScope scope(gl);
    const std::string path = WritePng("written.png", 16, 8, true);
    irr::video::IImage* plain = PlainLoad(path);
    const std::vector<uint8_t> original = Bytes(plain);
    plain->drop();
    for (int launch = 0; launch < 3; ++launch) {
        SCOPED_TRACE(launch);
        auto* driver = new COGLES2Driver(TestSupport::WindowOf(64, 64), HelperDevice::GetFileSystem());
        driver->setKeepTextureImages(true);
        irr::video::ITexture* texture = driver->getTexture(path.c_str());
        ASSERT_NE(texture, nullptr);
        auto* pixels = static_cast<uint8_t*>(texture->lock(irr::video::ETLM_READ_WRITE, 0));
        ASSERT_NE(pixels, nullptr);
        EXPECT_FALSE(Zazi::Graphics::IsKeptPixels(pixels));
        EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + original.size()), original);
        std::fill(pixels, pixels + original.size(), uint8_t{0x5A});
        texture->unlock();
        driver->drop();
    }
}

} // namespace
