// A packed mesh database served to the 3D engine: every name the engine may ask for is opened
// through the engine archive and read to its end, with and without the record header word.
#include "data/io/IStream.h"
#include "data/resources/DatabasePackedFile.h"
#include "data/resources/Manager.h"
#include "engine3d/device/GameKeyEncoder.h"
#include "engine3d/io/ResourceManArchive.h"
#include "engine3d/io/ResourceManFactory.h"

#include <cstddef>
#include <cstdint>

using namespace Zazi::ResourceMan;
namespace GF = Zazi::GameFoundation;
namespace E3 = Zazi::Engine3D;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* manager = new (0, nullptr, "fuzz manager", 0) Manager();
    if (!manager) return 0;
    manager->Init();
    // SetManager hands back the manager that was in place, which is kept so that it can be put
    // back before this one is deleted.
    Manager* previous = SetManager(manager);
    static constexpr uint32_t kTypes[] = {GF::kResourceTypeTga, GF::kResourceTypeJpg, GF::kResourceTypeX,
                                          GF::kResourceTypeX3g, GF::kResourceTypePng};
    E3::CResourceManFactory* factories[5] = {};
    for (int i = 0; i < 5; ++i) {
        factories[i] = new (0, nullptr, "fuzz factory", 0) E3::CResourceManFactory(kTypes[i]);
        // This reference belongs to the target: it keeps the factory alive through its
        // unregistering below, until the matching Release.
        factories[i]->AddRef();
        manager->RegisterFactory(true, factories[i], 0);
    }
    DatabasePackedFile* database = DatabasePackedFile::Create();
    database->AddRef();
    database->Init();
    // The image has to be set before Open can read it. If either step fails the database is not
    // added, and the names below are asked of a manager without it.
    if (database->SetMemoryImage(data, static_cast<uint32_t>(size)) &&
        database->Open(Zazi::IO::AccessRead, Zazi::IO::DefaultDisposition, false)) {
        manager->AddDatabase(true, database, 0);
    }
    auto* reader = new E3::CResourceManReader(manager, new GF::GameKeyEncoder());
    const char* names[] = {"model.x", "model.x3g", "Meshes/logo.png", "logo.tga", "photo.jpg"};
    for (const char* name : names) {
        reader->findFile(name, false);
        if (irr::io::IReadFile* file = reader->createAndOpenFile(name)) {
            char buffer[1024];
            // At most 4096 reads of 1024 bytes, or 4 MiB a file, so a record that claims a huge
            // length cannot hold up the run. A result of zero or below ends the loop sooner.
            for (int reads = 0; reads < 4096 && file->read(buffer, sizeof(buffer)) > 0; ++reads) {
            }
            file->drop();
        }
    }
    // The header-word form reads each record once more, straight through a factory.
    ResourceKeyList keys;
    database->GetKeyList(&keys, nullptr);
    // The address of this byte, not its value, goes through the integer argument of
    // GetResourceUncached, so the variable must outlive the loop.
    const uint8_t withHeader = 1;
    size_t done = 0;
    for (const ResourceKey& key : keys) {
        // Keys 1 to 16 are read and the 17th ends the loop, which bounds the work for a long key
        // list.
        if (++done > 16) break;
        Resource* resource = nullptr;
        if (manager->GetResourceUncached(key, &resource, reinterpret_cast<intptr_t>(&withHeader)) && resource)
            resource->Release();
    }
    // The reader was built on the manager, so it goes first; the database and the factories are
    // then taken out before the manager shuts down.
    reader->drop();
    manager->AddDatabase(false, database, 0);
    database->Shutdown();
    database->Release();
    for (E3::CResourceManFactory* factory : factories) {
        manager->RegisterFactory(false, factory, 0);
        factory->Release();
    }
    SetManager(previous);
    manager->Shutdown();
    delete manager;
    return 0;
}
