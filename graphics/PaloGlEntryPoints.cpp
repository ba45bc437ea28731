/*
 * Expands the entry point list into free functions that read one shared driver pointer on each
 * call, so installing or removing a driver needs no rebinding.
 */
#include "graphics/PaloGlEntryPoints.h"

#include "graphics/PLDriverOpenGLES.h"
#include "runtime/Trace.h"

namespace Zazi::palo2dx {

namespace {

PLDriverOpenGLES* gDriver = nullptr;
DirectorPurge gDirectorPurge = nullptr;

void ReportNoDriver(const char* name) {
    ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, "PaloGl", 0, "%s called with no GL driver installed; ignored",
               name);
}

} // namespace

// Ownership passes here: UninstallDriver deletes the pointer, so the driver must come from new.
void InstallDriver(PLDriverOpenGLES* driver) { gDriver = driver; }

void UninstallDriver() {
    if (gDirectorPurge) gDirectorPurge();
    if (gDriver) {
        // Clearing the pointer keeps a second call from deleting twice, though the purge runs
        // again.
        delete gDriver;
        gDriver = nullptr;
    }
}

PLDriverOpenGLES* GetInstalledDriver() { return gDriver; }

void SetDirectorPurge(DirectorPurge purge) { gDirectorPurge = purge; }

// Result() is also valid for void, so one body serves entry points with and without a result.
#define ZAZI_PALO_ENTRY(slot, ret, name, params, args) \
    ret name params {                                  \
        using Result = ret;                            \
        PLDriverOpenGLES* driver = gDriver;            \
        if (!driver) {                                 \
            ReportNoDriver(#name);                     \
            return Result();                           \
        }                                              \
        return driver->name args;                      \
    }
#include "graphics/PaloGlEntryPoints.inl"
#undef ZAZI_PALO_ENTRY

} // namespace Zazi::palo2dx
