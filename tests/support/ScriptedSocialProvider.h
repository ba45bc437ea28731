#pragma once
// A social-network provider driven from the test's own table: the token and its permissions, the
// profile, how a login ends, the friend pages, how a dialog ends. It records every call, and can
// log the player out between two friend pages (a logout in the middle of a flow).
#include "services/social/SocialNetworkProvider.h"

#include <algorithm>
#include <string>
#include <vector>

namespace TestSupport {

class ScriptedSocialProvider : public Zazi::RivoriApp::ISocialNetworkProvider {
public:
    using SocialValue = Zazi::RivoriApp::SocialValue;

    // One friend entry of a graph answer.
    static SocialValue Friend(const std::string& id, const std::string& name, bool installed) {
        SocialValue entry;
        entry.mKind = SocialValue::Kind::kRecord;
        entry.mRecord["id"] = SocialValue::Text(id);
        entry.mRecord["name"] = SocialValue::Text(name);
        entry.mRecord["installed"] = SocialValue::Flag(installed);
        return entry;
    }
    // A page of friends, with the link to the next page when one is given.
    static SocialValue Page(std::vector<SocialValue> friends, const std::string& next = std::string()) {
        SocialValue page;
        page.mKind = SocialValue::Kind::kRecord;
        SocialValue data;
        data.mKind = SocialValue::Kind::kList;
        data.mList = std::move(friends);
        page.mRecord["data"] = data;
        if (!next.empty()) {
            SocialValue paging;
            paging.mKind = SocialValue::Kind::kRecord;
            paging.mRecord["next"] = SocialValue::Text(next);
            page.mRecord["paging"] = paging;
        }
        return page;
    }

    // The signed-in state: a token with the read permission and a profile.
    void SignIn(const std::string& id, const std::string& name) {
        mToken = "token-" + id;
        mPermissions = {"user_friends"};
        mProfile = {id, name, name.substr(0, name.find(' '))};
        mHasProfile = true;
    }
    void SignOut() {
        mToken.clear();
        mPermissions.clear();
        mHasProfile = false;
    }

    // How the next logins end; a granted login signs in as this user and tells the session.
    LoginOutcome mLoginOutcome = LoginOutcome::kFailed;
    std::string mLoginUserId = "1001";
    std::string mLoginUserName = "Ada Player";
    // The friend pages served in order; a request past the last fails.
    std::vector<SocialValue> mFriendPages;
    // Signs the player out after serving this many pages (-1: never).
    int mSignOutAfterPages = -1;
    DialogResult mDialogResult;
    bool mSandbox = false;

    std::vector<std::string> mCalls;
    std::vector<std::string> mGraphPaths;
    int mPagesServed = 0;

    bool IsSandbox() const override { return mSandbox; }
    void SetNoticeListener(INoticeListener* listener) override { mNotices = listener; }
    std::string GetAccessToken() const override { return mToken; }
    bool TokenHasPermission(const std::string& permission) const override {
        return !mToken.empty() && std::find(mPermissions.begin(), mPermissions.end(), permission) != mPermissions.end();
    }
    bool GetCurrentProfile(Zazi::RivoriApp::SocialProfile& profile) const override {
        if (!mHasProfile) return false;
        profile = mProfile;
        return true;
    }
    void LogIn(const std::vector<std::string>& permissions, bool, LoginCompletion completion) override {
        mCalls.push_back("login " + (permissions.empty() ? std::string() : permissions[0]));
        LoginResult result;
        result.mOutcome = mLoginOutcome;
        if (mLoginOutcome == LoginOutcome::kFailed) result.mError.mDescription = "scripted failure";
        if (mLoginOutcome == LoginOutcome::kGranted) {
            result.mGrantedPermissions = permissions;
            SignIn(mLoginUserId, mLoginUserName);
            for (const std::string& permission : permissions) mPermissions.push_back(permission);
        }
        completion(result);
        if (mLoginOutcome == LoginOutcome::kGranted && mNotices) mNotices->OnTokenChanged();
    }
    void LogOut() override {
        mCalls.push_back("logout");
        SignOut();
    }
    void RefreshToken(std::function<void(bool)> completion) override { completion(!mToken.empty()); }
    void GraphRequest(const std::string& path, const std::map<std::string, std::string>*, const std::string& method,
                      GraphCompletion completion) override {
        mCalls.push_back(method + " " + path);
        mGraphPaths.push_back(path);
        GraphResult result;
        if (mToken.empty() || (method == "GET" && static_cast<size_t>(mPagesServed) >= mFriendPages.size())) {
            result.mFailed = true;
            result.mError.mDescription = "scripted graph failure";
        } else if (method == "GET") {
            result.mAnswer = mFriendPages[static_cast<size_t>(mPagesServed++)];
            if (mPagesServed == mSignOutAfterPages) SignOut();
        }
        completion(result);
    }
    void ShowRequestDialog(const std::string& title, const std::string&, const std::vector<std::string>& recipients,
                           int32_t filter, DialogCompletion completion) override {
        mCalls.push_back("request " + title + " " + std::to_string(recipients.size()) + " " + std::to_string(filter));
        completion(mDialogResult);
    }
    void ShowShareDialog(const std::string& title, const std::string&, const std::string&, const std::string&) override {
        mCalls.push_back("share " + title);
    }
    void ShareOpenGraph(const std::string& actionType, const std::string&, const std::map<std::string, std::string>&) override {
        mCalls.push_back("story " + actionType);
    }
    void SetUsageSharingLimited(bool limited) override { mCalls.push_back(limited ? "limit usage" : "share usage"); }
    bool CanOpenAppUrls() const override { return false; }
    void OpenAppUrl(const std::string& url) override { mCalls.push_back("open " + url); }

private:
    INoticeListener* mNotices = nullptr;
    std::string mToken;
    std::vector<std::string> mPermissions;
    Zazi::RivoriApp::SocialProfile mProfile;
    bool mHasProfile = false;
};

} // namespace TestSupport
