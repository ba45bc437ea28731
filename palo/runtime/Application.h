#pragma once
// The UI engine's view of the application. The host's game application derives from
// palo2d::Application beside its own bases: the engine does not run the application's life
// cycle, so its shell is a registration of that object, a few fixed answers, the resource root
// and the teardown of the autorelease pools.
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace palo2d {

// The application's hook in the director's frame: called once per drawn frame, after the
// clears and before the UI engine's own scene, to update the application's states and draw the
// board under that scene.
class MIngameDelegate {
public:
    virtual ~MIngameDelegate() = default;
    virtual void UpdateStateMachine() = 0;
};

class ApplicationProtocol {
public:
    // Destroys the pool manager with every pool, releasing what still waits in them.
    virtual ~ApplicationProtocol();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void setAnimationInterval(float interval) = 0;
    virtual void initGLContextAttrs() {}
    virtual int32_t getCurrentLanguage() = 0;
    virtual const char* getCurrentLanguageCode() = 0;
    virtual int32_t getTargetPlatform() = 0;
    virtual bool openURL(const kelvstl::string& url) = 0;
};

class Application : public ApplicationProtocol {
public:
    // Registers this object as the application.
    Application();
    ~Application() override;

    // The registered application; null before one is made and after it is gone.
    static Application* getInstance();

    // The host paces the frames: the director's interval is not the application's concern.
    void setAnimationInterval(float interval) override;
    // English, code "en".
    int32_t getCurrentLanguage() override;
    const char* getCurrentLanguageCode() override;
    int32_t getTargetPlatform() override;
    // Links are the host's to open: true, and nothing happens here.
    bool openURL(const kelvstl::string& url) override;

    // Stores the folder with '/' separators and a trailing '/', and puts it in front of the
    // file utilities' search paths.
    void setResourceRootPath(const kelvstl::string& rootResDir);
    const kelvstl::string& getResourceRootPath() const { return mResourceRootPath; }

private:
    kelvstl::string mResourceRootPath;
};

} // namespace palo2d
