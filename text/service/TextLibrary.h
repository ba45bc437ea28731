#pragma once
// The text library's current instances and its allocator.

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::Text {

class StyleManager;

void SetLibraryAllocator(Allocator::ICoreAllocator* allocator);
// The library allocator; the default allocator is fetched and kept when none is set.
Allocator::ICoreAllocator* GetLibraryAllocator();

// The current style manager; the process-wide one when none has been set.
StyleManager* GetStyleManager();
StyleManager* SetStyleManager(StyleManager* manager);

}  // namespace Zazi::Text
