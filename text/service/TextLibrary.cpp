/*
 * Holds the allocator and style manager the text library currently uses, each falling back to a
 * default while none is set.
 */
#include "text/service/TextLibrary.h"

#include "runtime/ICoreAllocator.h"
#include "text/layout/StyleManager.h"

namespace Zazi::Text {

namespace {
Allocator::ICoreAllocator* gLibraryAllocator = nullptr;
StyleManager* gStyleManager = nullptr;
}  // namespace

void SetLibraryAllocator(Allocator::ICoreAllocator* allocator) { gLibraryAllocator = allocator; }

Allocator::ICoreAllocator* GetLibraryAllocator() {
    if (!gLibraryAllocator)
        gLibraryAllocator = Allocator::GetDefaultAllocator();
    return gLibraryAllocator;
}

StyleManager* GetStyleManager() { return gStyleManager ? gStyleManager : GetDefaultStyleManager(); }

// The previous manager may be null; passing that back later returns GetStyleManager to the default
// one.
StyleManager* SetStyleManager(StyleManager* manager) {
    StyleManager* previous = gStyleManager;
    gStyleManager = manager;
    return previous;
}

}  // namespace Zazi::Text
