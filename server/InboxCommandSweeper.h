#pragma once
// The inbox's sweeper: the inbox commands (30000 to 30005) go out on a timer of their own, to
// the inbox host, in a body that holds only "commands". It applies no profile, time or countdown
// from the answer: only the commands' own entries.
#include "runtime/Singleton.h"
#include "server/CommandSweeperBase.h"
#include "server/SweeperAnswer.h"
#include "server/NetworkListener.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Zazi::Json {
class JsonDomObject;
}

namespace Zazi::RivoriApp {
class InboxNetworkHandler;
}

namespace Zazi::RivoriApp::NARC {

class InboxCommandSweeper : public CommandSweeperBase, public NetworkListener, public Zazi::GameFoundation::Singleton<InboxCommandSweeper> {
public:
    static constexpr int32_t kDefaultIntervalMs = 60000;
    static constexpr size_t kResponseBufferBytes = 524288;
    static constexpr int32_t kFirstTypeId = 30000;
    static constexpr int32_t kLastTypeId = 30005;
    // Sent after every outcome of an inbox post: the failure code, or 0.
    static constexpr uint32_t kMessageInboxAnswered = 824;
    static constexpr const char kProcessPath[] = "v1/narc/process";

    InboxCommandSweeper();
    ~InboxCommandSweeper() override;

    // Range, cleared answer, the inbox manager, and a first request between games.
    void Init() override;
    void Shutdown();
    bool HandleMessage(unsigned int, void*) override { return false; }
    void Update(int64_t nowMs, int32_t tickMs) override;
    int32_t GetCommandId(const char* name) const override;
    const char* GetCommandName(int32_t typeId) const override;
    int32_t GetDefaultInterval() const override { return kDefaultIntervalMs; }
    void OnResume() override;
    // Nothing goes out before the game server's end point and the inbox host are known.
    bool IsDue() const override;

    void OnResponse(const char* body, size_t length, int32_t status) override;
    void OnTransportError(int32_t code) override;

    // Replaces the transport (a test's fake); the sweeper owns it.
    void SetHandler(std::unique_ptr<InboxNetworkHandler> handler);
    InboxNetworkHandler* GetHandler() const { return mHandler.get(); }
    // "https://", the inbox host text, the path.
    static kelvstl::string BuildUrl();

protected:
    void WriteHeader(Json::JsonWriter& writer) override;
    void FinishBody(Json::JsonWriter& writer) override;
    void Post() override;
    void OnError(int32_t code) override;
    void OnSuccess(int32_t status) override;
    void Send() override;

private:
    void ParseResponse(Json::JsonDomObject* root);
    static void RequestMessages();
    static void SendAnswered(int32_t code);

    SweeperAnswer mAnswer;
    std::unique_ptr<InboxNetworkHandler> mHandler;
};

} // namespace Zazi::RivoriApp::NARC
