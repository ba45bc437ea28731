#pragma once
// Sends the queued analytics commands in batches: a header and the array "data" of the
// commands' events. A failed batch hands its commands back to the queue.
#include "runtime/Singleton.h"
#include "runtime/kelvstl/string.h"
#include "server/CommandManager.h"

#include <cstdint>

namespace Zazi::Json {
class JsonWriter;
}

namespace Zazi::RivoriApp::Network::Analytics {

class AnalyticsCommandSweeper : public Zazi::GameFoundation::Singleton<AnalyticsCommandSweeper>, public NARC::ICommandSweeper {
public:
    // The batch header's values.
    struct Header {
        kelvstl::string mUser;
        kelvstl::string mVersion = "3";
        kelvstl::string mAppVersion = "3.6.1";
        kelvstl::string mSessionToken;
    };

    ~AnalyticsCommandSweeper() override;
    // The application's start-up and shutdown steps; the sweeper works from its creation on.
    void Init() {}
    void Shutdown() {}

    bool HandlesType(int32_t typeId) const override;
    const char* GetCommandName(int32_t typeId) const override;

    // The batch body into an open object; answers how many events it holds.
    int32_t WriteBatch(Json::JsonWriter& writer);
    void OnBatchDelivered();
    // A failed batch (no answer in time counts as 408): every in-flight command hears the code
    // and goes back to the queue.
    void OnBatchFailed(int32_t resultCode);

    Header& GetHeader() { return mHeader; }

private:
    friend class Zazi::GameFoundation::Singleton<AnalyticsCommandSweeper>;
    AnalyticsCommandSweeper();

    Header mHeader;
};

} // namespace Zazi::RivoriApp::Network::Analytics
