#pragma once
// A board animation view's world for a test: a game's engine over the shipped data, the board
// kit's meshes on the layers the views draw on, the game message server with a log of the sound
// requests, and game time that moves only when the test ticks it, one 30 ms tick per call.
#include "app/DeviceInfo.h"
#include "app/RuntimeFeatureSet.h"
#include "board/Layout.h"
#include "board/MeshManager.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/IHandler.h"
#include "runtime/MessageServer.h"
#include "support/BoardMeshFixture.h"
#include "support/BuiltEngineFixture.h"
#include "support/GeneratedOnce.h"
#include "support/SourceTree.h"
#include "SeasonalViewAssets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace TestSupport {

// The sound requests of the game server, in order.
class SoundRequestLog : public Zazi::Messaging::IHandler {
public:
    static constexpr unsigned int kFirstId = 696;
    static constexpr unsigned int kLastId = 701;
    static constexpr unsigned int kPlay = 698;
    static constexpr unsigned int kStop = 701;

    struct Request {
        unsigned int mId;
        std::string mName;
    };

    bool HandleMessage(unsigned int id, void* data) override {
        mRequests.push_back({id, data ? static_cast<const char*>(data) : ""});
        return false;
    }

    std::vector<std::string> Names(unsigned int id) const {
        std::vector<std::string> names;
        for (const Request& request : mRequests) {
            if (request.mId == id) names.push_back(request.mName);
        }
        return names;
    }
    std::vector<std::string> Played() const { return Names(kPlay); }
    int CountPlayed(const std::string& name) const {
        const std::vector<std::string> played = Played();
        return static_cast<int>(std::count(played.begin(), played.end(), name));
    }

    std::vector<Request> mRequests;
};

class BoardAnimationFixture : public BuiltEngineFixture {
protected:
    static constexpr int32_t kTickMs = 30;

    void SetUp() override {
        BuiltEngineFixture::SetUp();
        ASSERT_TRUE(mScope.mMeshesWritten);
        namespace RA = Zazi::RivoriApp;
        ASSERT_TRUE(Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator()));
        ASSERT_TRUE(Zazi::GameFoundation::GameTimeSystem::CreateInstance());
        RA::RuntimeFeatureSet::DestroyInstance();
        RA::DeviceInfo::SetDisplaySize(RA::DeviceInfo::kDefaultDisplayWidth, RA::DeviceInfo::kDefaultDisplayHeight);
        RA::RuntimeFeatureSet::GetInstance()->mContentScale = 1.0f;
        RA::RuntimeFeatureSet::GetInstance()->mPixelScale = 1.0f;
        for (int32_t layer = 0; layer < RA::MeshManager::kLayerCount; ++layer) {
            RA::MeshManager::GetInstance()->SetLayer(layer, RA::kBlendAlpha, 0, true, true);
        }
        RA::Layout::SetMatrixColumns(10);
        for (unsigned int id = SoundRequestLog::kFirstId; id <= SoundRequestLog::kLastId; ++id) {
            Zazi::GameFoundation::GameMessaging::GetServer()->AddHandler(&mSounds, id, false, 0);
        }
        // The board's package is the mesh scope's: it gets the shipped pictures of minos and the
        // generator's Static images.
        namespace fs = std::filesystem;
        const fs::path coefficients = fs::path(mScope.mFolders.AssetRoot()) / "Coefficients";
        fs::create_directories(coefficients);
        for (const char* picture : {"FervoinMatrix.json"}) {
            fs::copy_file(fs::path(SourceDir()) / "assets/Assets/Coefficients" / picture, coefficients / picture,
                          fs::copy_options::overwrite_existing);
        }
        std::string messages;
        ASSERT_TRUE(GeneratedOnce::WriteInto(AssetGen::WriteSeasonalViewAssets, mScope.mFolders.AssetRoot(), &messages))
            << messages;
        Build();
        // The clock runs a tick only beyond the first 30 ms banked: from here each Tick is one.
        Zazi::GameFoundation::GameTimeSystem::GetInstance()->Update(0, kTickMs);
    }

    void TearDown() override {
        namespace RA = Zazi::RivoriApp;
        Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
        Zazi::GameFoundation::GameMessaging::DestroyServer();
        RA::MeshManager::DestroyInstance();
        RA::RuntimeFeatureSet::DestroyInstance();
        BuiltEngineFixture::TearDown();
    }

    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            mNow += kTickMs;
            Zazi::GameFoundation::GameTimeSystem::GetInstance()->Update(mNow, kTickMs);
            ++mTicks;
        }
    }

    // Ticks until the condition holds, at most limit ticks; the ticks used, or -1.
    int TickUntil(const std::function<bool()>& condition, int limit = 1000) {
        for (int used = 1; used <= limit; ++used) {
            Tick();
            if (condition()) return used;
        }
        return -1;
    }

    void Halt() { mEngine->HandleAction(Zazi::RivoriCore::kMsgActionFinishingPlayMode, nullptr); }
    void Unhalt() { mEngine->SetPlayMode(Zazi::RivoriCore::kPlayModePlaying); }

    static void RequestView(void* animator) {
        Zazi::RivoriCore::EngineMessaging::Send(Zazi::VududaDezor::kMsgEffectRequestView, animator);
    }

    BoardMeshScope mScope;
    SoundRequestLog mSounds;
    int64_t mNow = 0;
    int mTicks = 0;
};

// The number of 30 ms ticks until a countdown of ms has run out (it runs out at 0).
constexpr int TicksFor(int ms) { return (ms + 29) / 30; }

} // namespace TestSupport
