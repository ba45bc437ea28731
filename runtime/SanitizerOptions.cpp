// The address sanitizer's defaults for every program of a sanitizer build (a setting in
// ASAN_OPTIONS still overrides them). Each allocation records the stack it came from, and that
// record is most of what an allocation costs under the sanitizer: twelve frames still reach from
// the allocator through the containers' internals to the line that allocated, where a report
// (a leak, a use after free) points, and cost less than the default thirty.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "malloc_context_size=12";
}
