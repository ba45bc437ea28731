/*
 * Holds the process-wide choice of social provider and telemetry sink, and the answers given when
 * no network exists. GetSocialNetworkProvider falls back to a static unavailable provider, so its
 * callers get a usable object, while GetSocialTelemetry may return null and must be tested. The
 * unavailable provider calls each non-empty completion before its own method returns.
 */
#include "services/social/SocialNetworkProvider.h"

namespace Zazi::RivoriApp {

namespace {

UnavailableSocialNetworkProvider gUnavailableProvider;
ISocialNetworkProvider* gInstalledProvider = nullptr;

SocialError UnavailableError() { return SocialError{UnavailableSocialNetworkProvider::kUnavailableDescription}; }

} // namespace

// The pointer leads into this record's own map, so it must not outlive the value or the removal of
// that entry.
const SocialValue* SocialValue::Find(const std::string& key) const {
    if (mKind != Kind::kRecord) return nullptr;
    const auto found = mRecord.find(key);
    return found == mRecord.end() ? nullptr : &found->second;
}

// The completion runs inside this call, so a caller must have its state ready beforehand. The
// result is a local, and a completion that keeps it must copy it.
void UnavailableSocialNetworkProvider::LogIn(const std::vector<std::string>&, bool, LoginCompletion completion) {
    LoginResult result;
    result.mOutcome = LoginOutcome::kFailed;
    result.mError = UnavailableError();
    if (completion) completion(result);
}

void UnavailableSocialNetworkProvider::RefreshToken(std::function<void(bool)> completion) {
    if (completion) completion(false);
}

void UnavailableSocialNetworkProvider::GraphRequest(const std::string&, const std::map<std::string, std::string>*,
                                                    const std::string&, GraphCompletion completion) {
    GraphResult result;
    result.mFailed = true;
    result.mError = UnavailableError();
    if (completion) completion(result);
}

void UnavailableSocialNetworkProvider::ShowRequestDialog(const std::string&, const std::string&,
                                                         const std::vector<std::string>&, int32_t,
                                                         DialogCompletion completion) {
    DialogResult result;
    result.mOutcome = DialogOutcome::kFailed;
    result.mError = UnavailableError();
    if (completion) completion(result);
}

ISocialNetworkProvider* GetSocialNetworkProvider() {
    return gInstalledProvider ? gInstalledProvider : &gUnavailableProvider;
}

// Affects later lookups only; a caller that already holds the previous pointer goes on using it.
// The installed object must outlive its use here.
void SetSocialNetworkProvider(ISocialNetworkProvider* provider) { gInstalledProvider = provider; }

// Tests the type and not the address, so another installed instance of the unavailable provider
// also counts as no network.
bool SocialNetworkAvailable() { return dynamic_cast<UnavailableSocialNetworkProvider*>(GetSocialNetworkProvider()) == nullptr; }

} // namespace Zazi::RivoriApp

#include "services/social/SocialTelemetry.h"

namespace Zazi::RivoriApp {

namespace {
ISocialTelemetry* gSocialTelemetry = nullptr;
}

ISocialTelemetry* GetSocialTelemetry() { return gSocialTelemetry; }
void SetSocialTelemetry(ISocialTelemetry* telemetry) { gSocialTelemetry = telemetry; }

} // namespace Zazi::RivoriApp
