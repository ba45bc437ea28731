/*
 * The code is a recording message handler and a test fixture that gives each end-of-game test a
 * scripted world: four power-up definitions, a level table written as JSON and the registered
 * scene classes. Tests feed it by adding a container, telling the manager concerned, and then
 * setting the player's level or last game before a scene is shown. Control then passes through the
 * scene manager, which the helpers tick until a condition holds, and what the screens did is read
 * back from their nodes or from the recorded messages. The level table has to be in place before a
 * level is reported, because the reports look up that table's rewards.
 */
#pragma once
// The end-of-game screens over the shipped registry and scene files, on the test's clock: the
// boot screens' fixture with the main menu reached, a level table of the test's own and the
// messages the screens send heard.
#include "tests/screens/menus/BootScreensFixture.h"

#include "app/TextFormatting.h"
#include "runtime/MessageRC.h"
#include "game/powerups/FervoHelperManager.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Text.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/PlayerGameEnd.h"
#include "screens/framework/PaloLayerProgressTimer.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "screens/framework/PaloLayer2xCoins.h"
#include "screens/results/PaloSceneLevelUp.h"
#include "screens/results/PaloSceneNextLevelPopup.h"
#include "screens/results/ResultsScreenReaders.h"
#include "screens/results/PaloSceneWrapGoldRush.h"
#include "screens/results/PaloSceneWrapSinglePlayer.h"

#include <string>

