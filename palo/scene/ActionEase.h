#pragma once
// Ease actions wrap an interval action and change the pace of its progress, not its duration:
// the wrapper keeps the clock and hands the inner action the curve's value of its own linear
// progress. Curves that overshoot (back, elastic, Bezier) pass values outside [0, 1], and the
// inner action extrapolates. The inner action is only started, updated and stopped, never
// stepped.
#include "palo/scene/ActionInterval.h"

namespace palo2d {

class ActionEase : public ActionInterval {
public:
    ActionEase* clone() const override { return nullptr; }
    ActionEase* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // The wrapped action itself, not a copy.
    virtual ActionInterval* getInnerAction() { return mInner; }

    ~ActionEase() override;

protected:
    ActionEase() = default;

    // Takes the inner action and its duration; refuses a null one.
    bool initWithAction(ActionInterval* action);

    ActionInterval* mInner = nullptr;
};

class EaseRateAction : public ActionEase {
public:
    float getRate() const { return mRate; }
    void setRate(float rate) { mRate = rate; }

protected:
    EaseRateAction() = default;

    float mRate = 0.0f;
};

class EaseElastic : public ActionEase {
public:
    static constexpr float DEFAULT_PERIOD = 0.3f;

    float getPeriod() const { return mPeriod; }
    void setPeriod(float period) { mPeriod = period; }

protected:
    EaseElastic() = default;

    float mPeriod = DEFAULT_PERIOD;
};

class EaseBounce : public ActionEase {
protected:
    EaseBounce() = default;
};

// Each concrete ease: a factory around an action, a copy, an opposite and the curve. The
// opposite of an ease whose inner action has none is null.
#define PALO_EASE_CLASS(Name, Base, Parameters)                                                                              \
    class Name : public Base {                                                                                        \
    public:                                                                                                           \
        static Name* create Parameters;                                                                              \
        Name* clone() const override;                                                                                 \
        ActionEase* reverse() const override;                                                                         \
        void update(float t) override;                                                                                \
                                                                                                                      \
    private:                                                                                                          \
        Name() = default;                                                                                             \
    };

PALO_EASE_CLASS(EaseIn, EaseRateAction, (ActionInterval * action, float rate))
PALO_EASE_CLASS(EaseOut, EaseRateAction, (ActionInterval * action, float rate))
PALO_EASE_CLASS(EaseInOut, EaseRateAction, (ActionInterval * action, float rate))
PALO_EASE_CLASS(EaseExponentialIn, ActionEase, (ActionInterval * action))
PALO_EASE_CLASS(EaseExponentialOut, ActionEase, (ActionInterval * action))
PALO_EASE_CLASS(EaseExponentialInOut, ActionEase, (ActionInterval * action))
PALO_EASE_CLASS(EaseSineIn, ActionEase, (ActionInterval * action))
PALO_EASE_CLASS(EaseSineOut, ActionEase, (ActionInterval * action))
PALO_EASE_CLASS(EaseSineInOut, ActionEase, (ActionInterval * action))
PALO_EASE_CLASS(EaseElasticIn, EaseElastic, (ActionInterval * action, float period = EaseElastic::DEFAULT_PERIOD))
PALO_EASE_CLASS(EaseElasticOut, EaseElastic, (ActionInterval * action, float period = EaseElastic::DEFAULT_PERIOD))
PALO_EASE_CLASS(EaseElasticInOut, EaseElastic, (ActionInterval * action, float period = EaseElastic::DEFAULT_PERIOD))
PALO_EASE_CLASS(EaseBounceIn, EaseBounce, (ActionInterval * action))
PALO_EASE_CLASS(EaseBounceOut, EaseBounce, (ActionInterval * action))
PALO_EASE_CLASS(EaseBounceInOut, EaseBounce, (ActionInterval * action))
PALO_EASE_CLASS(EaseBackIn, ActionEase, (ActionInterval * action))
PALO_EASE_CLASS(EaseBackOut, ActionEase, (ActionInterval * action))
PALO_EASE_CLASS(EaseBackInOut, ActionEase, (ActionInterval * action))
PALO_EASE_CLASS(EaseQuadraticActionIn, ActionEase, (ActionInterval * action))
PALO_EASE_CLASS(EaseQuadraticActionOut, ActionEase, (ActionInterval * action))
PALO_EASE_CLASS(EaseQuadraticActionInOut, ActionEase, (ActionInterval * action))
PALO_EASE_CLASS(EaseQuarticActionIn, ActionEase, (ActionInterval * action))
PALO_EASE_CLASS(EaseQuarticActionInOut, ActionEase, (ActionInterval * action))
PALO_EASE_CLASS(EaseQuinticActionIn, ActionEase, (ActionInterval * action))
PALO_EASE_CLASS(EaseQuinticActionOut, ActionEase, (ActionInterval * action))
PALO_EASE_CLASS(EaseQuinticActionInOut, ActionEase, (ActionInterval * action))
PALO_EASE_CLASS(EaseCircleActionIn, ActionEase, (ActionInterval * action))
PALO_EASE_CLASS(EaseCircleActionOut, ActionEase, (ActionInterval * action))
PALO_EASE_CLASS(EaseCircleActionInOut, ActionEase, (ActionInterval * action))
PALO_EASE_CLASS(EaseCubicActionIn, ActionEase, (ActionInterval * action))
PALO_EASE_CLASS(EaseCubicActionOut, ActionEase, (ActionInterval * action))
PALO_EASE_CLASS(EaseCubicActionInOut, ActionEase, (ActionInterval * action))

#undef PALO_EASE_CLASS

// Follows a cubic Bezier curve through four control values. Until they are set the values
// are 0, 1/3, 2/3 and 1, which make the curve linear.
class EaseBezierAction : public ActionEase {
public:
    static EaseBezierAction* create(ActionInterval* action);

    EaseBezierAction* clone() const override;
    // The control values in opposite order.
    ActionEase* reverse() const override;
    void update(float t) override;
    virtual void setControlPoints(float p0, float p1, float p2, float p3);

private:
    EaseBezierAction() = default;

    float mP0 = 0.0f;
    float mP1 = 1.0f / 3.0f;
    float mP2 = 2.0f / 3.0f;
    float mP3 = 1.0f;
};

} // namespace palo2d
