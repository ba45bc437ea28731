/*
 * Keeps one process-wide screen pointer and a count of its changes, both atomic.
 */
#include "platform/MainScreen.h"

#include <atomic>

namespace Zazi::Brasq {

namespace {

std::atomic<IMainScreen*> gMainScreen{nullptr};
std::atomic<uint32_t> gMainScreenGeneration{0};

} // namespace

void SetMainScreen(IMainScreen* screen) {
    // Pointer first: whoever reads the new count then finds the new screen.
    gMainScreen.store(screen);
    gMainScreenGeneration.fetch_add(1);
}

IMainScreen* GetMainScreen() { return gMainScreen.load(); }

uint32_t GetMainScreenGeneration() { return gMainScreenGeneration.load(); }

} // namespace Zazi::Brasq
