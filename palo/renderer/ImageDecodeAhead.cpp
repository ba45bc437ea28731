#include "palo/renderer/ImageDecodeAhead.h"

#include "palo/renderer/PLImage.h"
#include "palo/runtime/FileUtils.h"
#include "runtime/DecodeAhead.h"

#include <string>

namespace palo2d {

namespace {

// Each image is made on the thread that starts the decodes and filled by the one that decodes it.
Image* MakeImage() { return new Image; }

bool Decode(const std::string& file, std::nullptr_t, Image*& image) { return image->initWithImageFileThreadSafe(file.c_str()); }

using Decodes = Zazi::Thread::DecodeAhead<Image, std::nullptr_t>;

Decodes& Shared() {
    static Decodes decodes(Decodes::Calls{&Decode, [](Image* image) { image->release(); }, &MakeImage, nullptr});
    return decodes;
}

} // namespace

void ImageDecodeAhead::start(const std::vector<kelvstl::string>& fullPaths, int threads) {
    // The workers read through the file utilities: they are made here, on the main thread.
    if (!FileUtils::getInstance()) return;
    std::vector<std::string> files;
    files.reserve(fullPaths.size());
    for (const kelvstl::string& file : fullPaths) files.emplace_back(file.c_str(), file.size());
    Shared().Start(files, threads, nullptr);
}

Image* ImageDecodeAhead::take(const kelvstl::string& fullPath) { return Shared().Take(std::string(fullPath.c_str(), fullPath.size())); }

int ImageDecodeAhead::countPending() { return Shared().CountPending(); }

void ImageDecodeAhead::clear() { Shared().Clear(); }

} // namespace palo2d
