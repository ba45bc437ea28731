#pragma once
// The C heap made ready for the drawing library's texture storage, once, before the window.
//
// A software renderer (what a desktop without a graphics driver, or a virtual display, draws
// with) keeps each texture in C heap memory that it zero-fills when the texture is made. The
// board's atlases are tens of megabytes: served as fresh 4 KB pages they cost thousands of page
// faults on the main thread, most of the time between the first frame and the board's. Here the
// heap takes blocks of that size itself instead of mapping each on its own (a freed texture's
// pages are then reused, not mapped again), and the stretch it is about to grow into is marked
// for 2 MB pages, one fault each; the part the launch uses first is made resident on a thread of
// its own meanwhile. The rest costs only what is used. A graphics driver keeps its textures
// elsewhere and is not affected.
namespace Zazi::Brasq {

// Answers whether the heap was prepared (false under a sanitizer's heap, or when the C library
// refused a setting).
bool PrepareDrawingHeap();

// Once the first board is on screen the preparation has bought what it can: the launch's
// textures are made. Kept on, the heap would hold every freed block up to the reserve, and a
// mapped-for-large-pages stretch, for the rest of the run (tens of megabytes resident for no
// later gain: a texture made after the launch is one among frames, not the wait before the
// board). So the C library's own thresholds come back and the free memory is returned.
// Answers whether anything was given back (false when the heap was never prepared, or already
// given back).
bool GiveBackDrawingHeap();

} // namespace Zazi::Brasq
