#include "game/core/RecordStrategy.h"

#include "data/io/AtomicFile.h"
#include "game/core/ActionLogWriter.h"
#include "game/core/PlaybackStrategy.h"
#include "runtime/Trace.h"

namespace Zazi::RivoriCore {

RecordBlobStrategy::RecordBlobStrategy(const char* path) : mPath(path != nullptr ? path : "") {}

bool RecordBlobStrategy::Save(ActionLogWriter* writer) {
    if (writer == nullptr) return false;
    if (mPath.empty() || mPath.back() == '/') {
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriCore", 0, "RecordBlobStrategy: no usable file path");
        return false;
    }
    // The writer keeps its log: a save that fails loses nothing, and a later save still writes
    // a whole log starting with its seed.
    const int32_t size = writer->GetSize();
    if (!IO::WritePrivateFileAtomically(mPath.c_str(), writer->GetData(), size > 0 ? static_cast<uint32_t>(size) : 0)) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriCore", 0, "RecordBlobStrategy: the action log could not be written");
        return false;
    }
    return true;
}

bool RecordNetworkStrategy::Save(ActionLogWriter*) { return true; }

RecordStrategy* CreateRecordStrategy(int32_t kind, const char* path) {
    switch (kind) {
    case kActionLogStrategyBlob:
        return new RecordBlobStrategy(path);
    case kActionLogStrategyNetwork:
        return new RecordNetworkStrategy();
    default:
        return nullptr;
    }
}

} // namespace Zazi::RivoriCore
