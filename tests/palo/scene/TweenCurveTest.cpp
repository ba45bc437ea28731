// The easing curves against closed forms computed here in double precision from the textbook
// formulas (not from the engine's single-precision order of operations), their ends compared
// exactly in single precision, and the curve numbers of the dispatcher.
#include "palo/scene/TweenCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace PaloSceneTests {
namespace {

namespace tc = palo2d::tweencurve;

constexpr double kRefPi = 3.14159265358979323846;
// The overshoot factor of the back curves. In t * t * ((s + 1) * t - s) it makes the curve go
// below 0 until t reaches s / (s + 1), about 0.63 here, and the value at 1 is 1 whatever s is.
constexpr double kRefBack = 1.70158;
constexpr double kRefBackInOut = 1.70158 * 1.525;

// The out form: four parabolas of the same steepness, 121/16 = 7.5625, each later one lifted so
// that neighbours meet at 1. At x = 4/11 the first gives 7.5625 * 16/121 = 1 and the second 0.25 +
// 0.75 = 1; at 10/11 the third gives 0.0625 + 0.9375 = 1. The input must lie in 0..1.
double refBounce(double x) {
    const double k = 121.0 / 16.0;
    if (x < 4.0 / 11.0) return k * x * x;
    if (x < 8.0 / 11.0) return k * (x - 6.0 / 11.0) * (x - 6.0 / 11.0) + 0.75;
    if (x < 10.0 / 11.0) return k * (x - 9.0 / 11.0) * (x - 9.0 / 11.0) + 0.9375;
    return k * (x - 10.5 / 11.0) * (x - 10.5 / 11.0) + 0.984375;
}
// The shift by p / 4 puts the sine at -1 when t is 1, so the end is 1 for every nonzero period.
// The start is only near 0: with p = 0.3 this gives about -0.0005 at t = 0, which is why the ends
// are not compared with this formula.
double refElasticIn(double t, double p) { return -std::pow(2.0, 10.0 * (t - 1.0)) * std::sin((t - 1.0 - p / 4.0) * 2.0 * kRefPi / p); }
double refElasticOut(double t, double p) { return std::pow(2.0, -10.0 * t) * std::sin((t - p / 4.0) * 2.0 * kRefPi / p) + 1.0; }
double refElasticInOut(double t, double p) {
    // Runs from -1 to 1 so that both halves share one wave. At t = 0.5 it is 0, the wave is -1,
    // and both branches come to 0.5, so there is no step at the join.
    const double v = 2.0 * t - 1.0;
    const double wave = std::sin((v - p / 4.0) * 2.0 * kRefPi / p);
    return v < 0.0 ? -0.5 * std::pow(2.0, 10.0 * v) * wave : 0.5 * std::pow(2.0, -10.0 * v) * wave + 1.0;
}
// In-out forms built from the in form: the first half is the in curve squeezed, the second its
// mirror image.
double refInOut(double t, const std::function<double(double)>& in) {
    // Needs in(1) to be 1, or the halves would not meet at 0.5. With the quadratic, t = 0.25 gives
    // 0.5 * 0.25 = 0.125 and t = 0.75 gives 1 - 0.5 * 0.25 = 0.875.
    return t < 0.5 ? 0.5 * in(2.0 * t) : 1.0 - 0.5 * in(2.0 - 2.0 * t);
}

// One curve under test beside its double-precision reference. The name labels a failure, since
// several rows test the same function with other parameters.
struct CurveCase {
    std::string name;
    std::function<float(float)> curve;
    std::function<double(double)> reference;
    // The ends are stored and not taken from the reference, because the two may differ there: the
    // expoOut reference gives 1 - 2^-10, about 0.999, at t = 1, where the curve must give exactly
    // 1.
    float atZero;
    float atOne;
};

std::vector<CurveCase> AllCurves() {
    auto power = [](int n) { return [n](double t) { return std::pow(t, n); }; };
    // Turns an in curve into its out form by rotating it about the centre: out(t) = 1 - in(1 - t).
    // The function is captured by value because the returned lambda outlives the parameter.
    auto out = [](std::function<double(double)> in) { return [in](double t) { return 1.0 - in(1.0 - t); }; };
    auto inOut = [](std::function<double(double)> in) { return [in](double t) { return refInOut(t, in); }; };
    auto backIn = [](double t) { return t * t * ((kRefBack + 1.0) * t - kRefBack); };
    auto backInWide = [](double t) { return t * t * ((kRefBackInOut + 1.0) * t - kRefBackInOut); };
    auto circIn = [](double t) { return 1.0 - std::sqrt(1.0 - t * t); };
    auto sineIn = [](double t) { return 1.0 - std::cos(t * kRefPi / 2.0); };
    // The bounce is the one family defined by its out form, so here the in form is derived from
    // the out form.
    auto bounceIn = [](double t) { return 1.0 - refBounce(1.0 - t); };
    // Rows with extra parameters wrap the call in a lambda to fit the one-argument shape. The
    // references also fix what a parameter means: powerOut 3 is the cube root of t, the inverse of
    // powerIn 3, not the mirrored 1 - (1 - t)^3.
    return {
        {"linear", tc::linear, [](double t) { return t; }, 0, 1},
        {"sineIn", tc::sineIn, sineIn, 0, 1},
        {"sineOut", tc::sineOut, out(sineIn), 0, 1},
        {"sineInOut", tc::sineInOut, [](double t) { return 0.5 * (1.0 - std::cos(kRefPi * t)); }, 0, 1},
        {"quadIn", tc::quadIn, power(2), 0, 1},
        {"quadOut", tc::quadOut, out(power(2)), 0, 1},
        {"quadInOut", tc::quadInOut, inOut(power(2)), 0, 1},
        {"cubicIn", tc::cubicIn, power(3), 0, 1},
        {"cubicOut", tc::cubicOut, out(power(3)), 0, 1},
        {"cubicInOut", tc::cubicInOut, inOut(power(3)), 0, 1},
        {"quartIn", tc::quartIn, power(4), 0, 1},
        {"quartOut (number 11)", [](float t) { return tc::evaluate(t, tc::QuartOut, nullptr); }, out(power(4)), 0, 1},
        {"quartInOut", tc::quartInOut, inOut(power(4)), 0, 1},
        {"quintIn", tc::quintIn, power(5), 0, 1},
        {"quintOut", tc::quintOut, out(power(5)), 0, 1},
        {"quintInOut", tc::quintInOut, inOut(power(5)), 0, 1},
        // The exponential curves keep their irregular ends: 2^0 - 0.001 at 1, and no special case
        // for the in-out form, which starts at 2^-11 and stops 2^-11 short of 1.
        {"expoIn", tc::expoIn, [](double t) { return std::pow(2.0, 10.0 * (t - 1.0)) - 0.001; }, 0, 0.999f},
        {"expoOut", tc::expoOut, [](double t) { return 1.0 - std::pow(2.0, -10.0 * t); }, 0, 1},
        {"expoInOut", tc::expoInOut, inOut([](double t) { return std::pow(2.0, 10.0 * (t - 1.0)); }), 0.00048828125f,
         0.99951171875f},
        {"circIn", tc::circIn, circIn, 0, 1},
        {"circOut", tc::circOut, out(circIn), 0, 1},
        {"circInOut", tc::circInOut, inOut(circIn), 0, 1},
        {"elasticIn 0.3", [](float t) { return tc::elasticIn(t, 0.3f); }, [](double t) { return refElasticIn(t, 0.3); }, 0, 1},
        {"elasticOut 0.3", [](float t) { return tc::elasticOut(t, 0.3f); }, [](double t) { return refElasticOut(t, 0.3); }, 0, 1},
        {"elasticOut 0.6", [](float t) { return tc::elasticOut(t, 0.6f); }, [](double t) { return refElasticOut(t, 0.6); }, 0, 1},
        {"elasticInOut 0.45", [](float t) { return tc::elasticInOut(t, 0.45f); },
         [](double t) { return refElasticInOut(t, 0.45); }, 0, 1},
        {"elasticInOut period 0 is 0.45", [](float t) { return tc::elasticInOut(t, 0.0f); },
         [](double t) { return refElasticInOut(t, 0.45); }, 0, 1},
        {"backIn", tc::backIn, backIn, 0, 1},
        {"backOut", tc::backOut, out(backIn), 0, 1},
        {"backInOut", tc::backInOut, inOut(backInWide), 0, 1},
        {"bounceIn", tc::bounceIn, bounceIn, 0, 1},
        {"bounceOut", tc::bounceOut, refBounce, 0, 1},
        {"bounceInOut", tc::bounceInOut, inOut(bounceIn), 0, 1},
        {"powerIn 2", [](float t) { return tc::powerIn(t, 2.0f); }, power(2), 0, 1},
        {"powerIn 0.5", [](float t) { return tc::powerIn(t, 0.5f); }, [](double t) { return std::sqrt(t); }, 0, 1},
        {"powerOut 3", [](float t) { return tc::powerOut(t, 3.0f); }, [](double t) { return std::cbrt(t); }, 0, 1},
        {"powerInOut 3", [](float t) { return tc::powerInOut(t, 3.0f); }, inOut(power(3)), 0, 1},
        {"bezier 0 0.2 0.9 1", [](float t) { return tc::bezier(0.0f, 0.2f, 0.9f, 1.0f, t); },
         [](double t) {
             // The cubic Bernstein form with end values 0 and 1: the q^3 term drops out and t^3
             // has the factor 1. At t = 0.5 it gives 0.075 + 0.3375 + 0.125 = 0.5375.
             const double q = 1.0 - t;
             return 3.0 * 0.2 * t * q * q + 3.0 * 0.9 * t * t * q + t * t * t;
         },
         0, 1},
    };
}

TEST(TweenCurveTest, EveryCurveAtItsEndsAndBetweenAgainstItsClosedForm) {
    // 0.5 is the join of the in-out forms, and the other values lie on both sides of it, so both
    // branches are sampled.
    const float inner[] = {0.1f, 0.25f, 0.42f, 0.5f, 0.6f, 0.75f, 0.9f};
    for (const CurveCase& c : AllCurves()) {
        SCOPED_TRACE(c.name);
        // Exact in single precision: an action eased by the curve lands on its start and end.
        EXPECT_EQ(c.curve(0.0f), c.atZero);
        EXPECT_EQ(c.curve(1.0f), c.atOne);
        // Between the ends the engine's float arithmetic may round differently from the double
        // reference, so a small tolerance replaces the exact comparison.
        for (float t : inner) EXPECT_NEAR(c.curve(t), c.reference(t), 4e-6) << "t " << t;
    }
}

TEST(TweenCurveTest, NamedValues) {
    // 0.5 lies between 4/11 and 8/11: 7.5625 * (0.5 - 6/11)^2 + 0.75 = 0.015625 + 0.75.
    EXPECT_NEAR(tc::bounceOut(0.5f), 0.765625f, 1e-6f) << "the second band";
    // 0.2 is below 4/11: 7.5625 * 0.04.
    EXPECT_NEAR(tc::bounceOut(0.2f), 0.3025f, 1e-6f) << "the first band";
    // The back-in dip: its lowest point, about -0.1 near t = 0.42, moves a node backwards first.
    EXPECT_NEAR(tc::backIn(0.42f), -0.0997f, 5e-4f);
    EXPECT_NEAR(tc::sineInOut(0.5f), 0.5f, 1e-7f);
    // The four control values come first and the time last; at time 0 only the first one has any
    // weight.
    EXPECT_NEAR(tc::bezier(0.3f, 0.2f, 0.9f, 1.0f, 0.0f), 0.3f, 1e-7f) << "starts at the first control value";
}

TEST(TweenCurveTest, TheDispatcherSelectsByCurveNumber) {
    struct Case {
        // A plain integer, so that the table can also pass numbers that name no curve, such as 99
        // and -7.
        int32_t type;
        std::function<float(float)> curve;
    };
    // With null parameters the elastic curves, the in-out one included, take the period 0.3,
    // whereas elasticInOut called directly with 0 takes 0.45. Unknown numbers and None fall back
    // to sineInOut, and Custom without points is linear. QuartOut has its check in AllCurves,
    // which calls it through evaluate.
    const std::vector<Case> cases = {
        {tc::Linear, tc::linear},
        {tc::SineIn, tc::sineIn},
        {tc::SineOut, tc::sineOut},
        {tc::SineInOut, tc::sineInOut},
        {tc::QuadIn, tc::quadIn},
        {tc::QuadOut, tc::quadOut},
        {tc::QuadInOut, tc::quadInOut},
        {tc::CubicIn, tc::cubicIn},
        {tc::CubicOut, tc::cubicOut},
        {tc::CubicInOut, tc::cubicInOut},
        {tc::QuartIn, tc::quartIn},
        {tc::QuartInOut, tc::quartInOut},
        {tc::QuintIn, tc::quintIn},
        {tc::QuintOut, tc::quintOut},
        {tc::QuintInOut, tc::quintInOut},
        {tc::ExpoIn, tc::expoIn},
        {tc::ExpoOut, tc::expoOut},
        {tc::ExpoInOut, tc::expoInOut},
        {tc::CircIn, tc::circIn},
        {tc::CircOut, tc::circOut},
        {tc::CircInOut, tc::circInOut},
        {tc::ElasticIn, [](float t) { return tc::elasticIn(t, 0.3f); }},
        {tc::ElasticOut, [](float t) { return tc::elasticOut(t, 0.3f); }},
        {tc::ElasticInOut, [](float t) { return tc::elasticInOut(t, 0.3f); }},
        {tc::BackIn, tc::backIn},
        {tc::BackOut, tc::backOut},
        {tc::BackInOut, tc::backInOut},
        {tc::BounceIn, tc::bounceIn},
        {tc::BounceOut, tc::bounceOut},
        {tc::BounceInOut, tc::bounceInOut},
        {99, tc::sineInOut},
        {tc::None, tc::sineInOut},
        {-7, tc::sineInOut},
        {tc::Custom, tc::linear},
    };
    // Exact equality is right here: both sides run the same float curve with the same period, so a
    // difference means another curve or parameter was chosen.
    for (const Case& c : cases)
        for (float t : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f})
            EXPECT_EQ(tc::evaluate(t, c.type, nullptr), c.curve(t)) << "type " << c.type << " t " << t;
}

