#pragma once
// One more level of a nesting held open for as long as the object lives: every way out of the
// level (a return, an early refusal) lowers the count it raised.
namespace palo2d {

template <typename Count>
class ScopedDepth {
public:
    explicit ScopedDepth(Count& depth) : mDepth(depth) { ++mDepth; }
    ~ScopedDepth() { --mDepth; }
    ScopedDepth(const ScopedDepth&) = delete;
    ScopedDepth& operator=(const ScopedDepth&) = delete;

private:
    Count& mDepth;
};

} // namespace palo2d
