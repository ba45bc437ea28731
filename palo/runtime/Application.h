#pragma once
// The UI engine's application base and the in-game delegate the director calls once in each
// main-loop step, before it draws its own scenes. The application protocol answers like a plain
// game: launching succeeds, the background hooks do nothing.
#include <string>

namespace palo2d {

class MIngameDelegate {
public:
    virtual ~MIngameDelegate() = default;
    virtual void UpdateStateMachine() = 0;
};

class Application {
public:
    virtual ~Application() = default;
    virtual bool applicationDidFinishLaunching() { return true; }
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    void setResourceRootPath(const std::string& path) { mResourceRootPath = path; }
    const std::string& getResourceRootPath() const { return mResourceRootPath; }

private:
    std::string mResourceRootPath;
};

} // namespace palo2d
