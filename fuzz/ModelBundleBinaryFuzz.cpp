// The binary model bundle: any bytes loaded as a ".c3b" file, every section loaded and walked.
#include "fuzz/Bundle3DFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    ModelFuzz::LoadAndWalk(data, size, ".c3b");
    return 0;
}
