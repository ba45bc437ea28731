#pragma once
// The engine's store of build facts and GPU capabilities: a dictionary of named values filled
// with the build facts when it is made and with the GPU's answers each time the director
// installs a GL view. There is no configuration file, so any other key read through getValue
// gives the caller's default.
#include "palo/runtime/Ref.h"
#include "palo/runtime/Value.h"

#include <cstdint>

namespace palo2d {

class EventCustom;

class Configuration : public Ref {
public:
    // Made at the first call with the build facts. Start-up does not go on without it: a
    // failed allocation throws instead of handing out null.
    static Configuration* getInstance();
    // Releases it; the next getInstance starts again from the build facts.
    static void destroyInstance();

    // Asks the GL (through the UI engine's GL entry points) and stores the answers; a second
    // call overwrites the first one's.
    void gatherGPUInfo();
    // The stored value, or the default when the key was never stored.
    Value getValue(const kelvstl::string& key, const Value& defaultValue = Value::Null) const;

    int getMaxTextureSize() const { return mMaxTextureSize; }
    bool supportsNPOT() const { return mSupportsNPOT; }
    bool supportsPVRTC() const { return mSupportsPVRTC; }
    bool supportsETC() const { return mSupportsETC1; }
    bool supportsS3TC() const { return mSupportsS3TC; }
    bool supportsATITC() const { return mSupportsATITC; }
    bool supportsBGRA8888() const { return mSupportsBGRA8888; }
    // The renderer never uses vertex array objects, whatever the GPU offers.
    bool supportsShareableVAO() const { return false; }
    bool supportsMapBuffer() const { return true; }
    int getMaxSupportDirLightInShader() const { return mMaxDirLightInShader; }
    int getMaxSupportPointLightInShader() const { return mMaxPointLightInShader; }
    int getMaxSupportSpotLightInShader() const { return mMaxSpotLightInShader; }
    int getAnimate3DQuality() const { return mAnimate3DQuality; }
    // The event "config_file_loaded", which the GL program cache listens for. No configuration
    // file is ever loaded, so nothing sends it.
    EventCustom* getLoadedEvent() const { return mLoadedEvent; }

private:
    Configuration();
    ~Configuration() override;

    // Whether the name occurs anywhere in the GL's extension text (none without one).
    bool checkForGLExtension(const char* name) const;
    void storeFlag(const char* key, bool* field, bool value);

    int mMaxTextureSize = 0;
    int mMaxModelviewStackDepth = 0;
    bool mSupportsPVRTC = false;
    bool mSupportsETC1 = false;
    bool mSupportsS3TC = false;
    bool mSupportsATITC = false;
    bool mSupportsNPOT = false;
    bool mSupportsBGRA8888 = false;
    bool mSupportsDiscardFramebuffer = false;
    bool mSupportsShareableVAO = false;
    bool mSupportsOESMapBuffer = false;
    bool mSupportsOESDepth24 = false;
    bool mSupportsOESPackedDepthStencil = false;
    int mMaxSamplesAllowed = 0;
    int mMaxTextureUnits = 0;
    const char* mGlExtensions = nullptr;
    int mMaxDirLightInShader = 1;
    int mMaxPointLightInShader = 1;
    int mMaxSpotLightInShader = 1;
    int mAnimate3DQuality = 1;
    ValueMap mValueDict;
    EventCustom* mLoadedEvent = nullptr;
};

// One formatted line to standard output, cut to 16,380 characters. Not through the trace
// library. The format is the caller's own text, never data.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The engine's version text.
const char* palo2dVersion();

} // namespace palo2d
