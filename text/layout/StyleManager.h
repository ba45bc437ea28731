#pragma once
// A registry of text styles under integer ids; equal styles share one record.
#include <cstdint>
#include <memory>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::Text {

struct TextStyle;

class StyleManager {
public:
    // Asks AddStyle to choose the id.
    static constexpr int32_t kNewId = -2;
    // Asks RemoveStyle to remove every entry.
    static constexpr int32_t kAllIds = -1;

    explicit StyleManager(Allocator::ICoreAllocator* allocator = nullptr);
    virtual ~StyleManager();
    StyleManager(const StyleManager&) = delete;
    StyleManager& operator=(const StyleManager&) = delete;

    void SetAllocator(Allocator::ICoreAllocator* allocator);
    // Returns the id the style is stored under.
    int32_t AddStyle(int32_t id, const TextStyle& style);
    // Without a destination: the shared record, valid while registered. With one: a copy.
    const TextStyle* FindStyle(int32_t id, TextStyle* copy = nullptr);
    void RemoveStyle(int32_t id);
    // Removes every entry and restarts the ids at 1.
    void Reset();

    int32_t GetNextId() const;
    // Distinct records held, for tests and diagnostics.
    int GetRecordCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

// The process-wide manager, created on first use.
StyleManager* GetDefaultStyleManager();
// Creates the process-wide manager if needed and resets it.
void ResetDefaultStyleManager();

}  // namespace Zazi::Text
