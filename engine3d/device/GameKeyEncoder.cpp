#include "engine3d/device/GameKeyEncoder.h"

#include "data/resources/Manager.h"
#include "engine3d/IrrlichtLoadingManager.h"
#include "runtime/StringFunctions.h"
#include "runtime/TextConvert.h"

#include <cstring>
#include <string>

namespace Zazi::GameFoundation {

namespace {

struct ExtensionType {
    const char* mExtension;
    uint32_t mType;
};

// Tested in this order, first match wins. Films are listed so that they are known, yet no
// database serves them.
constexpr ExtensionType kExtensions[] = {
    {".tga", kResourceTypeTga}, {".bmp", kResourceTypeBmp}, {".x", kResourceTypeX},
    {".x3g", kResourceTypeX3g}, {".jpg", kResourceTypeJpg}, {".mov", 0},
    {".png", kResourceTypePng}, {".vsh", kResourceTypeVertexShader}, {".fsh", kResourceTypeFragmentShader},
};

} // namespace

uint32_t GameKeyEncoder::GetTypeOfExtension(const char* fileName) {
    if (!fileName) return 0;
    const char* dot = std::strrchr(fileName, '.');
    if (!dot) return 0;
    for (const ExtensionType& entry : kExtensions) {
        if (StdC::Stricmp(entry.mExtension, dot) == 0) return entry.mType;
    }
    return 0;
}

bool GameKeyEncoder::GetTypeFromFileName(const irr::io::path& fileName, ResourceMan::ResourceKey& key) {
    const char* name = fileName.c_str();
    const uint32_t type = GetTypeOfExtension(name);
    const char* slash = std::strrchr(name, '/');
    const char* baseName = slash ? slash + 1 : name;
    const int32_t units = StdC::Utf8ToUtf16(nullptr, 0, baseName, -1);
    // Any manager makes the same key from a name; the engine's own serves when the application
    // has installed none.
    ResourceMan::Manager* manager = ResourceMan::GetManager();
    if (!manager) manager = IrrlichtLoadingManager::GetResourceManager();
    if (units > 0 && manager) {
        std::u16string wide(static_cast<size_t>(units), u'\0');
        StdC::Utf8ToUtf16(wide.data(), units + 1, baseName, -1);
        ResourceMan::ResourceKey made;
        if (manager->ParseKey(&made, wide.c_str(), type, kEngineResourceGroup)) {
            // The manager guesses a type from an unknown extension; the engine's table decides.
            made.mType = type;
            key = made;
        }
    }
    return true;
}

} // namespace Zazi::GameFoundation
