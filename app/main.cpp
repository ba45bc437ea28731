#include "data/io/AppFolders.h"
#include "runtime/Trace.h"

#include <cstdio>
#include <cstring>

namespace {

void PrintUsage() {
    std::printf("usage: vududa [--assets DIR] [--help]\n"
                "  --assets DIR  read the application package from DIR instead of the assets/ folder\n"
                "                next to the executable\n"
                "  --help        show this text\n");
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintUsage();
            return 0;
        }
        if (std::strcmp(argv[i], "--assets") == 0 && i + 1 < argc) {
            Zazi::IO::SetResourceFolderPath(argv[++i]);
            continue;
        }
        std::fprintf(stderr, "vududa: unknown option '%s'\n", argv[i]);
        PrintUsage();
        return 2;
    }

    std::printf("vududa %s\n", VUDUDA_VERSION);
    // The tracer exists only once somebody asks for the trace server; until then trace
    // points stay silent.
    Zazi::Trace::GetTraceServer();
    ZAZI_TRACE(2, "Vududa", 0, "vududa: core runtime started");
    Zazi::Trace::Shutdown();
    return 0;
}
