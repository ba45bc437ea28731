/*
 * Drives a small overlay from the frame tick. While the view is shown, update counts frames and
 * seconds, and once at least a second has gathered it writes the rate, refreshes the memory text
 * and starts a new count. The memory check box refreshes its label at once through the same
 * RefreshMemory, and the crash check box only switches the crash button's visibility.
 */
#include "devtools/PaloDebugMenu.h"

#include "app/TextFormatting.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/CheckButton.h"
#include "palo/widgets/Text.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloDebugMenu);

bool PaloDebugMenu::IsRegistered() { return !sPaloScreenReaderEntry_PaloDebugMenu.className.empty(); }

// The second number in statm is the resident size in pages, not bytes, so it is multiplied by the
// page size: 25600 pages of 4096 bytes give 100. The division drops any part of a megabyte.
int32_t PaloDebugMenu::ResidentMegabytes() {
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) return -1;
    long pages = 0, resident = 0;
    const bool read = std::fscanf(file, "%ld %ld", &pages, &resident) == 2;
    std::fclose(file);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (!read || resident < 0 || pageSize <= 0) return -1;
    return static_cast<int32_t>(resident * pageSize / (1024 * 1024));
}

void PaloDebugMenu::LoadMembers() {
    mCrashBox = FindMember<palo2d::ui::CheckBox>("CheckBox_Crash");
    mCrashButton = FindMember<palo2d::ui::Button>("Button_Crash");
    mFpsLabel = FindMember<palo2d::ui::Text>("Text_FPS");
    mMemoryLabel = FindMember<palo2d::ui::Text>("Text_Memory");
    mMemoryBox = FindMember<palo2d::ui::CheckBox>("CheckBox_Memory");
    if (mCrashBox) {
        mCrashBox->addClickEventListener([this](palo2d::Ref*) {
            if (mCrashButton) mCrashButton->setVisible(mCrashBox->isSelected());
        });
    }
    if (mMemoryBox) mMemoryBox->addClickEventListener([this](palo2d::Ref*) { RefreshMemory(); });
    // Brings the label's visibility in line with the check box before the first tick.
    RefreshMemory();
}

void PaloDebugMenu::OnViewShown() {
    // Both counters restart, so time and frames from an earlier showing don't enter the first
    // rate.
    mSeconds = 0.0f;
    mFrames = 0;
    scheduleUpdate();
}

void PaloDebugMenu::OnViewHidden() { unscheduleUpdate(); }

void PaloDebugMenu::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (type != palo2d::ui::Widget::TouchEventType::ENDED) return;
    // Reachable only while the crash box is ticked: the developer asked for the crash.
    if (sender && sender == mCrashButton && mCrashButton->isVisible()) std::raise(SIGABRT);
    PaloScreenWidgetBase::OnTouch(sender, type);
}

void PaloDebugMenu::update(float delta) {
    mSeconds += delta;
    ++mFrames;
    if (mSeconds < 1.0f) return;
    if (mFpsLabel) {
        // Divides by the time really gathered, which may pass one second, and adding 0.5 rounds to
        // the nearest: 30 frames in 1.005 s are 29.85, shown as 30.
        const int32_t fps = static_cast<int32_t>(static_cast<float>(mFrames) / mSeconds + 0.5f);
        mFpsLabel->setString(FormatCheckedTemplate("STRID_DEV_DEBUGMENU_FPS", "FPS : %d", {fps}), true);
    }
    RefreshMemory();
    mSeconds = 0.0f;
    mFrames = 0;
}

void PaloDebugMenu::RefreshMemory() {
    if (!mMemoryLabel) return;
    const bool shown = mMemoryBox && mMemoryBox->isSelected();
    mMemoryLabel->setVisible(shown);
    if (shown)
        mMemoryLabel->setString(FormatCheckedTemplate("STRID_DEV_DEBUGMENU_MEMORY", "Memory : %d MB", {ResidentMegabytes()}), true);
}

} // namespace Zazi::RivoriApp
