#pragma once
// The text library's entry points to its one drawing driver. All act on the current driver;
// with none they do nothing (and CreateTexture answers 0). Only the thread that owns the GL
// context calls them.
#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::GraphicsDriver {

class Driver;

// Creates the driver for the GL interface of that name on gl, through the allocator. Answers
// true when a driver exists afterwards: a second call keeps the first driver, and a name with
// no driver of its own creates nothing and answers false.
bool CreateDriver(Allocator::ICoreAllocator* allocator, void* gl, const char* interfaceName);
// Destroys the driver and returns its memory; answers true also when there was none.
bool DestroyDriver();
Driver* GetDriver();
// Links now the programs text is drawn with (its glyph pages, plain or times a constant colour),
// which are otherwise linked at the first text drawn: for a load that builds its programs ahead.
void PrepareTextPrograms();

void SetRenderStateBit(int index, int value);
void SaveRenderState(int index);
void RestoreRenderState();
void BeginDraw();
void EndDraw();
void SaveProgram();
void RestoreProgram();
void SetTransform(const float* matrix);
void EnableVertexArray(int array, bool enabled);
void SetVertexArray(int array, int size, int typeIndex, int stride, const void* pointer);
void SetTexture(uint32_t texture);
void SetConstantColor(uint32_t color);
uint32_t CreateTexture(int format, int width, int height, const void* pixels);
// Gives a texture of CreateTexture its level 0 anew: a texture made 0 by 0 takes no storage
// until it is given its size here.
void DefineTexture(uint32_t texture, int format, int width, int height, const void* pixels);
void UpdateTexture(uint32_t texture, int format, int x, int y, int width, int height, const void* pixels);
void SetTextureParameter(uint32_t texture, int parameter, int value);
void DeleteTexture(uint32_t texture);
void DrawArrays(int first, int count);

} // namespace Zazi::GraphicsDriver
