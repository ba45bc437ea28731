#pragma once
// What the player record asks of the platform and of the application's screens, answered by the
// application: the device, the string tables, the language hook and the ads' child-directed mark.
// The platform SDK and push services are not part of this build: their questions get the
// answers of a game without them (no ids yet) and their requests are dropped. Whether somebody is
// signed in is the social network wrapper's answer (nobody, without a social network).
#include "profile/player/PlayerRecordLinks.h"

namespace Zazi::RivoriApp {

class ApplicationPlayerServices : public IPlayerPlatform, public IPlayerScreens {
public:
    // Registers itself as the record's platform and screens links, and tells the record which
    // store build runs.
    ApplicationPlayerServices();
    // Leaves the links it still holds.
    ~ApplicationPlayerServices() override;
    ApplicationPlayerServices(const ApplicationPlayerServices&) = delete;
    ApplicationPlayerServices& operator=(const ApplicationPlayerServices&) = delete;

    // The record pays the sign-in's coins and ranks the standings by it: the session the wrapper
    // holds (the sandbox's sign-in too), not a fixed no.
    bool IsSocialLoggedIn() override;
    kelvstl::string GetVentrixId() override { return kelvstl::string(); }
    kelvstl::string GetZaziDeviceId() override { return kelvstl::string(); }
    kelvstl::string GetDeviceModel() override;
    void SetAgeGateDateOfBirth(const char*) override {}
    // The ads' requests are no longer marked as directed at children.
    void SetAdsNotChildDirected() override;
    // The application delegate hook registers the player with the push service.
    void RegisterPushComponent() override;

    void ShowNoInternetPopup() override;
    void ShowErrorPopup(const char* title, const char* text) override;
    int32_t FindBattleTierIndex(const kelvstl::string& name) override;
    kelvstl::string16 GetStringTableFileName(int32_t language) override;
    // The application's font manager rebuilds its styles for the language.
    void OnLanguageChanged(int32_t language) override;
};

} // namespace Zazi::RivoriApp
