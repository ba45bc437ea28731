/*
 * Gets the bytes of a recorded action log to the reader that playback runs from. The factory picks
 * a source by kind. The blob source reads a whole file into a temporary block and hands it over in
 * one Fill, only after every byte has arrived, so a failed read never touches the reader. The
 * network source leaves the reader as it is and reports success.
 */
#include "game/core/PlaybackStrategy.h"

#include "data/io/FileStream.h"
#include "game/core/ActionLogReader.h"
#include "game/core/ActionLogRecord.h"
#include "runtime/Trace.h"

namespace Zazi::RivoriCore {

PlaybackBlobStrategy::PlaybackBlobStrategy(const char* path) : mPath(path != nullptr ? path : "") {}

void PlaybackBlobStrategy::Start() {}

bool PlaybackBlobStrategy::IsValid() { return true; }

bool PlaybackBlobStrategy::Load(ActionLogReader* reader) {
    if (reader == nullptr) return false;
    IO::FileStream file(mPath.c_str());
    if (!file.Open(IO::AccessRead, IO::DefaultDisposition, IO::ShareRead, 0)) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriCore", 0, "PlaybackBlobStrategy: cannot open the action log");
        return false;
    }
    // The size is checked before anything is allocated: no game writes a longer log.
    const uint32_t size = file.GetSize();
    if (size == IO::StreamErrorValue || size > static_cast<uint32_t>(kActionLogCapacity)) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriCore", 0, "PlaybackBlobStrategy: the action log has a bad size (%u)",
                   size);
        file.Close();
        return false;
    }
    uint8_t* bytes = static_cast<uint8_t*>(AllocCoreBlock(size));
    bool ok = bytes != nullptr;
    uint32_t done = 0;
    // A read may return fewer bytes than asked for, so the loop goes on from done. Zero bytes
    // before size is reached is a failure, not a shorter log.
    while (ok && done < size) {
        const uint32_t got = file.Read(bytes + done, size - done);
        if (got == 0 || got == IO::StreamErrorValue) ok = false;
        else done += got;
    }
    file.Close();
    if (!ok) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriCore", 0, "PlaybackBlobStrategy: cannot read the action log");
    } else {
        ok = reader->Fill(bytes, static_cast<int32_t>(size));
    }
    // Reached on success and failure alike: the block is gone once Load returns, so the reader
    // must not keep pointing into it.
    FreeCoreBlock(bytes);
    return ok;
}

void PlaybackBlobStrategy::Stop() {}

void PlaybackNetworkStrategy::Start() {}

bool PlaybackNetworkStrategy::IsValid() { return true; }

bool PlaybackNetworkStrategy::Load(ActionLogReader*) { return true; }

void PlaybackNetworkStrategy::Stop() {}

PlaybackStrategy* CreatePlaybackStrategy(int32_t kind, const char* path) {
    switch (kind) {
    case kActionLogStrategyBlob:
        return new PlaybackBlobStrategy(path);
    case kActionLogStrategyNetwork:
        return new PlaybackNetworkStrategy();
    default:
        return nullptr;
    }
}

} // namespace Zazi::RivoriCore
