#include "engine3d/video/ImagePrefetch.h"

#include "engine3d/device/HelperDevice.h"
#include "engine3d/video/BoundedImageLoad.h"
#include "graphics/ImageFileBounds.h"
#include "runtime/DecodeAhead.h"

#include <IImage.h>
#include <IVideoDriver.h>

#include <cstdio>

#include <sys/resource.h>
#include <unistd.h>

namespace Zazi::Engine3D {

namespace {

constexpr int kWorkerNice = 10;

// The whole file, or empty when it cannot be read or is larger than any image file can be.
std::vector<char> ReadWholeFile(const std::string& file) {
    std::vector<char> bytes;
    std::FILE* stream = std::fopen(file.c_str(), "rb");
    if (!stream) return bytes;
    if (std::fseek(stream, 0, SEEK_END) == 0) {
        const long size = std::ftell(stream);
        if (size > 0 && size <= long(Graphics::kMaxImageFileBytes) && std::fseek(stream, 0, SEEK_SET) == 0) {
            bytes.resize(static_cast<size_t>(size));
            if (std::fread(bytes.data(), 1, bytes.size(), stream) != bytes.size()) bytes.clear();
        }
    }
    std::fclose(stream);
    return bytes;
}

bool Decode(const std::string& file, irr::video::IVideoDriver* decoder, irr::video::IImage*& image) {
    const std::vector<char> bytes = ReadWholeFile(file);
    if (bytes.empty() || !decoder) return false;
    // Taken only by a texture's load (DriverBase::getTexture), which copies lent pixels it keeps.
    image = LoadBoundedImage(decoder, bytes.data(), bytes.size(), irr::io::path(file.c_str()), true);
    return image != nullptr;
}

// The main thread goes on drawing its frames meanwhile and needs the images only later: on a busy
// machine the workers give way to it.
void GiveWay() { ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kWorkerNice); }

using Decodes = Thread::DecodeAhead<irr::video::IImage, irr::video::IVideoDriver*>;

Decodes& Shared() {
    static Decodes decodes(Decodes::Calls{&Decode, [](irr::video::IImage* image) { image->drop(); }, nullptr, &GiveWay});
    return decodes;
}

} // namespace

void ImagePrefetch::Start(const std::vector<std::string>& files, int threads) {
    // The stock null driver is made here, on the main thread; its loaders are only read afterwards.
    irr::video::IVideoDriver* decoder = HelperDevice::GetDriver();
    if (!decoder || files.empty()) return;
    Shared().Start(files, threads, decoder);
}

irr::video::IImage* ImagePrefetch::Take(const irr::io::path& file) { return Shared().Take(file.c_str()); }

bool ImagePrefetch::IsPending(const irr::io::path& file) { return Shared().IsPending(file.c_str()); }

bool ImagePrefetch::IsDecoded(const irr::io::path& file) { return Shared().IsDecoded(file.c_str()); }

int ImagePrefetch::CountPending() { return Shared().CountPending(); }

void ImagePrefetch::Clear() { Shared().Clear(); }

} // namespace Zazi::Engine3D
