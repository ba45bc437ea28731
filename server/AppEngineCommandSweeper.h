#pragma once
// The game-server sweeper: it gates what may be sent (nothing before the end point is known,
// only the identity check before the player holds a StutsRub), builds the request and posts it
// through its transport, and applies the answer: the batch protocol's "playerProfile",
// "serverTime", "nextAllowedCommunication" and "hash", and each command's own entry.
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
class AppEngineCommandHandler;
}

namespace Zazi::RivoriApp::NARC {

// The player's login to the social network, when there is one; the sweeper asks it per post.
class ISocialLogin {
public:
    virtual ~ISocialLogin() = default;
    virtual bool IsLoggedIn() const = 0;
    virtual kelvstl::string GetUserId() const = 0;
    virtual kelvstl::string GetAccessToken() const = 0;
};

// Where each post's end is reported (the telemetry above this layer): the time it was in
// flight, the player's id, and the HTTP status of an answer or the code the post failed with.
class IGameServerPostReport {
public:
    virtual ~IGameServerPostReport() = default;
    virtual void OnPostEnded(int32_t elapsedMs, const kelvstl::string& playerId, int32_t code, bool failed) = 0;
};

class AppEngineCommandSweeperImpl : public CommandSweeperBase, public NetworkListener {
public:
    static constexpr int32_t kDefaultIntervalMs = 30000;
    // The longest pause an answer may ask for before the next batch: a longer one would hold the
    // player's changes back from the server for as long as the answer liked.
    static constexpr int32_t kMaxIntervalMs = 600000;
    static constexpr size_t kResponseBufferBytes = 1048576;
    static constexpr int32_t kValidateGenerateRivoriId = 10004;
    static constexpr int32_t kGetPlayerProfile = 10005;
    static constexpr const char kProcessPath[] = "v1/narc/process";

    AppEngineCommandSweeperImpl();
    ~AppEngineCommandSweeperImpl() override;

    void Init() override;
    void Shutdown();
    bool HandleMessage(unsigned int, void*) override { return false; }
    void Update(int64_t nowMs, int32_t tickMs) override;
    int32_t GetCommandId(const char* name) const override;
    const char* GetCommandName(int32_t typeId) const override;
    int32_t GetDefaultInterval() const override { return kDefaultIntervalMs; }
    // Two commands of one type (the global and the tier battle board) go out together, each
    // numbered: an entry that gives its number back is that command's, one that does not is
    // matched by type and by what it answers.
    CommandManager::BatchEntries GetBatchEntries() const override { return CommandManager::BatchEntries::kNumbered; }
    void OnResume() override;
    bool IsDue() const override;
    bool HandlesType(int32_t typeId) const override;

    void OnResponse(const char* body, size_t length, int32_t status) override;
    void OnTransportError(int32_t code) override;

    // Replaces the transport (a test's fake); the sweeper owns it.
    void SetHandler(std::unique_ptr<AppEngineCommandHandler> handler);
    AppEngineCommandHandler* GetHandler() const { return mHandler.get(); }
    static void SetSocialLogin(ISocialLogin* login);
    static ISocialLogin* GetSocialLogin();
    // Null: the posts are not reported.
    static void SetPostReport(IGameServerPostReport* report);
    static IGameServerPostReport* GetPostReport();
    bool UsesDefaultInterval() const { return mUsesDefaultInterval; }
    // An identity answer without a StutsRub: the check is queued again after a pause that
    // doubles with each such answer, up to kMaxIdentityBackOffMs.
    void BackOffIdentityCheck();
    void ResetIdentityBackOff() { mIdentityBackOffs = 0; }
    static constexpr int32_t kMaxIdentityBackOffMs = 1800000;
    // A player record the server sent and the game refused whole: the record is asked for again
    // only after a pause that doubles with each refusal, up to kMaxProfileBackOffMs, and the
    // player is told once (message 438, kind kKindRecordRefused) that the game keeps what it holds.
    static constexpr int32_t kMaxProfileBackOffMs = 1800000;
    static constexpr uint32_t kMsgShowErrorPopup = 438;
    static constexpr intptr_t kKindRecordRefused = 3;
    int32_t GetProfileRefusals() const { return mProfileRefusals; }
    int32_t GetProfileAskWaitMs() const { return mProfileAskWaitMs; }
    // The request's URL as it is built now: "https://", the host text, the path.
    static kelvstl::string BuildUrl();
    static kelvstl::string BuildClientVersion();

protected:
    void WriteHeader(Json::JsonWriter& writer) override;
    void FinishBody(Json::JsonWriter& writer) override;
    void Post() override;
    void OnError(int32_t code) override;
    void OnSuccess(int32_t status) override;
    void Send() override;
    // The player holds a StutsRub: every command of the range may go.
    static bool HasStutsRub();
    void CreateHandler();

    bool mUsesDefaultInterval = true;
    SweeperAnswer mAnswer;

private:
    void ParseResponse(Json::JsonDomObject* root);
    void LayUnconfirmedChangesOver(Json::JsonDomNode* record, const std::vector<AnswerEntry>& entries, bool accepted);
    static bool IsListedAsFailed(const CommandBase* command, const std::vector<AnswerEntry>& entries);
    void SendAnswered(int32_t code);
    // The server answered that the batch failed.
    void FailAnswered(int32_t code);
    void Fail(int32_t code, bool answered);

    void OnProfileRefused();

    std::unique_ptr<AppEngineCommandHandler> mHandler;
    int32_t mIdentityBackOffs = 0;
    int32_t mProfileRefusals = 0;
    int32_t mProfileAskWaitMs = 0;
};

class AppEngineCommandSweeper : public AppEngineCommandSweeperImpl,
                                public Zazi::GameFoundation::Singleton<AppEngineCommandSweeper> {
public:
    using Zazi::GameFoundation::Singleton<AppEngineCommandSweeper>::GetInstance;
    using Zazi::GameFoundation::Singleton<AppEngineCommandSweeper>::HasInstance;
    using Zazi::GameFoundation::Singleton<AppEngineCommandSweeper>::DestroyInstance;
};

} // namespace Zazi::RivoriApp::NARC
