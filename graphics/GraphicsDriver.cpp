/*
 * Keeps one drawing driver for the whole process and forwards each drawing call to it.
 * CreateDriver picks the driver class by interface name and builds it in memory from the caller's
 * allocator, and DestroyDriver undoes both steps. Between the two, the free functions pass their
 * arguments on unchanged, testing only that a driver exists. The pointers are plain globals with
 * no lock, so creation, drawing and destruction must not overlap on different threads.
 */
#include "graphics/GraphicsDriver.h"

#include "graphics/DriverOGLES11.h"
#include "graphics/DriverOGLES20.h"
#include "runtime/ICoreAllocator.h"

#include <cstring>
#include <new>

namespace Zazi::GraphicsDriver {

namespace {

// Null means no driver. When it is set, gAllocator is the allocator its memory came from.
DriverState* gDriver = nullptr;
Allocator::ICoreAllocator* gAllocator = nullptr;

} // namespace

namespace {

// Builds a D in allocator memory. The cast from void* is unchecked, so gl must have been a GL*
// when it was turned into void*; a pointer to another base of the same context would be wrong.
template <typename D, typename GL>
DriverState* Make(Allocator::ICoreAllocator* allocator, void* gl) {
    void* block = allocator->Alloc(sizeof(D), nullptr, 0, alignof(D), 0);
    return block ? new (block) D(static_cast<GL*>(gl)) : nullptr;
}

} // namespace

bool CreateDriver(Allocator::ICoreAllocator* allocator, void* gl, const char* interfaceName) {
    // Returning before gAllocator is assigned keeps the first allocator paired with the live
    // driver, so DestroyDriver frees the block where it was allocated.
    if (gDriver) return true;
    gAllocator = allocator;
    if (!allocator || !gl || !interfaceName) return false;
    if (std::strcmp(interfaceName, "Zazi::Graphics::IOpenGLES20") == 0) {
        gDriver = Make<DriverOGLES20, Graphics::IOpenGLES20>(allocator, gl);
    } else if (std::strcmp(interfaceName, "Zazi::Graphics::IOpenGLES11") == 0) {
        gDriver = Make<DriverOGLES11, Graphics::IOpenGLES11>(allocator, gl);
    }
    // Also false when the allocator had no memory, as Make then answers null.
    return gDriver != nullptr;
}

bool DestroyDriver() {
    if (gDriver) {
        // Placement new needs the destructor called by hand, and before the block is freed.
        gDriver->~DriverState();
        gAllocator->Free(gDriver, 0);
        gDriver = nullptr;
    }
    return true;
}

Driver* GetDriver() { return gDriver; }

void PrepareTextPrograms() {
    // The cast gives null both for no driver and for a driver of another class, so either case is
    // skipped.
    if (auto* driver = dynamic_cast<DriverOGLES20*>(gDriver)) {
        driver->GetProgram(DriverOGLES20::kProgramTexture);
        driver->GetProgram(DriverOGLES20::kProgramTextureConstantColor);
    }
}

void SetRenderStateBit(int index, int value) {
    if (gDriver) gDriver->SetPendingState(index, value);
}

// Saves are not counted or matched with restores here; calls reach the driver in the caller's
// order.
void SaveRenderState(int index) {
    if (gDriver) gDriver->SaveState(index);
}

void RestoreRenderState() {
    if (gDriver) gDriver->RestoreState();
}

void BeginDraw() {
    if (gDriver) gDriver->BeginDraw();
}

void EndDraw() {
    if (gDriver) gDriver->EndDraw();
}

void SaveProgram() {
    if (gDriver) gDriver->SaveProgram();
}

void RestoreProgram() {
    if (gDriver) gDriver->RestoreProgram();
}

void SetTransform(const float* matrix) {
    if (gDriver) gDriver->SetTransform(matrix);
}

void EnableVertexArray(int array, bool enabled) {
    if (gDriver) gDriver->EnableVertexArray(array, enabled);
}

void SetVertexArray(int array, int size, int typeIndex, int stride, const void* pointer) {
    if (gDriver) gDriver->SetVertexArray(array, size, typeIndex, stride, pointer);
}

void SetTexture(uint32_t texture) {
    if (gDriver) gDriver->SetTexture(texture);
}

void SetConstantColor(uint32_t color) {
    if (gDriver) gDriver->SetConstantColor(color);
}

uint32_t CreateTexture(int format, int width, int height, const void* pixels) {
    return gDriver ? gDriver->CreateTexture(format, width, height, pixels) : 0;
}

void DefineTexture(uint32_t texture, int format, int width, int height, const void* pixels) {
    if (gDriver) gDriver->DefineTexture(texture, format, width, height, pixels);
}

void UpdateTexture(uint32_t texture, int format, int x, int y, int width, int height, const void* pixels) {
    if (gDriver) gDriver->UpdateTexture(texture, format, x, y, width, height, pixels);
}

void SetTextureParameter(uint32_t texture, int parameter, int value) {
    if (gDriver) gDriver->SetTextureParameter(texture, parameter, value);
}

void DeleteTexture(uint32_t texture) {
    if (gDriver) gDriver->DeleteTexture(texture);
}

void DrawArrays(int first, int count) {
    if (gDriver) gDriver->DrawArrays(first, count);
}

} // namespace Zazi::GraphicsDriver
