// The text input dispatcher lists every text receiver, lets one hold the text input at a time
// after asking the holder and the candidate, and hands typed text to the holder and the
// keyboard's showing and hiding to everyone.
#include "palo/runtime/IMEDispatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Journal = std::vector<std::string>;

// A text receiver that answers the two questions as told and writes every call it gets into a
// journal shared by the delegates of a case.
class RecordingImeDelegate : public palo2d::IMEDelegate {
public:
    RecordingImeDelegate(std::string name, Journal* journal, bool canAttach, bool canDetach)
        : mCanAttach(canAttach), mCanDetach(canDetach), mName(std::move(name)), mJournal(journal) {}

    bool mCanAttach;
    bool mCanDetach;
    std::string mText;

protected:
    bool canAttachWithIME() override {
        Note("canAttach");
        return mCanAttach;
    }
    void didAttachWithIME() override { Note("didAttach"); }
    bool canDetachWithIME() override {
        Note("canDetach");
        return mCanDetach;
    }
    void didDetachWithIME() override { Note("didDetach"); }
    void insertText(const char* text, size_t length) override {
        mText.append(text, length);
        Note("insert " + std::string(text, length));
    }
    void deleteBackward() override {
        if (!mText.empty()) mText.pop_back();
        Note("deleteBackward");
    }
    const std::string& getContentText() override { return mText; }
    void keyboardWillShow() override { Note("willShow"); }
    void keyboardDidShow() override { Note("didShow"); }
    void keyboardWillHide() override { Note("willHide"); }
    void keyboardDidHide() override { Note("didHide"); }

private:
    void Note(const std::string& what) { mJournal->push_back(mName + " " + what); }

    std::string mName;
    Journal* mJournal;
};

// A delegate with every default operation.
class PlainImeDelegate : public palo2d::IMEDelegate {};

palo2d::IMEDispatcher* Ime() { return palo2d::IMEDispatcher::sharedDispatcher(); }

