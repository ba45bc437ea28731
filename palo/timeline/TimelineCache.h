#pragma once
// Turns the timeline part of a scene file into a timeline action and keeps one prototype per file
// name for the life of the process: the first request builds it, every request answers a fresh
// clone, so each screen animates on its own. The scene loader reaches it through the timeline
// source it installs. Binary scene files are verified whole before a table of them is read; JSON
// scene files give their duration and speed only, as no frame loader is registered for them.
#include "palo/runtime/Data.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>
#include <functional>

namespace Zazi::Json {
class JsonDomNode;
}

namespace palo2d {
class Node;
}

namespace palostudio::timeline {

class ActionTimeline;
class Frame;
class Timeline;

class TimelineCache {
public:
    using FrameLoader = std::function<Frame*(const Zazi::Json::JsonDomNode&)>;

    // Made at the first call; never destroyed.
    static TimelineCache* getInstance();
    // Makes this cache the scene loader's timeline source.
    static void installInSceneLoader();

    // Autoreleased clones of the file's prototype; null when the file is missing or damaged.
    ActionTimeline* createActionFromBinaryFile(const kelvstl::string& fileName);
    ActionTimeline* createActionFromBinaryData(const palo2d::Data& data, const kelvstl::string& fileName);
    ActionTimeline* createActionFromJsonFile(const kelvstl::string& fileName);
    ActionTimeline* createActionFromJsonContent(const kelvstl::string& fileName, const kelvstl::string& content);
    // The prototype of the name, built from the text when the name is new.
    ActionTimeline* loadJsonContent(const kelvstl::string& fileName, const kelvstl::string& content);

    // The prototype cached under the name exactly as given; null when none.
    ActionTimeline* findAction(const kelvstl::string& fileName) const;
    // Drops the prototype of the name; true when there was one. Clones already handed out stay.
    bool removeAction(const kelvstl::string& fileName);

private:
    TimelineCache() = default;

    ActionTimeline* loadBinaryFile(const kelvstl::string& fileName);
    ActionTimeline* loadBinaryData(const palo2d::Data& data, const kelvstl::string& fileName);
    ActionTimeline* loadJsonFile(const kelvstl::string& fileName);
    Timeline* loadJsonTimeline(const Zazi::Json::JsonDomNode& json);
    ActionTimeline* buildActionFromBuffer(const palo2d::Data& buffer);
    void cacheAction(const kelvstl::string& fileName, ActionTimeline* action);

    kelvstl::hash_map<kelvstl::string, FrameLoader> mFrameLoaders;
    // Each entry holds one reference.
    kelvstl::map<kelvstl::string, ActionTimeline*> mActions;
};

} // namespace palostudio::timeline
