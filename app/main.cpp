#include "runtime/Trace.h"

#include <cstdio>

int main() {
    std::printf("vududa %s\n", VUDUDA_VERSION);
    // The tracer exists only once somebody asks for the trace server; until then trace
    // points stay silent.
    Zazi::Trace::GetTraceServer();
    ZAZI_TRACE(2, "Vududa", 0, "vududa: core runtime started");
    Zazi::Trace::Shutdown();
    return 0;
}
