#pragma once
// Two plain arrays with C-style functions: plArray holds retained objects (the scheduler's
// timers, the action manager's actions), plCArray holds pointer-sized values and no references
// (the tile-map layer's atlas indices). Both start at 7 slots when asked for none and grow by
// doubling. Indices and room are the caller's to check: the functions assert them only.
#include <sys/types.h>

namespace palo2d {

class Ref;

struct plArray {
    ssize_t num = 0;
    ssize_t max = 0;
    Ref** arr = nullptr;
};

plArray* plArrayNew(ssize_t capacity);
// Releases the elements from the last to the first, frees the array and nulls the pointer.
void plArrayFree(plArray*& array);
void plArrayDoubleCapacity(plArray* array);
// Doubles until there is room for extra more elements.
void plArrayEnsureExtraCapacity(plArray* array, ssize_t extra);
// The index of the first element equal to object, or -1.
ssize_t plArrayGetIndexOfObject(plArray* array, Ref* object);
bool plArrayContainsObject(plArray* array, Ref* object);
// Retains the object and stores it at the end; there must be room (plArrayEnsureExtraCapacity).
void plArrayAppendObject(plArray* array, Ref* object);
// Releases the element when asked (and it is not null) and moves the rest down.
void plArrayRemoveObjectAtIndex(plArray* array, ssize_t index, bool releaseObj = true);
// Releases the elements from the last to the first; the capacity stays.
void plArrayRemoveAllObjects(plArray* array);

struct plCArray {
    ssize_t num = 0;
    ssize_t max = 0;
    void** arr = nullptr;
};

plCArray* plCArrayNew(ssize_t capacity);
void plCArrayFree(plCArray* array);
// Doubles first when the array is one short of full, so the last slot is never filled.
void plCArrayInsertValueAtIndex(plCArray* array, void* value, ssize_t index);
void plCArrayRemoveValueAtIndex(plCArray* array, ssize_t index);

} // namespace palo2d
