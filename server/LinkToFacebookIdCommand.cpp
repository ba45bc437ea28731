/*
 * Builds the JSON bodies of two identity commands and, for the social one, turns the server's
 * result into game messages. The social command keeps its id and names as fields, filled from a
 * player description or from the saved queue, and WriteJson sends whatever they hold then. The
 * mobile command has no fields and gathers its values while writing. Both bodies begin with
 * WriteEnvelopeStart and end with one WriteEndObject, so their members must be written between the
 * two.
 */
#include "server/LinkToFacebookIdCommand.h"

#include "data/json/JsonUtil.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerCommand.h"
#include "profile/player/UserProfile.h"
#include "server/CommandCodes.h"
#include "server/ServerText.h"
#include "server/ValidateRivoriIdCommand.h"

namespace Zazi::RivoriApp::NARC {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

namespace {

void WriteLinkWideText(Json::JsonWriter& writer, const char* name, const kelvstl::string16& text) {
    const kelvstl::string utf8 = NarrowUtf16(text);
    JsonUtil::WriteString(writer, name, utf8.c_str(), static_cast<ptrdiff_t>(utf8.size()));
}

// A saved text: UTF-8 with any character (a name's emoji too), else as the store's 16-bit reading.
bool ReadLinkWideText(Json::JsonDomNode* obj, const char* name, kelvstl::string16& out) {
    Json::JsonDomNode* node = JsonUtil::GetMember(obj, name);
    kelvstl::string utf8;
    // The text is widened only when the node gave a string; if either step fails, the node is read
    // again as 16-bit text.
    if (JsonUtil::GetString(node, utf8) && WidenUtf8(out, utf8.data(), utf8.size())) return true;
    return JsonUtil::GetWideString(node, out);
}

} // namespace

// A text missing from the description leaves its field as it was. The id stays narrow, while both
// names are widened from UTF-8.
void LinkToFacebookIdCommand::ApplyDescription(const PlayerCommand& description) {
    if (const PlayerCommand::Text* id = description.FindText("socialNetworkId")) mSocialNetworkId = id->mValue;
    if (const PlayerCommand::Text* name = description.FindText("username")) mUsername = WidenUtf8(name->mValue);
    if (const PlayerCommand::Text* name = description.FindText("displayName")) mDisplayName = WidenUtf8(name->mValue);
}

void LinkToFacebookIdCommand::ReadFromStore(Json::JsonDomNode* node) {
    Json::JsonDomNode* obj = StoredObject(node);
    kelvstl::string id;
    kelvstl::string16 text;
    if (JsonUtil::GetString(JsonUtil::GetMember(obj, "socialNetworkId"), id)) mSocialNetworkId = id;
    // Reading into a local first means a name that is absent or unreadable does not overwrite the
    // field.
    if (JsonUtil::HasMember(obj, "username") && ReadLinkWideText(obj, "username", text)) mUsername = text;
    if (JsonUtil::HasMember(obj, "displayName") && ReadLinkWideText(obj, "displayName", text)) mDisplayName = text;
}

void LinkToFacebookIdCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    JsonUtil::WriteString(writer, "socialNetworkId", mSocialNetworkId.c_str(), static_cast<ptrdiff_t>(mSocialNetworkId.size()));
    WriteLinkWideText(writer, "username", mUsername);
    WriteLinkWideText(writer, "displayName", mDisplayName);
    JsonUtil::WriteEndObject(writer);
}

// A success without a profile sends two messages in order, 795 and then 793, so 793 adds to the
// answer and does not replace it. Failure and timeout both send 794, and any other code sends
// nothing.
void LinkToFacebookIdCommand::HandleResponse(int32_t resultCode, Json::JsonDomNode* response) {
    if (IsOk(resultCode)) {
        SendMessage(kMessageProfileAnswered);
        if (!JsonUtil::HasMember(response, "playerProfile")) SendMessage(kMessageProfileMissing);
    } else if (resultCode == kResultFailure || resultCode == kResultTimeout) {
        SendMessage(kMessageProfileFailed);
    }
}

// Without a user profile or a network profile the id goes out as an empty string. The member is
// still written, so the body has the same shape every time.
void LinkToMobileIdCommand::WriteJson(Json::JsonWriter& writer) {
    kelvstl::string mobileId;
    if (UserProfile::HasInstance()) {
        if (NetworkUserProfile* profile = UserProfile::GetInstance()->GetNetworkUserProfile()) mobileId = profile->GetPlayerDataString(u"ZaziMobileUserId");
    }
    const kelvstl::string& bundle = ValidateRivoriIdCommand::GetDeviceInfo().mBundleId;
    const char* language = UserProfile::HasInstance() ? UserProfile::GetInstance()->GetLanguageCode() : nullptr;
    WriteEnvelopeStart(writer);
    JsonUtil::WriteString(writer, "zaziMobileUserId", mobileId.c_str(), static_cast<ptrdiff_t>(mobileId.size()));
    JsonUtil::WriteString(writer, "bundleId", bundle.c_str(), static_cast<ptrdiff_t>(bundle.size()));
    JsonUtil::WriteString(writer, "language", language ? language : "");
    JsonUtil::WriteEndObject(writer);
}

} // namespace Zazi::RivoriApp::NARC
