/*
 * Pins down who owns memory and references in the engine's basic containers, and when their
 * storage grows. Byte buffers are followed by pointer identity, while reference-counted objects
 * are followed by their counts and by a tally of destructor runs. The last test fixes the starting
 * values and size of the vertex layout.
 */
#include "palo/runtime/Data.h"
#include "palo/runtime/Ref.h"
#include "palo/runtime/Set.h"
#include "palo/runtime/VertexQuad.h"
#include "palo/runtime/plArray.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Returns a malloc block without a terminating zero, which the caller must pass on or release with
// free.
unsigned char* MallocBytes(const char* text) {
    const size_t size = std::strlen(text);
    auto* bytes = static_cast<unsigned char*>(std::malloc(size));
    std::memcpy(bytes, text, size);
    return bytes;
}

TEST(PaloData, CopiesOwnTheirBytes) {
    palo2d::Data original;
    original.copy(reinterpret_cast<const unsigned char*>("abc"), 3);
    palo2d::Data copy(original);
    ASSERT_EQ(copy.getSize(), 3);
    EXPECT_NE(copy.getBytes(), original.getBytes());
    copy.getBytes()[0] = 'x';
    EXPECT_EQ(original.getBytes()[0], 'a');

    // A pointer with size 0 is empty: nothing is copied from it.
    unsigned char byte = 'q';
    palo2d::Data zeroSized;
    zeroSized.fastSet(&byte, 0);
    EXPECT_TRUE(zeroSized.isNull());
    palo2d::Data fromZeroSized(zeroSized);
    EXPECT_EQ(fromZeroSized.getBytes(), nullptr);
    // Detaches the pointer to the local variable before the buffer's destructor runs. The size is
    // not wanted, so null is passed for it.
    zeroSized.takeBuffer(nullptr);  // the byte is not the buffer's to free

    palo2d::Data moved;
    moved = std::move(copy);
    EXPECT_EQ(moved.getSize(), 3);
    EXPECT_TRUE(copy.isNull());
}

TEST(PaloData, TakeBufferHandsTheBlockOverAndFastSetTakesOneWithoutFreeingTheOld) {
    palo2d::Data data;
    unsigned char* first = MallocBytes("first");
    data.fastSet(first, 5);
    ssize_t size = 0;
    unsigned char* taken = data.takeBuffer(&size);
    EXPECT_EQ(taken, first);
    EXPECT_EQ(size, 5);
    EXPECT_TRUE(data.isNull());

    data.fastSet(taken, 5);
    unsigned char* second = MallocBytes("second");
    // The first block stays its previous owner's: freed here, so a double free would show.
    data.fastSet(second, 6);
    std::free(taken);
    EXPECT_EQ(std::memcmp(data.getBytes(), "second", 6), 0);
}

// Adds one to the caller's counter when destroyed, so a test can tell when the last reference
// went. The counter must outlive the object.
class CountedRef : public palo2d::Ref {
public:
    explicit CountedRef(int* destroyed) : mDestroyed(destroyed) {}
    ~CountedRef() override { ++*mDestroyed; }

private:
    int* mDestroyed;
};

