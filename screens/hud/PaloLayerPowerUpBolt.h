#pragma once
// The three small layers of one Bolt strike: the lightning beam, the bolt at the struck cell and
// the screen flash. Each plays named animations of its own scene file's timeline; the beam and the
// bolt report the end of each animation through a callback, by which the bolt scene sequences
// the strike.
#include "palo/loader/WidgetCallBackHandlerProtocol.h"
#include "palo/loader/WidgetReader.h"
#include "palo/widgets/Widget.h"
#include "screens/framework/IPaloViewLifeCycle.h"

#include <functional>

namespace palo2d::ui {
class ImageView;
}

namespace palostudio::timeline {
class ActionTimeline;
}

namespace Zazi::RivoriApp {

// The callback lookups of a layer that answers none of them.
class PaloNoCallbacks : public palostudio::WidgetCallBackHandlerProtocol {
public:
    palo2d::ui::Widget::TouchCallback findTouchCallback(const kelvstl::string&) override { return {}; }
    palo2d::ui::Widget::ClickCallback findClickCallback(const kelvstl::string&) override { return {}; }
    palo2d::ui::Widget::StudioEventCallback findEventCallback(const kelvstl::string&) override { return {}; }
};

// Whether a timeline's animation name is the given one.
bool SameName(const kelvstl::string& name, const char* wanted);

// The timeline of a layer's scene file, made and retained; null when the file has none.
palostudio::timeline::ActionTimeline* LoadLayerTimeline(const char* sceneFile);
// Stops, releases and forgets a timeline still held.
void ReleaseLayerTimeline(palostudio::timeline::ActionTimeline*& timeline);
// Plays the named animation of the timeline once on the node, with its end reported to the
// callback; false, with nothing played, when the timeline lacks it.
bool PlayLayerAnimation(palo2d::Node* node, palostudio::timeline::ActionTimeline* timeline, const char* name,
                        const std::function<void(const kelvstl::string&)>& finished);

class PaloLayerPowerUpBolt : public palo2d::ui::Widget,
                             public PaloNoCallbacks,
                             public IPaloViewLifeCycle {
public:
    enum BoltAnimationType : int32_t { kIdle = 0, kBlast = 1 };
    static constexpr const char* kSceneFile = "Scene_Game/PowerUps/Bolt/Layer_Bolt.csb";
    static PaloLayerPowerUpBolt* create();
    ~PaloLayerPowerUpBolt() override;

    void LoadMembers() override;
    void OnViewUnload() override { UnloadMembers(); }
    virtual void UnloadMembers();
    void PlayAnimation(int32_t type);
    void OnAnimationFinished(const kelvstl::string& name);

    std::function<void(BoltAnimationType)> AnimationFinishedCallback;
    palostudio::timeline::ActionTimeline* GetTimeline() const { return mTimeline; }

private:
    palostudio::timeline::ActionTimeline* mTimeline = nullptr;
};

class PaloLayerPowerUpBoltLightning : public palo2d::ui::Widget,
                                      public PaloNoCallbacks,
                                      public IPaloViewLifeCycle {
public:
    enum LightningAnimationType : int32_t { kIdle = 0, kFade = 1 };
    static constexpr const char* kSceneFile = "Scene_Game/PowerUps/Bolt/Layer_Lighting.csb";
    static PaloLayerPowerUpBoltLightning* create();
    ~PaloLayerPowerUpBoltLightning() override;

    void LoadMembers() override;
    void OnViewUnload() override { UnloadMembers(); }
    virtual void UnloadMembers();
    void PlayAnimation(int32_t type);
    void OnAnimationFinished(const kelvstl::string& name);
    void SetBeamScaleY(float scale);

    std::function<void(LightningAnimationType)> AnimationFinishedCallback;
    palostudio::timeline::ActionTimeline* GetTimeline() const { return mTimeline; }
    palo2d::Node* GetBeamPanel() const { return mBeamPanel; }

private:
    palostudio::timeline::ActionTimeline* mTimeline = nullptr;
    palo2d::Node* mBeamPanel = nullptr;
};

class PaloLayerPowerUpBoltFlash : public palo2d::ui::Widget,
                                  public PaloNoCallbacks,
                                  public IPaloViewLifeCycle {
public:
    static constexpr const char* kSceneFile = "Scene_Game/PowerUps/Bolt/Layer_Flash.csb";
    static PaloLayerPowerUpBoltFlash* create();
    ~PaloLayerPowerUpBoltFlash() override;

    void LoadMembers() override;
    void OnViewUnload() override { UnloadMembers(); }
    virtual void UnloadMembers();
    void PlayFlash();

    palostudio::timeline::ActionTimeline* GetTimeline() const { return mTimeline; }

private:
    palostudio::timeline::ActionTimeline* mTimeline = nullptr;
    palo2d::ui::ImageView* mFlashImage = nullptr;
};

// One reader per layer class, creating the layer and applying its scene-file options.
template <class Layer>
class PaloBoltLayerReader : public palostudio::WidgetReader {
public:
    static PaloBoltLayerReader* getInstance() {
        static PaloBoltLayerReader* const instance = new PaloBoltLayerReader();
        return instance;
    }
    static palo2d::Ref* createInstance() { return getInstance(); }
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override {
        Layer* layer = Layer::create();
        if (layer) applyOptions(layer, options);
        return layer;
    }
};
using PaloLayerPowerUpBoltReader = PaloBoltLayerReader<PaloLayerPowerUpBolt>;
using PaloLayerPowerUpBoltLightningReader = PaloBoltLayerReader<PaloLayerPowerUpBoltLightning>;
using PaloLayerPowerUpBoltFlashReader = PaloBoltLayerReader<PaloLayerPowerUpBoltFlash>;

} // namespace Zazi::RivoriApp
