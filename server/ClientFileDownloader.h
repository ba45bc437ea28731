#pragma once
// The downloader of the client's data files and asset packs, and its record of what was
// downloaded, as the application's start-up and shutdown reach it.
#include "runtime/Singleton.h"

namespace Zazi::RivoriApp {

// Stand-in until the downloads subsystem lands: it downloads nothing, so it has nothing to delete.
class ClientFileDownloader : public Zazi::GameFoundation::Singleton<ClientFileDownloader> {
public:
    void Init() {}
    void Shutdown() {}
    // The files named in the record, then the record file, go from the documents folder; run
    // when the client version changed.
    void DeleteDownloadedFiles() {}
};

} // namespace Zazi::RivoriApp
