/*
 * Manages two growable pointer arrays, each described by a count (num), a number of slots (max)
 * and a malloc block (arr). The plArray functions hold one reference per stored object: appending
 * retains, and removing or clearing releases unless the caller asks otherwise. The plCArray
 * functions move bare values and touch no reference counts. Appending to a plArray does not grow
 * it, so callers make room first, while inserting into a plCArray grows it by itself.
 */
#include "palo/runtime/plArray.h"

#include "palo/runtime/Ref.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>

namespace palo2d {

namespace {

constexpr ssize_t kDefaultArrayCapacity = 7;

// Growth that cannot be satisfied ends the program, as a failed allocation of the engine does.
template <typename T>
T* ResizeSlots(T* slots, ssize_t count) {
    auto* grown = static_cast<T*>(std::realloc(slots, static_cast<size_t>(count) * sizeof(T)));
    if (!grown) throw std::bad_alloc();
    return grown;
}

} // namespace

plArray* plArrayNew(ssize_t capacity) {
    // A new array has at least one slot, which growth by doubling depends on: a max of 0 would
    // stay 0.
    if (capacity <= 0) capacity = kDefaultArrayCapacity;
    auto* array = new plArray();
    array->max = capacity;
    array->arr = static_cast<Ref**>(std::calloc(static_cast<size_t>(capacity), sizeof(Ref*)));
    if (!array->arr) {
        delete array;
        throw std::bad_alloc();
    }
    return array;
}

void plArrayFree(plArray*& array) {
    if (!array) return;
    plArrayRemoveAllObjects(array);
    std::free(array->arr);
    delete array;
    array = nullptr;
}

void plArrayDoubleCapacity(plArray* array) {
    array->max *= 2;
    array->arr = ResizeSlots(array->arr, array->max);
}

// The loop ends only because max is positive. With max 4, num 3 and extra 6, the capacity goes to
// 8 and then to 16.
void plArrayEnsureExtraCapacity(plArray* array, ssize_t extra) {
    while (array->max < array->num + extra) plArrayDoubleCapacity(array);
}

ssize_t plArrayGetIndexOfObject(plArray* array, Ref* object) {
    for (ssize_t i = 0; i < array->num; ++i) {
        if (array->arr[i] == object) return i;
    }
    return -1;
}

bool plArrayContainsObject(plArray* array, Ref* object) { return plArrayGetIndexOfObject(array, object) != -1; }

void plArrayAppendObject(plArray* array, Ref* object) {
    assert(array->num < array->max && "plArrayAppendObject without room");
    object->retain();
    array->arr[array->num++] = object;
}

void plArrayRemoveObjectAtIndex(plArray* array, ssize_t index, bool releaseObj) {
    assert(index >= 0 && index < array->num);
    // With releaseObj false the array's reference passes to the caller, who then has to release
    // it.
    if (releaseObj && array->arr[index]) array->arr[index]->release();
    --array->num;
    const ssize_t following = array->num - index;
    if (following > 0) {
        std::memmove(&array->arr[index], &array->arr[index + 1], static_cast<size_t>(following) * sizeof(Ref*));
    }
}

void plArrayRemoveAllObjects(plArray* array) {
    while (array->num > 0) {
        // The count drops before the release, so a destructor that reads this array no longer
        // finds the dying object in it.
        Ref* object = array->arr[--array->num];
        if (object) object->release();
    }
}

plCArray* plCArrayNew(ssize_t capacity) {
    if (capacity <= 0) capacity = kDefaultArrayCapacity;
    auto* array = new plCArray();
    array->max = capacity;
    array->arr = static_cast<void**>(std::malloc(static_cast<size_t>(capacity) * sizeof(void*)));
    if (!array->arr) {
        delete array;
        throw std::bad_alloc();
    }
    return array;
}

void plCArrayFree(plCArray* array) {
    if (!array) return;
    std::free(array->arr);
    delete array;
}

void plCArrayInsertValueAtIndex(plCArray* array, void* value, ssize_t index) {
    assert(index >= 0 && index <= array->num);
    // From 7 slots, the insert that finds 6 values grows to 14 before storing the seventh. Growth
    // comes before the move, which needs a free slot past the last value.
    if (array->num + 1 == array->max) {
        array->max *= 2;
        array->arr = ResizeSlots(array->arr, array->max);
    }
    const ssize_t following = array->num - index;
    if (following > 0) {
        std::memmove(&array->arr[index + 1], &array->arr[index], static_cast<size_t>(following) * sizeof(void*));
    }
    array->arr[index] = value;
    ++array->num;
}

void plCArrayRemoveValueAtIndex(plCArray* array, ssize_t index) {
    assert(index >= 0 && index < array->num);
    --array->num;
    const ssize_t following = array->num - index;
    if (following > 0) {
        std::memmove(&array->arr[index], &array->arr[index + 1], static_cast<size_t>(following) * sizeof(void*));
    }
}

} // namespace palo2d
