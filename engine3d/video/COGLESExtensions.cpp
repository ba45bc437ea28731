#include "engine3d/video/COGLESExtensions.h"

#include "engine3d/EngineLog.h"

namespace Zazi::Engine3D::GlesExtensions {

void MarkAvailable(const std::string& extensions, const char* const* names, int count, bool* available) {
    // The copy's terminating byte becomes a separator so the final name ends like the others.
    const std::string copy = extensions + ' ';
    size_t start = 0;
    for (size_t i = 0; i < copy.size(); ++i) {
        if (copy[i] != ' ' && copy[i] != '\0') continue;
        const std::string name = copy.substr(start, i - start);
        Log(name.c_str(), irr::ELL_INFORMATION);
        if (!name.empty()) {
            for (int entry = 0; entry < count; ++entry) {
                if (name == names[entry]) {
                    available[entry] = true;
                    break;
                }
            }
        }
        start = i + 1;
    }
}

} // namespace Zazi::Engine3D::GlesExtensions
