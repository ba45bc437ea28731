// A mesh's .x3g side file read from memory against a geometry of two buffers, then the
// animations it attached are played over a few engine times, as the drivers do at draw time.
#include "engine3d/EngineLog.h"
#include "engine3d/device/EngineGlobals.h"
#include "engine3d/io/CFileSystem.h"
#include "engine3d/io/MemoryReadFile.h"
#include "engine3d/scene/ExtensionReader.h"
#include "engine3d/scene/MaterialAnimations.h"
#include "engine3d/scene/SMeshVertexMap.h"
#include "fuzz/FuzzSupport.h"

#include <CMeshBuffer.h>
#include <SMaterial.h>
#include <SMesh.h>

#include <cstddef>
#include <cstdint>

namespace E3 = Zazi::Engine3D;

namespace {

// Sets up the engine interface on the first call, with the scratch folder as its path and logging
// off, and only then makes the file system. The one object is shared by later inputs and stays for
// the life of the process.
E3::CFileSystem* FileSystem() {
    static E3::CFileSystem* files = [] {
        const std::string& scratch = FuzzSupport::ScratchFolder();
        E3::IrrInitZaziBrasqInterface(nullptr, nullptr, nullptr, scratch.c_str(), nullptr);
        E3::EngineLogger::Get()->setLogLevel(irr::ELL_NONE);
        return new E3::CFileSystem();
    }();
    return files;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    E3::CFileSystem* files = FileSystem();
    auto* mesh = new irr::scene::SMesh();
    for (int b = 0; b < 2; ++b) {
        auto* buffer = new irr::scene::SMeshBuffer();
        buffer->Vertices.set_used(4);
        mesh->addMeshBuffer(buffer);
        // The mesh took its own reference when the buffer was added, so this drop leaves the mesh
        // as the sole owner.
        buffer->drop();
    }
    auto* map = new E3::SMeshVertexMap();
    // One table of eight entries, whose values 0 to 3 stay within the four vertices given to each
    // buffer.
    map->Tables.assign(1, {1, 2, 3, 0, 1, 2, 3, 0});
    auto* reader = new E3::ExtensionReader(files);
    reader->registerGeometry("board", mesh, map);

    // The same gate as the side-file opening.
    if (E3::ExtensionReader::IsCompleteMarkup(reinterpret_cast<const char*>(data), size)) {
        auto* file = new E3::MemoryReadFile(data, static_cast<long>(size), "fuzz.x3g", nullptr);
        if (irr::io::IXMLReaderUTF8* xml = files->createXMLReaderUTF8(file)) {
            reader->readDocument(xml);
            // The XML reader is dropped before the file it reads from.
            xml->drop();
        }
        file->drop();
    }
    // Playback below needs no reader: its calls take just a time and a mesh buffer.
    reader->clear();

    // Besides ordinary times, the list holds the largest signed 32-bit value and one 16 units
    // short of the unsigned wrap, where time arithmetic is most likely to overflow.
    static constexpr uint32_t kTimes[] = {1, 250, 999, 4000, 0x7FFFFFFFu, 0xFFFFFFF0u};
    for (uint32_t now : kTimes) {
        for (irr::u32 b = 0; b < mesh->getMeshBufferCount(); ++b) {
            // A new material for each buffer and time keeps one animation's changes out of the
            // next call.
            irr::video::SMaterial material;
            E3::ApplyTextureAnimations(now, mesh->getMeshBuffer(b), material);
            E3::ApplyColorAnimation(now, mesh->getMeshBuffer(b));
        }
    }
    reader->drop();
    // The registry is shared by the whole process, so it is emptied for the next input, while the
    // mesh buffers still exist.
    E3::MaterialAnimationRegistry::Get().Clear();
    mesh->drop();
    return 0;
}
