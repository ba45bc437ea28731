/*
 * Turns linear progress into eased progress with closed formulas; evaluate picks one by number and
 * calls the same functions that direct callers use. The in-out curves from quadratic to back, and
 * powerInOut, double t, use the plain formula below 1 and a shifted or mirrored one above it, so
 * both halves meet near 0.5. Nothing here clamps t or the result, and the back and elastic curves
 * leave [0, 1] on purpose of their shape.
 */
#include "palo/scene/TweenCurve.h"

#include <cmath>

namespace palo2d::tweencurve {

namespace {

constexpr float kCurvePi = 3.1415927f;
constexpr float kCurveHalfPi = 1.5707964f;
constexpr float kCurveTwoPi = kCurvePi * 2.0f;
// Each pair differs by exactly 1, which makes the back curves end on target: at t = 1 backIn gives
// 2.70158 - 1.70158 = 1.
constexpr float kBackIn = 1.70158f;
constexpr float kBackInPlusOne = 2.70158f;
constexpr float kBackInOut = 2.5949094f;
constexpr float kBackInOutPlusOne = 3.5949094f;
constexpr float kDefaultElasticPeriod = 0.3f;

// The bounce shape shared by the three bounce curves: four parabolas meeting at 4/11, 8/11
// and 10/11.
float bounceShape(float x) {
    // The pieces join at height 1: at x = 4/11 this one gives 7.5625 * 16/121 = 1, and the next,
    // with v = -2/11, gives 0.25 + 0.75 = 1. The added constants are the low points of the later
    // bounces.
    if (x < 0.36363637f) return 7.5625f * x * x;
    if (x < 0.72727275f) {
        const float v = x - 0.54545456f;
        return 7.5625f * v * v + 0.75f;
    }
    if (x < 0.90909094f) {
        const float v = x - 0.8181818f;
        return 7.5625f * v * v + 0.9375f;
    }
    const float v = x - 0.95454544f;
    return 7.5625f * v * v + 0.984375f;
}

} // namespace

float linear(float t) { return t; }

float sineIn(float t) { return 1.0f - std::cos(t * kCurveHalfPi); }
float sineOut(float t) { return std::sin(t * kCurveHalfPi); }
float sineInOut(float t) { return -0.5f * (std::cos(kCurvePi * t) - 1.0f); }

float quadIn(float t) { return t * t; }
float quadOut(float t) { return -(t * (t - 2.0f)); }
float quadInOut(float t) {
    const float u = t * 2.0f;
    if (u < 1.0f) return 0.5f * u * u;
    // For t = 0.75, u is 1.5 and v is 0.5, so the result is -0.5 * (-0.75 - 1) = 0.875.
    const float v = u - 1.0f;
    return -0.5f * (v * (v - 2.0f) - 1.0f);
}

float cubicIn(float t) { return t * t * t; }
float cubicOut(float t) {
    const float v = t - 1.0f;
    return v * v * v + 1.0f;
}
float cubicInOut(float t) {
    const float u = t * 2.0f;
    if (u < 1.0f) return 0.5f * u * u * u;
    // v runs from -1 to 0 here, so the cube climbs to the end value: t = 0.75 gives v = -0.5 and
    // 0.5 * (-0.125 + 2) = 0.9375.
    const float v = u - 2.0f;
    return 0.5f * (v * v * v + 2.0f);
}

float quartIn(float t) { return t * t * t * t; }
namespace {
float quartOut(float t) {
    const float v = t - 1.0f;
    return 1.0f - v * v * v * v;
}
} // namespace
float quartInOut(float t) {
    const float u = t * 2.0f;
    if (u < 1.0f) return 0.5f * u * u * u * u;
    const float v = u - 2.0f;
    // An even power loses the sign of v, so this half is negated, unlike the cubic and quintic
    // ones.
    return -0.5f * (v * v * v * v - 2.0f);
}

float quintIn(float t) { return t * t * t * t * t; }
float quintOut(float t) {
    const float v = t - 1.0f;
    return v * v * v * v * v + 1.0f;
}
float quintInOut(float t) {
    const float u = t * 2.0f;
    if (u < 1.0f) return 0.5f * u * u * u * u * u;
    const float v = u - 2.0f;
    return 0.5f * (v * v * v * v * v + 2.0f);
}

// Without the case for 0 the start would be 2^-10 - 0.001, slightly below zero.
float expoIn(float t) { return t == 0.0f ? 0.0f : std::exp2(10.0f * (t - 1.0f)) - 0.001f; }
float expoOut(float t) { return t == 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t); }
float expoInOut(float t) {
    const float u = t * 2.0f;
    if (u < 1.0f) return 0.5f * std::exp2(10.0f * (u - 1.0f));
    return 0.5f * (2.0f - std::exp2(-10.0f * (u - 1.0f)));
}

// t must stay within [-1, 1]; beyond that the root of a negative number gives NaN.
float circIn(float t) { return static_cast<float>(-(std::sqrt(static_cast<double>(1.0f - t * t)) - 1.0)); }
float circOut(float t) {
    const float v = t - 1.0f;
    return std::sqrt(1.0f - v * v);
}
float circInOut(float t) {
    const float u = t * 2.0f;
    if (u < 1.0f) return static_cast<float>(-0.5 * (std::sqrt(static_cast<double>(1.0f - u * u)) - 1.0));
    const float v = u - 2.0f;
    return static_cast<float>(0.5 * (std::sqrt(static_cast<double>(1.0f - v * v)) + 1.0));
}

