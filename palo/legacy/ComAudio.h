#pragma once
// A component that carries a sound: its file and whether it loops. It plays nothing itself;
// starting it only forgets the last sound it was given.
#include "palo/readers/ComAudioReader.h"
#include "palo/scene/Component.h"
#include "palo/scene/ParticleSystem.h"

#include <cstdint>

namespace palostudio {

// Scene files' audio entries reach it through the reader's ComAudioProtocol.
class ComAudio : public palo2d::Component, public palo2d::PlayableProtocol, public ComAudioProtocol {
public:
    static const char* const COMPONENT_NAME;

    // Null when the allocation fails. Also what the object factory creates for "ComAudio".
    static ComAudio* create();
    ~ComAudio() override = default;

    // Reads the record (a SerializeSource). Background music ("PLBackgroundAudio") keeps the
    // record's loop flag; a sound effect ("PLComAudio") never loops.
    bool serialize(void* data) override;
    void onEnter() override {}
    void onExit() override {}
    void onAdd() override {}
    void onRemove() override {}
    void start() override { mStartedSoundId = 0; }
    void stop() override {}

    // Kept as given, without looking the file up.
    void setFile(const kelvstl::string& file) override { mFile = file; }
    const kelvstl::string& getFile() const { return mFile; }
    void setLoop(bool loop) override { mLoop = loop; }
    palo2d::Component* asComponent() override { return this; }
    bool isLoop() const { return mLoop; }
    uint32_t getStartedSoundId() const { return mStartedSoundId; }

protected:
    ComAudio();
    // The tests' way to a component that has played a sound.
    void setStartedSoundId(uint32_t id) { mStartedSoundId = id; }

private:
    kelvstl::string mFile;
    bool mLoop = false;
    uint32_t mStartedSoundId = 0;
};

} // namespace palostudio