namespace EndOfGameScreens {

using BootScreens::SentMessages;
using Zazi::RivoriApp::Profile::LevelingManager;

// Every sound asked for, by name, and the other messages the screens send.
class ScreenSounds : public Zazi::Messaging::IHandler {
public:
    // The fixture walks this one list both to add and to remove the handler, so an id put here is
    // registered and released together.
    static constexpr unsigned kIds[] = {698, 855, 338, 541, 872, 877};
    bool HandleMessage(unsigned int id, void* data) override {
        // Message 698 carries a plain C string as its payload. Without a payload it goes to the
        // list of ids like any other message, so a sound is never built from null.
        if (id == 698 && data) sounds.push_back(static_cast<const char*>(data));
        else heard.push_back(id);
        // The viral-popup events, which the menu posts too, by their kind.
        if (id == 855 && data) {
            // The void pointer has to go back to IMessageRC first, since that is the type the
            // payload is read as. The dynamic cast then skips events whose payload is of another
            // kind. Such an event is still in the list of ids, because 855 took the else branch
            // above.
            auto* event = dynamic_cast<Zazi::Messaging::MessageBasicRC<1>*>(static_cast<Zazi::Messaging::IMessageRC*>(data));
            if (event) viralEvents.push_back(event->GetInt());
        }
        return false;
    }
    bool Played(const std::string& sound) const {
        for (const std::string& s : sounds) {
            if (s == sound) return true;
        }
        return false;
    }
    // Named sounds are kept apart, so asking for 698 counts just those that came without a name.
    int Count(unsigned id) const {
        int n = 0;
        for (unsigned h : heard) n += h == id ? 1 : 0;
        return n;
    }
    // Tests call this between steps, so that a later check can't be met by a sound or event from
    // an earlier one.
    void Clear() {
        sounds.clear();
        heard.clear();
        viralEvents.clear();
    }
    std::vector<std::string> sounds;
    std::vector<unsigned> heard;
    std::vector<intptr_t> viralEvents;
};

class EndOfGameScreensTest : public BootScreens::BootScreensTest {
protected:
    EndOfGameScreensTest() {
        (void)Zazi::RivoriApp::PaloSceneCoverFlow::IsRegistered();
        (void)Zazi::RivoriApp::PaloLayerProgressTimer::IsRegistered();
        (void)Zazi::RivoriApp::PaloLayer2xCoins::IsRegistered();
        (void)Zazi::RivoriApp::PaloSceneLevelUp::IsRegistered();
        (void)Zazi::RivoriApp::PaloSceneWrapSinglePlayer::IsRegistered();
        (void)Zazi::RivoriApp::PaloSceneWrapGoldRush::IsRegistered();
        (void)Zazi::RivoriApp::ResultsScreenReadersRegistered();
        const std::string assets = TestSupport::SourceDir() + "/assets/Assets/";
        palo2d::FileUtils::getInstance()->addSearchPath((assets + "Palo2dxImages/").c_str(), false);
        for (unsigned id : ScreenSounds::kIds) Game()->AddHandler(&mSounds, id, false, 1000);
        // Two power-ups and a finisher the rewards can name.
        AddContainer(u"helper", "{\"helpers\": [" + PowerUp(501) + "," + PowerUp(502) + "," + PowerUp(503) + "," + PowerUp(504) + "]}");
        // The manager is dropped and made again after the container was added, so that the new
        // instance starts with definitions 501 to 504 in the store.
        Zazi::RivoriApp::FervoHelperManager::DestroyInstance();
        (void)Zazi::RivoriApp::FervoHelperManager::GetInstance();
    }
    // The handler is registered by address, so it has to be taken out while mSounds still exists.
    // The two managers go as well, so that the next test doesn't inherit this one's power-ups or
    // levels.
    ~EndOfGameScreensTest() override {
        for (unsigned id : ScreenSounds::kIds) Game()->RemoveHandler(&mSounds, id);
        Zazi::RivoriApp::FervoHelperManager::DestroyInstance();
        LevelingManager::DestroyInstance();
    }
    // The definitions differ in their id alone. Whether an id acts as a power-up or as a finisher
    // is decided by the reward that names it.
    static std::string PowerUp(int uId) {
        return "{\"uId\": " + std::to_string(uId) + ", \"active\": 1, \"type\": 0, \"typeId\": 3, \"frequency\": 1, \"maxInMatrix\": 1}";
    }
    static void AddContainer(const char16_t* name, const std::string& json) {
        // Each byte becomes one UTF-16 unit, so the JSON passed here has to be plain ASCII.
        const std::u16string wide(json.begin(), json.end());
        Store()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), name));
    }
    // A level table of three levels after the first: level 2 gives the rewards given, levels 3 and
    // 4 give 50 and 75 coins. Each level needs 100 experience.
    static void SetLevels(const std::string& level2Rewards) {
        AddContainer(u"LevelingAwards",
                     "{\"xpPerSinglePlayerGame\": 40, \"levels\": ["
                     "{\"level\": 1, \"xpToNext\": 100, \"rewards\": []},"
                     "{\"level\": 2, \"xpToNext\": 100, \"rewards\": [" + level2Rewards + "]},"
                     "{\"level\": 3, \"xpToNext\": 100, \"rewards\": [{\"type\": \"coins\", \"quantity\": 50}]},"
                     "{\"level\": 4, \"xpToNext\": 100, \"rewards\": [{\"type\": \"coins\", \"quantity\": 75}]},"
                     "{\"level\": 5, \"xpToNext\": 100, \"rewards\": []}],"
                     "\"userSkillAcquisition\": [{\"minLevel\": 1, \"maxLevel\": 10, \"stage\": \"STRID_CORE_LEVEL_CLASSIFICATION_TAG1\"}]}");
        // The manager is told by hand that its container was replaced. The cast is there because
        // the payload is a non-const void pointer.
        LevelingManager::GetInstance()->HandleMessage(JsonSettingsStore::kMessageContainerReplaced, const_cast<char*>("LevelingAwards"));
    }
    // The player reaches the levels up to the index, as the end of a game reports them.
    static void ReachLevel(int32_t from, int32_t to) {
        // The player already stands at the last level when the reports go out, one for each level
        // passed. Indexes count from 0, so going from 0 to 2 reports 1 and 2, which are levels 2
        // and 3 of the table.
        Player()->SetLevelIndex(to);
        for (int32_t index = from + 1; index <= to; ++index) {
            // The index itself travels in the pointer's value; it isn't an address and must not be
            // dereferenced.
            LevelingManager::GetInstance()->HandleMessage(LevelingManager::kMessageLevelReached, reinterpret_cast<void*>(static_cast<intptr_t>(index)));
        }
    }
    // Both have to be over before a scene counts as reached: the switch between states and the
    // visual transition.
    bool Idle() const { return mScenes->GetStateSwitchPhase() == 0 && !mScenes->IsTransitionBusy(); }
    void ShowMenu() {
        mScenes->ChangeScene("CoverFlow", false);
        ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == "CoverFlow"; }));
    }
    // The touch goes straight to the screen's handler, with no hit test and no check that the
    // button is visible. Callers therefore wait for visibility themselves where it matters.
    template <typename Screen>
    void Tap(Screen* screen, palo2d::Node* node) {
        auto* button = dynamic_cast<palo2d::ui::Button*>(node);
        ASSERT_NE(button, nullptr);
        ASSERT_NE(screen, nullptr);
        screen->OnTouch(button, palo2d::ui::Widget::TouchEventType::ENDED);
    }
    // A missing node gives a readable marker, so a comparison fails with that text and the test
    // doesn't stop on a null pointer.
    std::string TextOf(const char* view, const char* name) const {
        auto* text = Child<palo2d::ui::Text>(view, name);
        return text ? std::string(text->getString().c_str()) : std::string("<missing>");
    }
    // The figure with "," standing for the language's separator, as the screens group digits.
    static std::string Grouped(const std::string& figure) {
        // With a separator of "." the figure "1,500" becomes "1.500". Characters other than commas
        // pass through unchanged, which lets callers give "40 XP" as well.
        const std::string separator = Zazi::RivoriApp::GetLocalizedText("STRID_CORE_GENERIC_SEPARATOR").c_str();
        std::string out;
        for (char c : figure) out += c == ',' ? separator : std::string(1, c);
        return out;
    }
    // A node that isn't found counts as not shown. Names expected to be hidden must therefore
    // match the scene file exactly for the check to mean anything.
    bool Shown(const char* view, const char* name) const {
        palo2d::Node* node = Child<palo2d::Node>(view, name);
        return node && node->isVisible();
    }

    ScreenSounds mSounds;
};

} // namespace EndOfGameScreens
