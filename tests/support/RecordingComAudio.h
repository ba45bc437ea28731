#pragma once
// An audio component as far as the scene readers see one, keeping its loop flag and file: the readers'
// tests do not link the legacy UI, whose audio component the game registers. A test registers it.
#include "palo/loader/ObjectFactory.h"
#include "palo/readers/ComAudioReader.h"
#include "palo/scene/Component.h"

#include <new>

namespace TestSupport {

class RecordingComAudio : public palo2d::Component, public palostudio::ComAudioProtocol {
public:
    static palo2d::Ref* Create() {
        auto* audio = new (std::nothrow) RecordingComAudio();
        if (audio) audio->autorelease();
        return audio;
    }
    // Once per process: the factory keeps the first registration of a name.
    static void Register() { palo2d::ObjectFactory::TypeEntry("ComAudio", &RecordingComAudio::Create); }

    palo2d::Component* asComponent() override { return this; }
    void setLoop(bool loop) override { mLoop = loop; }
    void setFile(const kelvstl::string& file) override { mFile = file; }
    bool IsLooping() const { return mLoop; }
    const kelvstl::string& GetFile() const { return mFile; }

private:
    RecordingComAudio() = default;
    bool mLoop = false;
    kelvstl::string mFile;
};

} // namespace TestSupport
