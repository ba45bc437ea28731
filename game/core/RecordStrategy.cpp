#include "game/core/RecordStrategy.h"

#include "data/io/FileStream.h"
#include "data/io/FileUtil.h"
#include "game/core/ActionLogWriter.h"
#include "game/core/PlaybackStrategy.h"
#include "runtime/TextConvert.h"
#include "runtime/Trace.h"

namespace Zazi::RivoriCore {

namespace {

using PathBuffer = char16_t[IO::kFilePathCapacity];

bool ToPath16(const char* text, PathBuffer& out) {
    const int32_t units = StdC::Utf8ToUtf16(out, IO::kFilePathCapacity, text);
    return units > 0 && units < IO::kFilePathCapacity;
}

} // namespace

RecordBlobStrategy::RecordBlobStrategy(const char* path) : mPath(path != nullptr ? path : "") {}

bool RecordBlobStrategy::Save(ActionLogWriter* writer) {
    if (writer == nullptr) return false;
    PathBuffer target;
    PathBuffer folder;
    PathBuffer temporary;
    if (mPath.empty() || mPath.back() == '/' || !ToPath16(mPath.c_str(), target)) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriCore", 0, "RecordBlobStrategy: no usable file path");
        return false;
    }
    // The new file goes into the target's own folder so that the rename stays inside one file
    // system and replaces the old log in one step.
    const size_t slash = mPath.rfind('/');
    const kelvstl::string folderText = slash == kelvstl::string::npos ? kelvstl::string() : mPath.substr(0, slash + 1);
    if (folderText.empty()) {
        folder[0] = u'\0';
    } else if (!ToPath16(folderText.c_str(), folder)) {
        return false;
    }
    if (!IO::File::MakeTempFile(temporary, folder, u"ActionLog_", nullptr, IO::kFilePathCapacity)) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriCore", 0, "RecordBlobStrategy: cannot create a file beside the log");
        return false;
    }

    // The writer keeps its log: a save that fails loses nothing, and a later save still writes
    // a whole log starting with its seed.
    const int32_t size = writer->GetSize();
    IO::FileStream file(temporary);
    bool ok = file.Open(IO::AccessWrite, IO::OpenExisting, IO::ShareRead, 0);
    ok = ok && (size == 0 || file.Write(writer->GetData(), static_cast<uint32_t>(size)));
    ok = ok && file.Flush();
    ok = file.Close() && ok;
    ok = ok && IO::File::Move(temporary, target, true);
    if (!ok) {
        IO::File::Remove(temporary);
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriCore", 0, "RecordBlobStrategy: the action log could not be written");
    }
    return ok;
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
