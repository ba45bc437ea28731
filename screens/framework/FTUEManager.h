#pragma once
// The tutorial manager: it decides which tutorial flow starts on which screen, starts it with the
// tutorial overlay, hands every scripted screen that opens the steps the flow holds for it, and
// ends the flow when its final screen closes. The views call it as they are shown and closed.
//
// The choice is a table of rules per screen name, tried in the order of their numbers: each rule
// looks at the player's progress and answers whether its flow starts, whether the choice ends
// there with no flow, or whether the next rule is tried. A flow is added to the game by one rule
// line in the game's table (`RegisterTutorialFlowRules`).
//
// A flow can always be left: the back key while a flow runs ends it, and so does a step that
// does not find the screen part it needs. Ending a flow that way records nothing as done and
// gives the screens back their touches and popups, so the next show of the screen asks the rules
// again.
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <functional>

namespace Zazi::RivoriApp::Scripting {

class FTUEFlow;
class IFTUEScripter;

// What a rule says about its screen.
enum class FTUERuleAnswer {
    // The rule does not apply: the next rule is tried.
    kPass,
    // The rule's flow starts; no later rule is tried.
    kStart,
    // The rule's flow is the choice so far, and the rules go on: a later rule may replace it, and
    // a rule answering kNone leaves it standing.
    kChooseAndGoOn,
    // No later rule is tried; the choice made so far, if any, stands.
    kNone,
};

class FTUEManager {
public:
    using RuleTest = std::function<FTUERuleAnswer()>;
    using FlowMaker = std::function<FTUEFlow*()>;

    // The tutorial overlay view the flows play on.
    static constexpr const char* kOverlayView = "FTUE";

    static FTUEManager& Get();

    // The rule for the screen, tried at its place among the screen's rules (lower first; equal
    // places in the order added). `Flow` is made only when its rule chose it and no later rule
    // replaced it.
    template <typename Flow>
    void AddFlowRule(const char* screen, int place, RuleTest test) {
        AddRule(screen, place, std::move(test), [] { return static_cast<FTUEFlow*>(new Flow()); });
    }
    // A rule without a flow of its own: it passes or ends the choice.
    void AddStopRule(const char* screen, int place, RuleTest test) { AddRule(screen, place, std::move(test), {}); }
    void AddRule(const char* screen, int place, RuleTest test, FlowMaker make);
    // Drops every rule (and ends a running flow): the application's shutdown, the tests.
    void ClearRules();
    size_t GetRuleCount() const;

    // The view's show routine, before the view is shown: without a flow, the rules may start one
    // (and the overlay with it); with one, a scripted screen it has steps for receives them.
    void OnViewShown(const kelvstl::string& screen);
    // The view's hide and unload routines: the screen's steps stop; the flow ends when this was
    // its final screen.
    void OnViewClosed(const kelvstl::string& screen);
    // Applies the screen's rules; true when a flow is now current.
    bool CreateFlowForScreen(const kelvstl::string& screen);

    // Ends the current flow before its end: its steps stop on every screen, the overlay closes,
    // the popups are let through and the flow's open screens take their touches again. Nothing
    // the flow would have recorded at its end is recorded. False when no flow runs.
    bool EndFlow();
    // The back key: a running flow ends, as one the player has been through (true: the key is
    // taken).
    bool OnBackPressed();

    FTUEFlow* GetCurrentFlow() const { return mCurrentFlow; }
    // The scripted screen that last received steps; a touch on the overlay hurries its delay.
    IFTUEScripter* GetActiveScripter() const { return mActiveScripter; }
    // Not owned; a scripter that goes away leaves the manager by itself.
    void SetActiveScripter(IFTUEScripter* scripter) { mActiveScripter = scripter; }

private:
    struct Rule {
        kelvstl::string screen;
        int place = 0;
        RuleTest test;
        FlowMaker make;
    };

    FTUEManager() = default;
    ~FTUEManager();
    void DeleteFlow();
    // The current flow's open screens take their touches again, the overlay none, and the
    // popups are let through.
    void ReleaseScreens();

    kelvstl::vector<Rule> mRules;
    FTUEFlow* mCurrentFlow = nullptr;
    IFTUEScripter* mActiveScripter = nullptr;
};

} // namespace Zazi::RivoriApp::Scripting