TEST(PaloPlainArrays, ObjectArrayGrowsByDoublingAndHoldsOneReferencePerElement) {
    int destroyed = 0;
    palo2d::plArray* array = palo2d::plArrayNew(0);
    EXPECT_EQ(array->max, 7);
    CountedRef* objects[8];
    for (auto*& object : objects) object = new CountedRef(&destroyed);
    for (int i = 0; i < 7; ++i) palo2d::plArrayAppendObject(array, objects[i]);
    EXPECT_EQ(array->max, 7);
    // All seven slots are taken, so room for one more doubles the capacity from 7 to 14 before the
    // eighth append.
    palo2d::plArrayEnsureExtraCapacity(array, 1);
    EXPECT_EQ(array->max, 14);
    palo2d::plArrayAppendObject(array, objects[7]);
    // One reference belongs to the creator and one to the array.
    EXPECT_EQ(objects[0]->getReferenceCount(), 2u);
    EXPECT_EQ(palo2d::plArrayGetIndexOfObject(array, objects[5]), 5);

    // Later elements move down to close the gap, so index 2 then holds objects[3].
    palo2d::plArrayRemoveObjectAtIndex(array, 2, true);
    EXPECT_EQ(array->num, 7);
    EXPECT_EQ(array->arr[2], objects[3]);
    EXPECT_EQ(objects[2]->getReferenceCount(), 1u);
    EXPECT_FALSE(palo2d::plArrayContainsObject(array, objects[2]));
    palo2d::plArrayRemoveObjectAtIndex(array, 0, false);
    EXPECT_EQ(objects[0]->getReferenceCount(), 2u) << "removed without the release asked for";

    // Releases the elements still held but keeps the storage, so the capacity stays at 14.
    palo2d::plArrayRemoveAllObjects(array);
    EXPECT_EQ(array->num, 0);
    EXPECT_EQ(array->max, 14);
    for (auto* object : objects) EXPECT_EQ(object->getReferenceCount(), object == objects[0] ? 2u : 1u);
    palo2d::plArrayAppendObject(array, objects[1]);
    // Releases what the array still holds and sets the caller's pointer to null.
    palo2d::plArrayFree(array);
    EXPECT_EQ(array, nullptr);
    EXPECT_EQ(objects[1]->getReferenceCount(), 1u);
    // Gives back the reference that the removal without release left behind. Without this the
    // object would survive the loop and the tally would stop at 7.
    objects[0]->release();
    for (auto* object : objects) object->release();
    EXPECT_EQ(destroyed, 8);
}

TEST(PaloPlainArrays, ValueArrayDoublesWhenOneSlotIsStillFree) {
    palo2d::plCArray* array = palo2d::plCArrayNew(0);
    EXPECT_EQ(array->max, 7);
    int values[7] = {};
    // Bare pointers to local integers are stored, so the array never owns or counts its values.
    for (int i = 0; i < 6; ++i) palo2d::plCArrayInsertValueAtIndex(array, &values[i], i);
    EXPECT_EQ(array->max, 7) << "six values in seven slots";
    // The seventh value would fill the last slot, so the capacity doubles first, unlike the object
    // array, which fills all seven. Inserting at 0 moves the others up by one.
    palo2d::plCArrayInsertValueAtIndex(array, &values[6], 0);
    EXPECT_EQ(array->max, 14);
    ASSERT_EQ(array->num, 7);
    EXPECT_EQ(array->arr[0], &values[6]);
    EXPECT_EQ(array->arr[1], &values[0]);
    palo2d::plCArrayRemoveValueAtIndex(array, 0);
    EXPECT_EQ(array->arr[0], &values[0]);
    EXPECT_EQ(array->num, 6);
    palo2d::plCArrayFree(array);
}

TEST(PaloObjectSet, MembersAreRetainedOnce) {
    int destroyed = 0;
    auto* member = new CountedRef(&destroyed);
    auto* stranger = new CountedRef(&destroyed);
    auto* set = new palo2d::__Set();
    set->addObject(member);
    // Adding a member again takes no second reference, so the count stays at 2.
    set->addObject(member);
    EXPECT_EQ(member->getReferenceCount(), 2u);
    // Removing an object that is not a member must not release it.
    set->removeObject(stranger);
    EXPECT_EQ(stranger->getReferenceCount(), 1u);
    set->removeObject(member);
    EXPECT_EQ(member->getReferenceCount(), 1u);
    set->addObject(member);
    // The creator lets go first, which leaves the set as the only owner.
    member->release();
    EXPECT_EQ(destroyed, 0);
    set->release();
    EXPECT_EQ(destroyed, 1) << "the set's own reference was the last";
    stranger->release();
}

TEST(PaloVertexQuad, StartsAtZero) {
    const palo2d::V3F_C4B_T2F_Quad quad;
    const palo2d::V3F_C4B_T2F* corners[] = {&quad.tl, &quad.bl, &quad.tr, &quad.br};
    for (const auto* corner : corners) {
        EXPECT_EQ(corner->vertices.x + corner->vertices.y + corner->vertices.z, 0.0f);
        EXPECT_EQ(corner->colors.r + corner->colors.g + corner->colors.b + corner->colors.a, 0);
        EXPECT_EQ(corner->texCoords.u + corner->texCoords.v, 0.0f);
    }
    // Three floats, four colour bytes and two floats: 12 + 4 + 8 = 24, with no padding.
    EXPECT_EQ(sizeof(palo2d::V3F_C4B_T2F), 24u) << "the layout the vertex attributes point into";
}

} // namespace
