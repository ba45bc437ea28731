#pragma once
// The legacy UI's start-up: registers its classes with the scene-file loader's object factory and
// installs the loader's custom-property pass for JSON scenes.
// Called by the application where it sets up the UI engine, before the first scene file is read.
// A registration made by a static object of this library alone would be lost: the linker takes
// no object file from a static library that nothing refers to, and its static objects with it.

namespace palostudio {

// Once is enough; a later call finds every name taken and changes nothing.
void registerLegacyUiTypes();

} // namespace palostudio
