#pragma once
// Image files decoded ahead on worker threads, from before the director and its texture cache
// exist (while the window and its drawing context are made): the texture cache's addImage of the
// same full path takes the decoded image instead of reading and decoding the file on the thread
// that owns GL, which still uploads it. The decode is the image's own, so the texture is the one
// a plain load gives.
#include "runtime/kelvstl/string.h"

#include <vector>

namespace palo2d {

class Image;

class ImageDecodeAhead {
public:
    // Starts decoding the files (full paths, as the file utilities resolve them), in that order,
    // on up to `threads` workers. Files asked for already are skipped. Main thread.
    static void start(const std::vector<kelvstl::string>& fullPaths, int threads);
    // The decoded image of the file, retained for the caller (who releases it), after waiting
    // for its decode (one no worker has begun is decoded here); null when the file was not
    // asked for, was taken already or did not decode.
    static Image* take(const kelvstl::string& fullPath);
    // How many files were asked for and not taken yet.
    static int countPending();
    // Waits for the workers and releases every image not taken (the program's end, tests).
    static void clear();
};

} // namespace palo2d
