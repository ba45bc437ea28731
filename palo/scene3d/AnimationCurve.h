#pragma once
// A key curve of a skeletal animation: count keys of N floats (a translation or scale for N = 3,
// a rotation quaternion x, y, z, w for N = 4) at ascending times. Evaluation clamps to the end
// keys, finds the key span by bisection and interpolates; it allocates nothing.
#include "palo/runtime/Quaternion.h"
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/containers.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>

namespace palo2d {

template <int N>
class AnimationCurve : public Ref {
public:
    enum class EvaluateType : int32_t {
        Linear = 0,
        Nearest = 1,
        QuatSlerp = 2,
        UserFunction = 3,
    };

    // Copies count times and count * N values; autoreleased. Null without a key or when memory is
    // short.
    static AnimationCurve* create(const float* keytime, const float* value, int32_t count) {
        if (count <= 0 || !keytime || !value) return nullptr;
        auto* curve = new (std::nothrow) AnimationCurve();
        if (!curve) return nullptr;
        curve->mKeytime.assign(keytime, keytime + count);
        curve->mValue.assign(value, value + static_cast<size_t>(count) * N);
        curve->mCount = count;
        curve->autorelease();
        return curve;
    }

    // Writes N floats to dst: the first or last key outside the key times, else the value of the
    // span holding time. Times out of order that leave no span give the key nearest in time.
    void evaluate(float time, float* dst, EvaluateType type) const {
        if (mCount == 1 || time <= mKeytime[0]) {
            std::memcpy(dst, &mValue[0], sizeof(float) * N);
            return;
        }
        if (time >= mKeytime[static_cast<size_t>(mCount - 1)]) {
            std::memcpy(dst, &mValue[static_cast<size_t>(mCount - 1) * N], sizeof(float) * N);
            return;
        }
        const int32_t span = findSpan(time);
        if (span < 0) {
            std::memcpy(dst, &mValue[static_cast<size_t>(nearestKey(time)) * N], sizeof(float) * N);
            return;
        }
        const auto at = static_cast<size_t>(span);
        const float t = (time - mKeytime[at]) / (mKeytime[at + 1] - mKeytime[at]);
        const float* from = &mValue[at * N];
        const float* to = &mValue[(at + 1) * N];
        switch (type) {
        case EvaluateType::Linear:
            for (int i = 0; i < N; ++i) dst[i] = from[i] + (to[i] - from[i]) * t;
            break;
        case EvaluateType::Nearest:
            std::memcpy(dst, std::fabs(t) > 0.5f ? to : from, sizeof(float) * N);
            break;
        case EvaluateType::QuatSlerp:
            if constexpr (N == 4) {
                Quaternion result;
                Quaternion::slerp(Quaternion(from[0], from[1], from[2], from[3]),
                                  Quaternion(to[0], to[1], to[2], to[3]), t, &result);
                dst[0] = result.x;
                dst[1] = result.y;
                dst[2] = result.z;
                dst[3] = result.w;
            } else {
                // A quaternion needs four components: linear is the nearest meaning.
                for (int i = 0; i < N; ++i) dst[i] = from[i] + (to[i] - from[i]) * t;
            }
            break;
        case EvaluateType::UserFunction:
            if (evaluateFun) evaluateFun(time, dst);
            break;
        }
    }

    float getStartTime() const { return mKeytime[0]; }
    float getEndTime() const { return mKeytime[static_cast<size_t>(mCount - 1)]; }
    int32_t getCount() const { return mCount; }
    static constexpr int32_t componentSizeByte = N * 4;

    // Called by the user-function evaluation with (time, destination).
    std::function<void(float, float*)> evaluateFun;

protected:
    AnimationCurve() = default;
    ~AnimationCurve() override = default;

private:
    // The index of the span [keytime[i], keytime[i + 1]] holding time, or -1. Only spans inside
    // the keys are looked at, whatever order the times are in.
    int32_t findSpan(float time) const {
        int32_t lo = 0, hi = mCount - 2;
        while (lo <= hi) {
            const int32_t mid = lo + (hi - lo) / 2;
            const auto m = static_cast<size_t>(mid);
            if (mKeytime[m] <= time && time <= mKeytime[m + 1]) return mid;
            if (time < mKeytime[m]) {
                hi = mid - 1;
            } else {
                lo = mid + 1;
            }
        }
        return -1;
    }
    int32_t nearestKey(float time) const {
        int32_t best = 0;
        for (int32_t i = 1; i < mCount; ++i) {
            if (std::fabs(mKeytime[static_cast<size_t>(i)] - time) < std::fabs(mKeytime[static_cast<size_t>(best)] - time)) {
                best = i;
            }
        }
        return best;
    }

    kelvstl::vector<float> mValue;
    kelvstl::vector<float> mKeytime;
    int32_t mCount = 0;
};

} // namespace palo2d