TEST(IMEDispatcherTest, AttachAndDetachFollowBothAnswers) {
    struct Case {
        const char* what;
        bool holderCanDetach;
        bool candidateCanAttach;
        bool switched;
        Journal journal;
    };
    const Case cases[] = {
        {"both agree: the holder hears of its detach before the candidate of its attach", true, true, true,
         {"A canDetach", "B canAttach", "A didDetach", "B didAttach"}},
        {"the holder refuses: the candidate is not asked", false, true, false, {"A canDetach"}},
        {"the candidate refuses", true, false, false, {"A canDetach", "B canAttach"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Journal journal;
        RecordingImeDelegate a("A", &journal, true, c.holderCanDetach);
        RecordingImeDelegate b("B", &journal, c.candidateCanAttach, true);
        ASSERT_TRUE(a.attachWithIME());
        journal.clear();
        EXPECT_EQ(b.attachWithIME(), c.switched);
        EXPECT_EQ(journal, c.journal);
        // The holder after the attempt takes the typed text.
        journal.clear();
        Ime()->dispatchInsertText("x", 1);
        EXPECT_EQ(journal, Journal{c.switched ? "B insert x" : "A insert x"});
    }
}

TEST(IMEDispatcherTest, AttachEdgeCases) {
    Journal journal;
    RecordingImeDelegate a("A", &journal, true, true);
    // The holder attaching again is answered at once, without a question.
    ASSERT_TRUE(a.attachWithIME());
    journal.clear();
    EXPECT_TRUE(a.attachWithIME());
    EXPECT_TRUE(journal.empty());

    // Nobody attached and the candidate refuses.
    ASSERT_TRUE(a.detachWithIME());
    a.mCanAttach = false;
    journal.clear();
    EXPECT_FALSE(a.attachWithIME());
    EXPECT_EQ(journal, Journal{"A canAttach"});
    EXPECT_FALSE(Ime()->isAnyDelegateAttachedWithIME());

    // A delegate of the defaults can never attach; null and unlisted ones neither.
    PlainImeDelegate plain;
    EXPECT_FALSE(plain.attachWithIME());
    EXPECT_FALSE(Ime()->attachDelegateWithIME(nullptr));
    Ime()->removeDelegate(&a);
    a.mCanAttach = true;
    EXPECT_FALSE(Ime()->attachDelegateWithIME(&a));
    Ime()->addDelegate(&a);
    Ime()->addDelegate(&a);  // listed once: one notification below
    journal.clear();
    Ime()->dispatchKeyboardWillShow();
    EXPECT_EQ(journal, Journal{"A willShow"});
}

TEST(IMEDispatcherTest, DetachAsksTheHolderOnly) {
    Journal journal;
    RecordingImeDelegate a("A", &journal, true, false);
    RecordingImeDelegate b("B", &journal, true, true);
    EXPECT_FALSE(b.detachWithIME());  // not attached
    ASSERT_TRUE(a.attachWithIME());
    journal.clear();
    EXPECT_FALSE(a.detachWithIME());
    EXPECT_EQ(journal, Journal{"A canDetach"});
    EXPECT_FALSE(Ime()->detachDelegateWithIME(&b));
    EXPECT_FALSE(Ime()->detachDelegateWithIME(nullptr));
    a.mCanDetach = true;
    journal.clear();
    EXPECT_TRUE(a.detachWithIME());
    EXPECT_EQ(journal, (Journal{"A canDetach", "A didDetach"}));
    EXPECT_FALSE(Ime()->isAnyDelegateAttachedWithIME());
}

TEST(IMEDispatcherTest, DestroyingTheHolderLeavesNoHolderAndNoNotification) {
    Journal journal;
    auto a = std::make_unique<RecordingImeDelegate>("A", &journal, true, true);
    RecordingImeDelegate b("B", &journal, true, true);
    ASSERT_TRUE(a->attachWithIME());
    journal.clear();
    a.reset();
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(Ime()->isAnyDelegateAttachedWithIME());
    // Typed text has nowhere to go, and the keyboard's news reach only the living.
    Ime()->dispatchInsertText("lost", 4);
    Ime()->dispatchKeyboardDidHide();
    EXPECT_EQ(journal, Journal{"B didHide"});
    // The next attach meets no stale holder.
    EXPECT_TRUE(b.attachWithIME());
    EXPECT_EQ(journal, (Journal{"B didHide", "B canAttach", "B didAttach"}));
}

TEST(IMEDispatcherTest, TextGoesToTheHolderAndKeyboardNewsToEveryone) {
    Journal journal;
    RecordingImeDelegate a("A", &journal, true, true);
    RecordingImeDelegate b("B", &journal, true, true);
    EXPECT_EQ(Ime()->getContentText(), "");
    ASSERT_TRUE(b.attachWithIME());
    journal.clear();
    Ime()->dispatchKeyboardWillShow();
    Ime()->dispatchKeyboardDidShow();
    Ime()->dispatchInsertText("ab", 2);
    Ime()->dispatchInsertText("", 0);
    Ime()->dispatchDeleteBackward();
    Ime()->dispatchKeyboardWillHide();
    Ime()->dispatchKeyboardDidHide();
    EXPECT_EQ(journal, (Journal{"A willShow", "B willShow", "A didShow", "B didShow", "B insert ab",
                                "B deleteBackward", "A willHide", "B willHide", "A didHide", "B didHide"}));
    EXPECT_EQ(Ime()->getContentText(), "a");
}

// A delegate that goes away while the keyboard's news are told is not told after its end.
TEST(IMEDispatcherTest, ADelegateRemovedWhileTheKeyboardNewsRunIsSkipped) {
    Journal journal;
    class Closer : public palo2d::IMEDelegate {
    public:
        explicit Closer(std::unique_ptr<RecordingImeDelegate>* victim) : mVictim(victim) {}
        void keyboardWillHide() override { mVictim->reset(); }
        std::unique_ptr<RecordingImeDelegate>* mVictim;
    };
    std::unique_ptr<RecordingImeDelegate> victim;
    Closer closer(&victim);
    victim = std::make_unique<RecordingImeDelegate>("V", &journal, true, true);
    Ime()->dispatchKeyboardWillHide();
    EXPECT_EQ(victim, nullptr);
    EXPECT_TRUE(journal.empty());
}

} // namespace
