#pragma once
// One profile picture with its look (normal, selected, social-network, ranked) and an optional
// rank number, placed by the edit-profile grid and the battle screens; and the lock laid over a
// social button while social features are locked for an under-age player.
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class ImageView;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class ProfilePic;

class PaloLayerProfilePicItem : public PaloScreenWidget<PaloLayerProfilePicItem> {
public:
    static constexpr const char* kSceneFile = "Scene_CoverFlow/Layer_ProfilePicItem.csb";

    enum State : int32_t { kNormal = 0, kSelected = 1, kSocialNetwork = 2, kRanked = 3 };

    // The screen whose grid holds the items; it keeps which one is selected and the picture id
    // the player chose.
    class IOwner {
    public:
        virtual ~IOwner() = default;
        virtual PaloLayerProfilePicItem* GetSelectedItem() const = 0;
        virtual void SetSelectedItem(PaloLayerProfilePicItem* item) = 0;
    };

    static bool IsRegistered();
    // The animation of a state; any value outside the four plays the normal look.
    static const char* StateAnimation(int32_t state);

    void LoadMembers() override;
    void OnViewUnload() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    void SetOwner(IOwner* owner) { mOwner = owner; }
    void SetProfilePic(ProfilePic* picture);
    ProfilePic* GetProfilePic() const { return mPicture; }
    void SetImage(const kelvstl::string& fileName);
    void SetState(int32_t state);
    int32_t GetState() const { return mState; }
    void SetRank(int32_t rank);

private:
    palo2d::ui::ImageView* mImage = nullptr;
    palo2d::ui::Text* mRank = nullptr;
    IOwner* mOwner = nullptr;
    ProfilePic* mPicture = nullptr;
    int32_t mState = kNormal;
};

// Its look is all in its scene file ("Common/Layer_FBLock.csb"); the social lock places it.
class PaloLayerFbLockItem : public PaloScreenWidget<PaloLayerFbLockItem> {
public:
    static bool IsRegistered();
};

} // namespace Zazi::RivoriApp
