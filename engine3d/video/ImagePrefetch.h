#pragma once
// Images read and decoded ahead, on worker threads, while the main thread still makes the window
// and the drawing context. A texture asked for by a prefetched file's name takes the decoded
// image instead of decoding the file again; one still being decoded is waited for. The decode is
// the stock library's own loader, so the image is the one a plain load would give.
#include <path.h>

#include <string>
#include <vector>

namespace irr::video {
class IImage;
}

namespace Zazi::Engine3D {

class ImagePrefetch {
public:
    // Starts decoding the files, in that order, on up to `threads` workers. The names are the
    // ones the textures will be asked for by. Files already prefetched are skipped. Main thread.
    static void Start(const std::vector<std::string>& files, int threads);
    // The decoded image of the file, which the caller then owns (drops), after waiting for its
    // decode; null when the file was not prefetched, was taken already or did not decode.
    static irr::video::IImage* Take(const irr::io::path& file);
    // Whether the file was asked for and not taken yet.
    static bool IsPending(const irr::io::path& file);
    // Whether the file was asked for, is not taken yet and its decode has ended: a Take now
    // does not wait.
    static bool IsDecoded(const irr::io::path& file);
    // How many files were asked for and not taken yet.
    static int CountPending();
    // Waits for the workers and drops every image not taken (the engine's end, tests).
    static void Clear();
};

} // namespace Zazi::Engine3D
