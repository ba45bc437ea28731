/*
 * Builds timeline actions from scene files and hands out clones of them. A request looks its name
 * up in one map shared by all formats; on a miss the binary path verifies the buffer, picks a
 * frame builder by property name for each timeline and sorts the timelines, while the JSON path
 * picks a loader by frame type. A finished prototype is retained in the map before its clone is
 * returned. The small source class at the end of the first unnamed namespace forwards the scene
 * loader's calls to the single cache instance.
 */
#include "palo/timeline/TimelineCache.h"

#include "data/json/JsonDomDocument.h"
#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "palo/loader/CSLoader.h"
#include "palo/loader/SceneFile_generated.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/FileUtils.h"
#include "palo/runtime/GLView.h"
#include "palo/scene/JsonValueHelper.h"
#include "palo/scene/Node.h"
#include "palo/scene/SpriteFrameCache.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/timeline/Frame.h"
#include "palo/timeline/Timeline.h"

#include <cstring>

namespace palostudio::timeline {

namespace {

using namespace palostudio::scenefile;

// Scene positions are authored for the reference size and follow the area the screens are laid
// out in: the view's design resolution, in the points the scene graph uses. (The window's frame
// is in pixels: a window of another size or shape than the design showed the timelines' nodes
// off their places, a landscape one the menus' header behind the console.) Without a view or a
// reference size they stay as authored, rather than becoming infinite.
palo2d::Vec2 ScaledToFrame(float x, float y) {
    palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance();
    palo2d::GLView* view = director ? director->getOpenGLView() : nullptr;
    if (!view) return palo2d::Vec2(x, y);
    const palo2d::Size& reference = director->getReferenceSize();
    const palo2d::Size& area = view->getDesignResolutionSize();
    if (reference.width <= 0.0f || reference.height <= 0.0f) return palo2d::Vec2(x, y);
    // Each axis scales on its own: with a reference of 960 x 640 and an area of 1920 x 960, the
    // point (480, 320) becomes (960, 480).
    return palo2d::Vec2(x / reference.width * area.width, y / reference.height * area.height);
}

void ReadEasingData(Frame* frame, const EasingDataTable* easing) {
    // Without easing data the frame keeps the tween type and parameters it was created with.
    if (!easing) return;
    frame->setTweenType(easing->type());
    if (const auto* points = easing->points()) {
        // The curve's control points are flattened into x, y pairs in file order: (0.2, 0) and
        // (0.8, 1) become 0.2, 0, 0.8, 1.
        kelvstl::vector<float> params;
        params.reserve(points->size() * 2);
        for (const FlatVec2* point : *points) {
            params.push_back(point->x());
            params.push_back(point->y());
        }
        frame->setEasingParams(params);
    }
}

// Works for a table of any type that has frameIndex() and tween(); used directly by the frames
// whose easing is not read.
template <typename Table>
void ReadCommon(Frame* frame, const Table* table) {
    frame->setFrameIndex(static_cast<uint32_t>(table->frameIndex()));
    frame->setTween(table->tween());
}

template <typename Table>
void ReadCommonAndEasing(Frame* frame, const Table* table) {
    ReadCommon(frame, table);
    ReadEasingData(frame, table->easingData());
}

// Each builder answers null when the frame lacks its sub-table or a required value.
Frame* BuildPositionFrame(const SceneFrame* flat) {
    const PointFrameTable* table = flat->pointFrame();
    if (!table || !table->position()) return nullptr;
    PositionFrame* frame = PositionFrame::create();
    if (!frame) return nullptr;
    frame->setPosition(ScaledToFrame(table->position()->x(), table->position()->y()));
    ReadCommonAndEasing(frame, table);
    return frame;
}

// Scale, rotation skew and anchor point share the scale table, and only the setter differs.
// Callers must name Kind explicitly: a lambda is not a std::function, so the type could not be
// deduced from it.
template <typename Kind>
Kind* BuildXYFrame(const SceneFrame* flat, const std::function<void(Kind*, float, float)>& set) {
    const ScaleFrameTable* table = flat->scaleFrame();
    if (!table || !table->scale()) return nullptr;
    Kind* frame = Kind::create();
    if (!frame) return nullptr;
    set(frame, table->scale()->x(), table->scale()->y());
    ReadCommonAndEasing(frame, table);
    return frame;
}

Frame* BuildScaleFrame(const SceneFrame* flat) {
    return BuildXYFrame<ScaleFrame>(flat, [](ScaleFrame* frame, float x, float y) {
        frame->setScaleX(x);
        frame->setScaleY(y);
    });
}

Frame* BuildRotationSkewFrame(const SceneFrame* flat) {
    return BuildXYFrame<RotationSkewFrame>(flat, [](RotationSkewFrame* frame, float x, float y) {
        frame->setSkewX(x);
        frame->setSkewY(y);
    });
}

Frame* BuildAnchorPointFrame(const SceneFrame* flat) {
    // The anchor is passed on as stored, without the scaling to the design area that positions
    // get.
    return BuildXYFrame<AnchorPointFrame>(
        flat, [](AnchorPointFrame* frame, float x, float y) { frame->setAnchorPoint(palo2d::Vec2(x, y)); });
}

Frame* BuildColorFrame(const SceneFrame* flat) {
    const ColorFrameTable* table = flat->colorFrame();
    if (!table || !table->color()) return nullptr;
    ColorFrame* frame = ColorFrame::create();
    if (!frame) return nullptr;
    frame->setColor(palo2d::Color3B(table->color()->r(), table->color()->g(), table->color()->b()));
    ReadCommonAndEasing(frame, table);
    return frame;
}

// The name is kept only when the sprite-frame cache knows it now: the file's node tree, whose
// build loads its sprite sheets, comes before its timeline.
Frame* BuildTextureFrame(const SceneFrame* flat) {
    const TextureFrameTable* table = flat->textureFrame();
    if (!table || !table->textureFile()) return nullptr;
    TextureFrame* frame = TextureFrame::create();
    if (!frame) return nullptr;
    const kelvstl::string path = table->textureFile()->path() ? table->textureFile()->path()->c_str() : "";
    // A name the cache does not know leaves the texture name unset, but the frame is still
    // returned and keeps its place in the timeline.
    if (palo2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(path)) frame->setTextureName(path);
    ReadCommonAndEasing(frame, table);
    return frame;
}

Frame* BuildEventFrame(const SceneFrame* flat) {
    const EventFrameTable* table = flat->eventFrame();
    if (!table || !table->value()) return nullptr;
    EventFrame* frame = EventFrame::create();
    if (!frame) return nullptr;
    frame->setEvent(table->value()->c_str());
    ReadCommonAndEasing(frame, table);
    return frame;
}

Frame* BuildZOrderFrame(const SceneFrame* flat) {
    const IntFrameTable* table = flat->intFrame();
    if (!table) return nullptr;
    ZOrderFrame* frame = ZOrderFrame::create();
    if (!frame) return nullptr;
    frame->setZOrder(table->value());
    ReadCommonAndEasing(frame, table);
    return frame;
}

// Alpha frames read no curve: they always tween linearly.
Frame* BuildAlphaFrame(const SceneFrame* flat) {
    const IntFrameTable* table = flat->intFrame();
    if (!table) return nullptr;
    AlphaFrame* frame = AlphaFrame::create();
    if (!frame) return nullptr;
    // Only the low eight bits are kept, so a value outside 0 to 255 wraps instead of clamping: 300
    // becomes 44 and -1 becomes 255.
    frame->setAlpha(static_cast<uint8_t>(static_cast<uint32_t>(table->value()) & 0xffu));
    ReadCommon(frame, table);
    return frame;
}

Frame* BuildVisibleFrame(const SceneFrame* flat) {
    const BoolFrameTable* table = flat->boolFrame();
    if (!table) return nullptr;
    VisibleFrame* frame = VisibleFrame::create();
    if (!frame) return nullptr;
    frame->setVisible(table->value());
    ReadCommonAndEasing(frame, table);
    return frame;
}

Frame* BuildInnerActionFrame(const SceneFrame* flat) {
    const InnerActionFrameTable* table = flat->innerActionFrame();
    if (!table) return nullptr;
    InnerActionFrame* frame = InnerActionFrame::create();
    if (!frame) return nullptr;
    frame->setInnerActionType(table->innerActionType());
    frame->setSingleFrameIndex(table->singleFrameIndex());
    frame->setEnterWithName(true);
    // The name is optional in the table; a missing one is passed as empty text, as calling c_str()
    // through a null pointer would be undefined.
    frame->setAnimationName(table->currentAnimationName() ? table->currentAnimationName()->c_str() : "");
    ReadCommonAndEasing(frame, table);
    return frame;
}

Frame* BuildBlendFuncFrame(const SceneFrame* flat) {
    const BlendFrameTable* table = flat->blendFrame();
    if (!table) return nullptr;
    BlendFuncFrame* frame = BlendFuncFrame::create();
    if (!frame) return nullptr;
    // This pair stays in force when the table carries no blend function; otherwise source and
    // destination are both replaced.
    palo2d::BlendFunc blendFunc{1, 771};
    if (const FlatBlendFunc* flatBlend = table->blendFunc()) {
        blendFunc.src = static_cast<uint32_t>(flatBlend->src());
        blendFunc.dst = static_cast<uint32_t>(flatBlend->dst());
    }
    frame->setBlendFunc(blendFunc);
    // As with alpha frames, no curve is read for a blend frame.
    ReadCommon(frame, table);
    return frame;
}

using FrameBuilder = Frame* (*)(const SceneFrame*);

// The match is exact and case-sensitive. A new property needs its builder listed in this table, or
// its timelines come out without frames.
FrameBuilder BuilderForProperty(const kelvstl::string& property) {
    static const struct {
        const char* name;
        FrameBuilder builder;
    } kBuilders[] = {
        {"Position", &BuildPositionFrame},       {"Scale", &BuildScaleFrame},
        {"RotationSkew", &BuildRotationSkewFrame}, {"AnchorPoint", &BuildAnchorPointFrame},
        {"CColor", &BuildColorFrame},            {"FileData", &BuildTextureFrame},
        {"FrameEvent", &BuildEventFrame},        {"ZOrder", &BuildZOrderFrame},
        {"Alpha", &BuildAlphaFrame},             {"VisibleForFrame", &BuildVisibleFrame},
        {"ActionValue", &BuildInnerActionFrame}, {"BlendFunc", &BuildBlendFuncFrame},
    };
    for (const auto& entry : kBuilders) {
        if (property == entry.name) return entry.builder;
    }
    return nullptr;
}

Timeline* BuildTimeline(const SceneTimeline* table) {
    // The caller reads the property again after a non-null answer, so a table without one must be
    // refused here.
    if (!table->property() || table->property()->size() == 0) return nullptr;
    Timeline* timeline = Timeline::create();
    if (!timeline) return nullptr;
    timeline->setActionTag(table->actionTag());
    const FrameBuilder builder = BuilderForProperty(table->property()->c_str());
    // An unknown property still gives a timeline with its action tag but no frames, and seeking or
    // stepping such a timeline does nothing.
    if (!builder || !table->frames()) return timeline;
    // Frames are added in file order with no sort, so the file has to list them by ascending frame
    // index for the timeline's search to work.
    for (const SceneFrame* flat : *table->frames()) {
        // A frame that cannot be built is left out and its neighbours join up: of keys at 0, 10
        // and 20, losing the one at 10 leaves a single span from 0 to 20.
        if (Frame* frame = builder(flat)) timeline->addFrame(frame);
    }
    return timeline;
}

// What the scene loader calls: the cache, seen through the loader's interface.
class TimelineCacheSource : public palo2d::CSLoader::TimelineSource {
public:
    palo2d::Action* createActionFromBinaryFile(const kelvstl::string& fileName) override {
        return TimelineCache::getInstance()->createActionFromBinaryFile(fileName);
    }
    palo2d::Action* createActionFromBinaryData(const palo2d::Data& data, const kelvstl::string& fileName) override {
        return TimelineCache::getInstance()->createActionFromBinaryData(data, fileName);
    }
    void runPausedAtStart(palo2d::Node* node, palo2d::Action* timeline, float speed) override {
        // The loader's interface knows only the base action, so the concrete type is recovered
        // here; a null node or an action of another type starts nothing.
        auto* action = dynamic_cast<ActionTimeline*>(timeline);
        if (!node || !action) return;
        action->setTimeSpeed(speed);
        node->runAction(action);
        action->gotoFrameAndPause(0);
    }
    void loadJsonContent(const kelvstl::string& fileName, const kelvstl::string& text) override {
        TimelineCache::getInstance()->loadJsonContent(fileName, text);
    }
};

} // namespace

TimelineCache* TimelineCache::getInstance() {
    // Held through a pointer, so no destructor runs at exit and code that runs late in the
    // shutdown can still reach the cache.
    static TimelineCache* const sInstance = new TimelineCache();
    return sInstance;
}

void TimelineCache::installInSceneLoader() {
    // Static because the loader is given its address, which must stay valid after this call
    // returns.
    static TimelineCacheSource sSource;
    palo2d::CSLoader::setTimelineSource(&sSource);
}

ActionTimeline* TimelineCache::findAction(const kelvstl::string& fileName) const {
    // The name is compared as plain text with no path clean-up, so two spellings of one file's
    // path get two separate prototypes.
    auto found = mActions.find(fileName);
    return found == mActions.end() ? nullptr : found->second;
}

namespace {
// Passes a failed load through as null. Requests get the clone and not the prototype, because an
// action's timelines hold its play position.
ActionTimeline* CloneOf(ActionTimeline* prototype) { return prototype ? prototype->clone() : nullptr; }
} // namespace

ActionTimeline* TimelineCache::createActionFromBinaryFile(const kelvstl::string& fileName) {
    ActionTimeline* action = findAction(fileName);
    return CloneOf(action ? action : loadBinaryFile(fileName));
}

ActionTimeline* TimelineCache::createActionFromBinaryData(const palo2d::Data& data, const kelvstl::string& fileName) {
    // A name already in the map wins over the data passed in, which is then not looked at. To take
    // new content under an old name, call removeAction first.
    ActionTimeline* action = findAction(fileName);
    return CloneOf(action ? action : loadBinaryData(data, fileName));
}

ActionTimeline* TimelineCache::createActionFromJsonFile(const kelvstl::string& fileName) {
    // Checked here as well as in loadJsonContent, since loadJsonFile reads the whole file before
    // it gets to that check.
    ActionTimeline* action = findAction(fileName);
    return CloneOf(action ? action : loadJsonFile(fileName));
}

ActionTimeline* TimelineCache::createActionFromJsonContent(const kelvstl::string& fileName,
                                                           const kelvstl::string& content) {
    ActionTimeline* action = findAction(fileName);
    return CloneOf(action ? action : loadJsonContent(fileName, content));
}

ActionTimeline* TimelineCache::loadBinaryFile(const kelvstl::string& fileName) {
    if (ActionTimeline* cached = findAction(fileName)) return cached;
    palo2d::Data buffer;
    // The archive is asked first, so a file present in both places comes from the archive. A file
    // in neither leaves the buffer empty, and the build below answers null.
    if (palo2d::FileUtils::isFileInArchive(fileName)) {
        buffer = palo2d::FileUtils::getDataFromArchive(fileName);
    } else if (palo2d::FileUtils::getInstance()->isFileExist(fileName)) {
        buffer = palo2d::FileUtils::getInstance()->getDataFromFile(fileName);
    }
    ActionTimeline* action = buildActionFromBuffer(buffer);
    if (action) cacheAction(fileName, action);
    return action;
}

ActionTimeline* TimelineCache::loadBinaryData(const palo2d::Data& data, const kelvstl::string& fileName) {
    if (ActionTimeline* cached = findAction(fileName)) return cached;
    ActionTimeline* action = buildActionFromBuffer(data);
    if (action) cacheAction(fileName, action);
    return action;
}

ActionTimeline* TimelineCache::buildActionFromBuffer(const palo2d::Data& buffer) {
    // A missing, empty or damaged file gives no action (and no cache entry), so a later request
    // for the name tries again.
    if (buffer.isNull() || buffer.getSize() <= 0) return nullptr;
    // Must come before the root is taken: FlatBuffers accessors follow offsets stored in the data
    // without checking them, and a damaged offset would lead outside the buffer.
    if (!palo2d::CSLoader::verifySceneFile(buffer.getBytes(), static_cast<size_t>(buffer.getSize()))) return nullptr;
    // The root and the tables reached from it point into the buffer's bytes, so the buffer has to
    // outlive their use.
    const SceneFileRoot* root = GetSceneFileRoot(buffer.getBytes());
    const SceneAction* table = root->action();
    if (!table) return nullptr;
    ActionTimeline* action = ActionTimeline::create();
    if (!action) return nullptr;
    action->setDuration(table->duration());
    action->setTimeSpeed(table->speed());
    if (const auto* infos = root->animationList()) {
        for (const AnimationInfoTable* info : *infos) {
            // An unnamed animation is skipped, as its name is dereferenced on the next line.
            if (!info->name()) continue;
            action->addAnimationInfo(AnimationInfo(info->name()->c_str(), info->startIndex(), info->endIndex()));
        }
    }
    // Sorted by property name, equal names in reverse file order: the order in which one node's
    // properties are applied at each frame (the blend pair before the texture).
    kelvstl::vector<std::pair<kelvstl::string, Timeline*>> sorted;
    if (const auto* timelines = table->timelines()) {
        for (const SceneTimeline* flat : *timelines) {
            Timeline* timeline = BuildTimeline(flat);
            if (!timeline) continue;
            // Not null here: BuildTimeline answers null for a table without a property.
            const kelvstl::string property = flat->property()->c_str();
            auto place = sorted.begin();
            while (place != sorted.end() && place->first < property) ++place;
            // The scan stops at the first entry not less than the property, so an equal name goes
            // in front of the earlier ones. Scale A, Position B, Scale C in the file end up as
            // Position B, Scale C, Scale A.
            sorted.insert(place, {property, timeline});
        }
    }
    // The vector takes no references; the autoreleased timelines stay alive up to here because no
    // autorelease pool is drained in between.
    for (const auto& entry : sorted) action->addTimeline(entry.second);
    return action;
}

ActionTimeline* TimelineCache::loadJsonFile(const kelvstl::string& fileName) {
    palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
    // The resolved path serves only the read; the prototype is cached under the name as the caller
    // gave it, which is what later lookups use.
    const kelvstl::string content = files->getStringFromFile(files->fullPathForFilename(fileName));
    return loadJsonContent(fileName, content);
}

ActionTimeline* TimelineCache::loadJsonContent(const kelvstl::string& fileName, const kelvstl::string& content) {
    if (ActionTimeline* cached = findAction(fileName)) return cached;
    // The root node below refers into this document, so the document must stay in scope until the
    // last value has been read.
    Zazi::Json::JsonDomDocument document;
    if (!content.empty()) {
        Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&document, content.data(), content.size(), true);
    }
    const JsonValueHelper& helper = *JsonValueHelper::getInstance();
    // An empty document has no members, so every key below takes its default.
    const Zazi::Json::JsonDomNode& root = document.mElements.empty() ? static_cast<const Zazi::Json::JsonDomNode&>(document)
                                                                      : *document.mElements.front();
    const Zazi::Json::JsonDomNode& json = helper.getSubDictionary(root, "action");
    ActionTimeline* action = ActionTimeline::create();
    if (!action) return nullptr;
    // With empty text the action gets duration 0, speed 1 and no timelines, and is cached like one
    // built from a full document.
    action->setDuration(helper.getIntValue(json, "duration", 0));
    action->setTimeSpeed(helper.getFloatValue(json, "speed", 1.0f));
    const int32_t count = helper.getArrayCount(json, "timelines", 0);
    for (int32_t i = 0; i < count; ++i) {
        if (Timeline* timeline = loadJsonTimeline(helper.getArrayItem(json, "timelines", i))) action->addTimeline(timeline);
    }
    cacheAction(fileName, action);
    return action;
}

