#pragma once
// The folders engine paths may reach. Names inside meshes, side files and shaders are data:
// whatever they say, the engine reads only files under the application's asset root, the
// engine's assets path or the documents folder.
namespace Zazi::Engine3D {

// True for an existing file whose real path (links followed, "." and ".." resolved) lies
// inside one of those folders.
bool IsInsideEngineRoots(const char* path);

} // namespace Zazi::Engine3D