TEST(TweenCurveTest, TheDispatcherReadsItsParameters) {
    const float period[] = {0.6f};
    EXPECT_EQ(tc::evaluate(0.5f, tc::ElasticIn, period), tc::elasticIn(0.5f, 0.6f));
    EXPECT_EQ(tc::evaluate(0.3f, tc::ElasticOut, period), tc::elasticOut(0.3f, 0.6f));
    EXPECT_EQ(tc::evaluate(0.7f, tc::ElasticInOut, period), tc::elasticInOut(0.7f, 0.6f));
    // Guards against a dispatcher that ignores the parameter. At t = 0.5 the period 0.6 gives
    // about +0.0156 and the default 0.3 about -0.0156.
    EXPECT_NE(tc::evaluate(0.5f, tc::ElasticIn, period), tc::evaluate(0.5f, tc::ElasticIn, nullptr));

    // The custom cubic reads only the second float of each (x, y) pair.
    const float points[] = {9.0f, 0.0f, 9.0f, 0.5f, 9.0f, 0.5f, 9.0f, 1.0f};
    for (float t : {0.0f, 0.3f, 0.5f, 1.0f}) {
        const double q = 1.0 - t;
        // The y values are 0, 0.5, 0.5 and 1, so the first term vanishes; taking one of the 9s by
        // mistake would move the result far off. The cast keeps the last product in double
        // precision, where t * t * t alone would round in float.
        const double expected = 3.0 * 0.5 * t * q * q + 3.0 * 0.5 * t * t * q + static_cast<double>(t) * t * t;
        EXPECT_NEAR(tc::evaluate(t, tc::Custom, points), expected, 1e-6) << t;
    }
}

TEST(TweenCurveTest, AnElasticPeriodOfZeroFromDataGivesNoNaN) {
    // A period read from data may be 0; the in and out curves divide by it and take their
    // default instead, as the in-out curve always did.
    const float zero[] = {0.0f};
    for (float t : {0.1f, 0.5f, 0.9f}) {
        // This also catches a NaN, which is equal to nothing, not even another NaN.
        EXPECT_EQ(tc::evaluate(t, tc::ElasticIn, zero), tc::elasticIn(t, 0.3f)) << t;
        EXPECT_EQ(tc::evaluate(t, tc::ElasticOut, zero), tc::elasticOut(t, 0.3f)) << t;
        // For the in-out curve only finiteness is checked, not which period it falls back to.
        EXPECT_TRUE(std::isfinite(tc::evaluate(t, tc::ElasticInOut, zero))) << t;
    }
}

} // namespace
} // namespace PaloSceneTests