Timeline* TimelineCache::loadJsonTimeline(const Zazi::Json::JsonDomNode& json) {
    const JsonValueHelper& helper = *JsonValueHelper::getInstance();
    const char* frameType = helper.getStringValue(json, "frameType", nullptr);
    if (!frameType) return nullptr;
    auto loader = mFrameLoaders.find(frameType);
    // A frame type without a loader drops the whole timeline, unlike the binary path, where an
    // unknown property keeps an empty one.
    if (loader == mFrameLoaders.end()) return nullptr;
    Timeline* timeline = Timeline::create();
    if (!timeline) return nullptr;
    timeline->setActionTag(helper.getIntValue(json, "actionTag", 0));
    const int32_t count = helper.getArrayCount(json, "frames", 0);
    for (int32_t i = 0; i < count; ++i) {
        const Zazi::Json::JsonDomNode& element = helper.getArrayItem(json, "frames", i);
        Frame* frame = loader->second(element);
        if (!frame) continue;
        // Index and tween flag are common to all frame types and are set after the loader has run,
        // so they replace whatever the loader stored for them.
        frame->setFrameIndex(static_cast<uint32_t>(helper.getIntValue(element, "frameIndex", 0)));
        frame->setTween(helper.getBoolValue(element, "tween", false));
        timeline->addFrame(frame);
    }
    return timeline;
}

void TimelineCache::cacheAction(const kelvstl::string& fileName, ActionTimeline* action) {
    // Retained before the old entry goes: if the same action is already cached under this name,
    // the release in removeAction could otherwise destroy it.
    action->retain();
    // emplace leaves an existing entry untouched, so without this removal a second action for the
    // name would not be stored and its reference would never be given back.
    removeAction(fileName);
    mActions.emplace(fileName, action);
}

bool TimelineCache::removeAction(const kelvstl::string& fileName) {
    auto found = mActions.find(fileName);
    if (found == mActions.end()) return false;
    // Gives back the reference taken in cacheAction. The entry's pointer may dangle from here on,
    // so it is erased at once and not read again.
    found->second->release();
    mActions.erase(found);
    return true;
}

} // namespace palostudio::timeline
