#pragma once
// One named animation of a legacy UI file: its tracks (one per animated widget), whether it
// repeats, the seconds per frame step and the length of its longest track. It only loads and
// keeps; each track plays, stops and poses on its own.
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/containers.h"

namespace Zazi::Json {
class JsonDomNode;
}

namespace palo2d {
class Scheduler;
}

namespace palostudio {

class ActionNode;
class BinaryJsonLoader;
struct BinaryJsonNode;

class ActionObject : public palo2d::Ref {
public:
    static ActionObject* create();
    ~ActionObject() override;

    void loadFromJson(const Zazi::Json::JsonDomNode& object, palo2d::Ref* root);
    void loadFromBinary(const BinaryJsonLoader* loader, const BinaryJsonNode* node, palo2d::Ref* root);

    const kelvstl::string& getName() const { return mName; }
    bool getLoop() const { return mLoop; }
    float getUnitTime() const { return mUnitTime; }
    float getTotalTime() const { return mTotalTime; }
    const kelvstl::vector<ActionNode*>& getActionNodes() const { return mActionNodes; }

protected:
    ActionObject();

private:
    // Loads one track, gives it the unit time (which builds its action) and keeps it; answers its
    // span in frame steps.
    int32_t keepTrack(ActionNode* track);

    // Each retained.
    kelvstl::vector<ActionNode*> mActionNodes;
    kelvstl::string mName;
    bool mLoop = false;
    float mUnitTime = 0.1f;
    float mTotalTime = 0.0f;
    // Retained; may be null without a director.
    palo2d::Scheduler* mScheduler = nullptr;
};

} // namespace palostudio
