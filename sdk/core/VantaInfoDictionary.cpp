#include "sdk/core/VantaInfoDictionary.h"

#include <atomic>

namespace Zazi::Vanta {

namespace {
std::atomic<VantaInfoDictionary::Reader> gInfoReader{nullptr};
}

void VantaInfoDictionary::setReader(Reader reader) { gInfoReader.store(reader); }

const char* VantaInfoDictionary::getString(const char* key) {
    const Reader reader = gInfoReader.load();
    return reader && key ? reader(key) : nullptr;
}

} // namespace Zazi::Vanta
