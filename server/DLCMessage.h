#pragma once
// The payload with which the asset downloader reports a failed download phase to the screens
// (message 258). A connection failure goes out without one.
#include "runtime/MessageRC.h"

#include <cstdint>

namespace Zazi::RivoriApp {

enum DLCMessageKind : int32_t {
    kNotEnoughStorage = 2,
    kIndexNotForDevice = 3,
    kIndexLoadFailed = 4,
    kChecksumMismatch = 5,
    kServerError = 6,
};

class DLCMessage : public Messaging::MessageRC {
public:
    explicit DLCMessage(DLCMessageKind kind) : mKind(kind) {}
    DLCMessageKind GetKind() const { return mKind; }

private:
    DLCMessageKind mKind;
};

} // namespace Zazi::RivoriApp
