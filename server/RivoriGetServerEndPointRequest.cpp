/*
 * Reads the JSON answer to the end-point query and turns it into the hosts and country kept for
 * later backend traffic. The hosts are settled before the message goes out, so its listeners find
 * the new state in place. A failure stores nothing and asks for the end point again.
 */
#include "server/RivoriGetServerEndPointRequest.h"

#include "data/json/JsonDomDocument.h"
#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "profile/player/PlayerRecordStore.h"
#include "server/BackendAccess.h"
#include "server/BackendSettings.h"

namespace Zazi::RivoriApp {

namespace JsonUtil = GameFoundation::JsonUtil;

void RivoriGetServerEndPointRequest::OnSuccess(int32_t status) {
    (void)status;
    JsonUtil::JsonDocument document;
    JsonUtil::LoadDocumentFromBuffer(&document, mResponse.data(), mResponse.size(), true);
    Json::JsonDomObject* root = JsonUtil::GetRootObject(&document);
    kelvstl::string url;
    kelvstl::string mail;
    kelvstl::string country;
    const bool hasCountry = root && JsonUtil::GetString(JsonUtil::GetMember(root, "country"), country);
    if (root) {
        JsonUtil::GetString(JsonUtil::GetMember(root, "url"), url);
        JsonUtil::GetString(JsonUtil::GetMember(root, "emailUrl"), mail);
    }
    // A url that stayed empty becomes "/", size 1, and counts as absent below; "a.b" becomes
    // "a.b/", ready for paths that start without a slash.
    url += "/";
    mail += "/";
    BackendAccess::ClearEndPointRequested();
    // A host the check refuses would send the player's identity somewhere unchecked: the
    // configured host stays and the end point is still unknown.
    const kelvstl::string previous = NARC::BackendSettings::GetGameServerHost();
    const bool hostsAccepted = url.size() > 1 && NARC::BackendSettings::SetGameServerHost(url.c_str());
    if (!hostsAccepted) {
        NARC::BackendSettings::SetGameServerHost(previous.c_str());
    } else {
        if (mail.size() > 1) NARC::BackendSettings::SetInboxHost(mail.c_str());
        BackendAccess::SetEndPointReceived(true);
    }
    if (hasCountry) BackendAccess::SetCountry(country.c_str());
    // Also sent after a refused host, so it marks an answered query, not an accepted end point.
    SendGameMessage(kMessageEndPointKnown, nullptr);
}

void RivoriGetServerEndPointRequest::OnFailure(int32_t status) {
    (void)status;
    BackendAccess::RequestServerEndPoint();
}

} // namespace Zazi::RivoriApp
