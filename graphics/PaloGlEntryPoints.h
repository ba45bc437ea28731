#pragma once
// The GL entry points of the UI engine. The UI engine never calls the platform's GL library:
// each of these hands its call to the one installed driver. Only the thread that owns the GL
// context calls them, so the driver pointer has no lock.
#include "graphics/GlTypes.h"

namespace Zazi::palo2dx {

class PLDriverOpenGLES;

// Makes the driver the current one; the entry points use it from the next call on.
void InstallDriver(PLDriverOpenGLES* driver);

// Runs the registered director purge first, so the UI engine releases its GL objects through
// the still installed driver, then deletes the driver and clears the pointer.
void UninstallDriver();

PLDriverOpenGLES* GetInstalledDriver();

// The UI engine sits above the graphics driver, so it registers how its director is purged
// (end request and one main-loop pass) instead of being called by name; null unregisters.
using DirectorPurge = void (*)();
void SetDirectorPurge(DirectorPurge purge);

// With no driver installed an entry point logs the call and does nothing; those with a
// result answer zero.
#define ZAZI_PALO_ENTRY(slot, ret, name, params, args) ret name params;
#include "graphics/PaloGlEntryPoints.inl"
#undef ZAZI_PALO_ENTRY

} // namespace Zazi::palo2dx