// A period of 0 (it may come from data) would divide by zero and put a NaN into the node; it
// takes the default period instead.
float elasticIn(float t, float period) {
    if (t == 0.0f || t == 1.0f) return t;
    if (period == 0.0f) period = kDefaultElasticPeriod;
    // The quarter-period shift puts the sine at -1 when v is 0, so the negated product reaches 1
    // at the end.
    const float s = period / 4.0f;
    const float v = t - 1.0f;
    return -std::exp2(10.0f * v) * std::sin((v - s) * kCurveTwoPi / period);
}
float elasticOut(float t, float period) {
    if (t == 0.0f || t == 1.0f) return t;
    if (period == 0.0f) period = kDefaultElasticPeriod;
    const float s = period / 4.0f;
    return std::exp2(-10.0f * t) * std::sin((t - s) * kCurveTwoPi / period) + 1.0f;
}
float elasticInOut(float t, float period) {
    if (t == 0.0f || t == 1.0f) return t;
    if (period == 0.0f) period = kDefaultElasticPeriod * 1.5f;
    // v runs from -1 to 1, and both branches approach 0.5 at v = 0, where the sine is -1.
    const float v = t * 2.0f - 1.0f;
    const float s = period / 4.0f;
    if (v < 0.0f) return -0.5f * std::exp2(10.0f * v) * std::sin((v - s) * kCurveTwoPi / period);
    return std::exp2(-10.0f * v) * std::sin((v - s) * kCurveTwoPi / period) * 0.5f + 1.0f;
}

// The result is negative until t passes 1.70158 / 2.70158, about 0.63; this is the pull back
// before the move.
float backIn(float t) { return t * t * (kBackInPlusOne * t - kBackIn); }
float backOut(float t) {
    const float v = t - 1.0f;
    return v * v * (kBackInPlusOne * v + kBackIn) + 1.0f;
}
float backInOut(float t) {
    const float u = t * 2.0f;
    if (u < 1.0f) return 0.5f * u * u * (kBackInOutPlusOne * u - kBackInOut);
    const float v = u - 2.0f;
    return 0.5f * v * v * (kBackInOutPlusOne * v + kBackInOut) + 1.0f;
}

float bounceIn(float t) { return 1.0f - bounceShape(1.0f - t); }
float bounceOut(float t) { return bounceShape(t); }
float bounceInOut(float t) {
    // The first half is bounceIn and the second bounceOut, each at half height: t = 0.25 gives 0.5
    // * (1 - 0.765625), about 0.117.
    if (t < 0.5f) return 0.5f * (1.0f - bounceShape(1.0f - t * 2.0f));
    return 0.5f * bounceShape(t * 2.0f - 1.0f) + 0.5f;
}

float powerIn(float t, float rate) { return std::pow(t, rate); }
// The inverse of powerIn for t in [0, 1]: with rate 2, 0.25 becomes 0.5. The rate must not be 0.
float powerOut(float t, float rate) { return std::pow(t, 1.0f / rate); }
float powerInOut(float t, float rate) {
    const float u = t * 2.0f;
    if (u < 1.0f) return 0.5f * std::pow(u, rate);
    return 1.0f - 0.5f * std::pow(2.0f - u, rate);
}

float bezier(float a, float b, float c, float d, float t) {
    const float q = 1.0f - t;
    return a * std::pow(q, 3.0f) + 3.0f * b * t * q * q + 3.0f * c * t * t * q + d * std::pow(t, 3.0f);
}

float evaluate(float t, int32_t type, const float* params) {
    switch (type) {
    case Custom: {
        // With params set, eight floats must be readable. t is used directly as the Bezier
        // parameter and the x values are ignored: y values 0, 0, 1, 1 at t = 0.25 give 0.15625.
        if (!params) return t;
        const float q = 1.0f - t;
        return params[1] * q * q * q + 3.0f * params[3] * t * q * q + 3.0f * params[5] * t * t * q +
               params[7] * t * t * t;
    }
    case Linear: return linear(t);
    case SineIn: return sineIn(t);
    case SineOut: return sineOut(t);
    case QuadIn: return quadIn(t);
    case QuadOut: return quadOut(t);
    case QuadInOut: return quadInOut(t);
    case CubicIn: return cubicIn(t);
    case CubicOut: return cubicOut(t);
    case CubicInOut: return cubicInOut(t);
    case QuartIn: return quartIn(t);
    case QuartOut: return quartOut(t);
    case QuartInOut: return quartInOut(t);
    case QuintIn: return quintIn(t);
    case QuintOut: return quintOut(t);
    case QuintInOut: return quintInOut(t);
    case ExpoIn: return expoIn(t);
    case ExpoOut: return expoOut(t);
    case ExpoInOut: return expoInOut(t);
    case CircIn: return circIn(t);
    case CircOut: return circOut(t);
    case CircInOut: return circInOut(t);
    case ElasticIn: return elasticIn(t, params ? params[0] : kDefaultElasticPeriod);
    case ElasticOut: return elasticOut(t, params ? params[0] : kDefaultElasticPeriod);
    // Null params mean a period of 0.3 here; the 0.45 default applies only when the data itself
    // holds 0.
    case ElasticInOut: return elasticInOut(t, params ? params[0] : kDefaultElasticPeriod);
    case BackIn: return backIn(t);
    case BackOut: return backOut(t);
    case BackInOut: return backInOut(t);
    case BounceIn: return bounceIn(t);
    case BounceOut: return bounceOut(t);
    case BounceInOut: return bounceInOut(t);
    // SineInOut has no case of its own: the default is the same curve.
    default: return sineInOut(t);
    }
}

} // namespace palo2d::tweencurve
