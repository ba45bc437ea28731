#pragma once
// A game-server transport driven by a table of canned answers: each post takes the next answer
// of the table and hands it to the listener when the sweeper polls, after the given number of
// polls. A cancelled post's answer is dropped, as the real transport drops it. Every post is
// kept with its URL, header lines and body for the test to read.
#include "server/AppEngineCommandHandler.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace TestSupport {

class FakeCommandHandler : public Zazi::RivoriApp::AppEngineCommandHandler {
public:
    struct Answer {
        int32_t mStatus = 200;
        std::string mBody;
        // A failure before any status (a negative code); 0 for an HTTP answer.
        int32_t mError = 0;
        // Polls before the answer arrives; -1 never.
        int32_t mDelayPolls = 0;
    };
    struct Post {
        std::string mUrl;
        std::vector<std::string> mHeaders;
        std::string mBody;
    };

    // The shared state outlives the handler, which the sweeper owns and may replace.
    struct Script {
        std::deque<Answer> mAnswers;
        // Past the table, a server that answers each post's body (unset: no answer comes).
        std::function<std::string(const std::string& body)> mServer;
        std::vector<Post> mPosts;
        int mCancels = 0;
    };

    explicit FakeCommandHandler(Script* script) : mScript(script) {}

    void StartSweep() override {
        Post post;
        post.mUrl = GetServerUrl().c_str();
        post.mHeaders = BuildHeaders();
        post.mBody.assign(GetJsonBody().data(), GetJsonBody().size());
        mScript->mPosts.push_back(post);
        mPending = !mScript->mAnswers.empty() || mScript->mServer;
        if (!mScript->mAnswers.empty()) {
            mAnswer = mScript->mAnswers.front();
            mScript->mAnswers.pop_front();
        } else if (mScript->mServer) {
            mAnswer = Answer{200, mScript->mServer(post.mBody), 0, 0};
        }
    }
    void Cancel() override {
        if (mPending) ++mScript->mCancels;
        mPending = false;
    }
    void Poll() override {
        if (!mPending || mAnswer.mDelayPolls < 0) return;
        if (mAnswer.mDelayPolls > 0) {
            --mAnswer.mDelayPolls;
            return;
        }
        mPending = false;
        Deliver(mAnswer.mError, mAnswer.mStatus, mAnswer.mBody.data(), mAnswer.mBody.size());
    }
    // Hands the waiting answer over now, whatever its delay (a late answer of a cancelled post
    // is gone and is not handed).
    bool DeliverNow() {
        if (!mPending) return false;
        mPending = false;
        Deliver(mAnswer.mError, mAnswer.mStatus, mAnswer.mBody.data(), mAnswer.mBody.size());
        return true;
    }

private:
    Script* mScript;
    bool mPending = false;
    Answer mAnswer;
};

} // namespace TestSupport
