#pragma once
// The edit-profile screen ("CoverFlowEditProfile"): the player types a display name and picks a
// picture from a grid, or logs in to the social network instead. OK stores both and leaves (a
// name too short for it keeps OK dimmed, and a line under the pictures says why); a
// social login leaves once the player's data came back from the server. Opened with a follow-up
// (1 tournaments, 3 battles lobby) it goes on to that screen when it finishes.
//
// Name entry takes the window's text input through the keyboard modules the application hands
// over (the virtual keyboard when there is one, else the physical keyboard's keys): return or
// escape ends it, backspace removes the last whole character, and a name takes characters only
// while it is at most 11 bytes long.
#include "platform/Keyboard.h"
#include "runtime/kelvstl/string.h"
#include "screens/framework/PaloScreenWidget.h"
#include "screens/menus/PaloLayerProfilePicItem.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
class Layout;
class ScrollView;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloSceneEditProfile : public PaloScreenWidget<PaloSceneEditProfile>,
                             public Brasq::IKeyListener,
                             public Brasq::ICharacterListener,
                             public Brasq::IVirtualKeyboardListener,
                             public PaloLayerProfilePicItem::IOwner {
public:
    static constexpr const char* kViewName = "CoverFlowEditProfile";
    static constexpr const char* kSceneFile = "Scene_CoverFlow/Scene_CoverFlow_EditProfile.csb";
    // The name panel was tapped; the screen answers its own message by starting name entry.
    static constexpr unsigned int kMsgStartNameEntry = 121;
    // A name takes a character only while it holds at most this many bytes.
    static constexpr size_t kMaxNameBytesBeforeCharacter = 11;
    // OK needs more than this many bytes once spaces and tabs are trimmed from both ends.
    static constexpr size_t kMinTrimmedNameBytes = 2;
    static constexpr int32_t kKeyBackspace = 8;
    static constexpr int32_t kKeyReturn = 13;
    static constexpr int32_t kKeyEscape = 27;
    // The follow-up values of the open request.
    static constexpr int32_t kFollowUpNone = -1;
    static constexpr int32_t kFollowUpTournaments = 1;
    static constexpr int32_t kFollowUpBattles = 3;

    static bool IsRegistered();
    // The application's keyboard modules (either may be null); they outlive every screen.
    static void SetKeyboards(Brasq::IVirtualKeyboard* virtualKeyboard, Brasq::IKeyboard* physicalKeyboard);

    // The grid's columns for a view of width W and cells of width cw: at least one, so that a
    // view narrower than a cell still lays every picture out (one per row).
    static int32_t GridColumns(float viewWidth, float cellWidth);
    // The bytes of the name without spaces and tabs at either end.
    static size_t TrimmedLength(const kelvstl::string& name);
    // The name without its last UTF-8 character (all of its bytes); an empty name stays empty.
    static void RemoveLastCharacter(kelvstl::string& name);

    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewShown() override;
    void OnViewHidden() override;
    void OnViewUnload() override;
    bool HandleMessage(unsigned int id, void* data) override;

    void OnKeyDown(Brasq::IKeyboard* source, int32_t key) override;
    void OnKeyRepeat(Brasq::IKeyboard*, int32_t) override {}
    void OnKeyUp(Brasq::IKeyboard*, int32_t) override {}
    void OnKeyOther(Brasq::IKeyboard*, int32_t) override {}
    void OnCharacter(Brasq::IKeyboard* source, char16_t character) override;
    void OnKeyboardVisibilityChanged(Brasq::IVirtualKeyboard* source, bool visible) override;
    void OnKeyboardVisibilityChanging(Brasq::IVirtualKeyboard*, int) override {}

    PaloLayerProfilePicItem* GetSelectedItem() const override { return mSelectedItem; }
    void SetSelectedItem(PaloLayerProfilePicItem* item) override;

    void StartNameEntry();
    void OnOkButton();
    void OnSocialButton();

    const kelvstl::string& GetName() const { return mName; }
    int32_t GetPictureId() const { return mPictureId; }
    bool IsEditing() const { return mEditing; }
    int32_t GetFollowUp() const { return mFollowUp; }
    palo2d::ui::ScrollView* GetAvatarGrid() const { return mAvatarGrid; }
    palo2d::ui::Button* GetOkButton() const { return mOkButton; }
    palo2d::ui::Layout* GetNamePanel() const { return mNamePanel; }
    palo2d::ui::Text* GetNameRule() const { return mNameRule; }

private:
    void BuildAvatarGrid();
    void Refresh();
    void RefreshNameText();
    void RefreshSocialButton();
    void EnableOk(bool enabled);
    void EndNameEntry();
    void Finish();

    palo2d::ui::Layout* mNamePanel = nullptr;
    palo2d::ui::Button* mOkButton = nullptr;
    // The plate drawn under OK, dimmed while OK is off, and the line that says why it is.
    palo2d::Node* mOkPlate = nullptr;
    palo2d::ui::Text* mNameRule = nullptr;
    palo2d::ui::Button* mSocialButton = nullptr;
    palo2d::ui::Text* mNameText = nullptr;
    palo2d::ui::Text* mSocialText = nullptr;
    palo2d::ui::ScrollView* mAvatarGrid = nullptr;
    palo2d::Node* mDummyItem = nullptr;
    palo2d::Node* mScrim = nullptr;
    PaloLayerProfilePicItem* mSelectedItem = nullptr;
    int32_t mPictureId = 1;
    kelvstl::string mName;
    bool mEditing = false;
    int32_t mFollowUp = kFollowUpNone;
    // The keyboard whose listeners this screen joined for the running entry, so that the entry's
    // end leaves the same one.
    Brasq::IVirtualKeyboard* mEntryVirtualKeyboard = nullptr;
    Brasq::IKeyboard* mEntryPhysicalKeyboard = nullptr;
};

} // namespace Zazi::RivoriApp
