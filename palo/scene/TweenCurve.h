#pragma once
// The easing curves of the UI engine: each maps a linear progress t (normally in [0, 1]) to an
// eased progress. The ease actions call them one by one; timelines and tweens read a curve
// number from their data and go through evaluate. Everything is single precision with fixed
// constants and a fixed order of operations, because data made for these curves expects their
// exact values, small irregularities included (expoIn ends at 0.999, expoInOut starts at 2^-11
// and ends at 1 - 2^-11). No state: callable from any thread.
#include <cstdint>

namespace palo2d::tweencurve {

// The curve numbers stored in data.
enum CurveType : int32_t {
    Custom = -1,
    Linear = 0,
    SineIn = 1,
    SineOut = 2,
    SineInOut = 3,
    QuadIn = 4,
    QuadOut = 5,
    QuadInOut = 6,
    CubicIn = 7,
    CubicOut = 8,
    CubicInOut = 9,
    QuartIn = 10,
    // Reached only through evaluate: no ease action offers it.
    QuartOut = 11,
    QuartInOut = 12,
    QuintIn = 13,
    QuintOut = 14,
    QuintInOut = 15,
    ExpoIn = 16,
    ExpoOut = 17,
    ExpoInOut = 18,
    CircIn = 19,
    CircOut = 20,
    CircInOut = 21,
    ElasticIn = 22,
    ElasticOut = 23,
    ElasticInOut = 24,
    BackIn = 25,
    BackOut = 26,
    BackInOut = 27,
    BounceIn = 28,
    BounceOut = 29,
    BounceInOut = 30,
    // Marks that a caller has no curve; evaluate treats it like any unknown number.
    None = 10000,
};

float linear(float t);

float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);

float quadIn(float t);
float quadOut(float t);
float quadInOut(float t);

float cubicIn(float t);
float cubicOut(float t);
float cubicInOut(float t);

float quartIn(float t);
float quartInOut(float t);

float quintIn(float t);
float quintOut(float t);
float quintInOut(float t);

float expoIn(float t);
float expoOut(float t);
float expoInOut(float t);

float circIn(float t);
float circOut(float t);
float circInOut(float t);

// A period of 0 means 0.3.
float elasticIn(float t, float period);
float elasticOut(float t, float period);
// A period of 0 means 0.45.
float elasticInOut(float t, float period);

float backIn(float t);
float backOut(float t);
float backInOut(float t);

float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);

// The curves of the rate eases, t to the power rate and its relatives.
float powerIn(float t, float rate);
float powerOut(float t, float rate);
float powerInOut(float t, float rate);

// The cubic Bezier value with control values a, b, c, d.
float bezier(float a, float b, float c, float d, float t);

// The curve of number type at t. params may be null; the custom curve reads the second float of
// each of four (x, y) pairs from it, the elastic curves their period from its first float.
// Unknown numbers give sineInOut.
float evaluate(float t, int32_t type, const float* params);

} // namespace palo2d::tweencurve
