// The HTTP client reading a server's answer (status line, header, a body by length, by close or
// in chunks, 1xx answers, redirects, pipelined answers), fed through a loopback connection. The
// body handed out can never be longer than what the server sent.
#include "fuzz/HttpResponseDriver.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body = HttpResponseDriver::Run(data, size);
    if (size > 0 && body.size() > size) std::abort();
    return 0;
}
