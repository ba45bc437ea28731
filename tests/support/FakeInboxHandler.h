#pragma once
// An inbox transport driven by a table of canned answers, as the game-server fake: each post
// takes the next answer and hands it over when the sweeper polls, after the given number of
// polls; a cancelled post's answer is dropped. Every post is kept for the test to read.
#include "server/InboxNetworkHandler.h"
#include "support/FakeCommandHandler.h"

#include <deque>
#include <string>
#include <vector>

namespace TestSupport {

class FakeInboxHandler : public Zazi::RivoriApp::InboxNetworkHandler {
public:
    using Answer = FakeCommandHandler::Answer;
    using Post = FakeCommandHandler::Post;
    using Script = FakeCommandHandler::Script;

    explicit FakeInboxHandler(Script* script) : mScript(script) {}

    void StartSweep() override {
        Post post;
        post.mUrl = GetServerUrl().c_str();
        post.mHeaders = BuildHeaders();
        post.mBody.assign(GetJsonBody().data(), GetJsonBody().size());
        mScript->mPosts.push_back(post);
        mPending = !mScript->mAnswers.empty();
        if (mPending) {
            mAnswer = mScript->mAnswers.front();
            mScript->mAnswers.pop_front();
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
    // Hands an answer over as a late transport would, whether or not the post was cancelled.
    void DeliverLate(const Answer& answer) { Deliver(answer.mError, answer.mStatus, answer.mBody.data(), answer.mBody.size()); }

private:
    Script* mScript;
    bool mPending = false;
    Answer mAnswer;
};

} // namespace TestSupport
