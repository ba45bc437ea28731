// The address sanitizer's defaults for every program of a sanitizer build (a setting in
// ASAN_OPTIONS still overrides them).
// - Each allocation records the stack it came from, and that record is most of what an
//   allocation costs under the sanitizer: twelve frames still reach from the allocator through
//   the containers' internals to the line that allocated, where a report (a leak, a use after
//   free) points, and cost less than the default thirty.
// - The dynamic thread-local blocks of libraries loaded at run time (the GL driver's) are not
//   tracked: this toolchain's runtime misreads where some of them begin under this C library,
//   and the leak check at exit then read an unmapped range and died ("Tracer caught signal
//   11") after every test had passed. Our own thread-local data is in the static blocks, which
//   are still scanned.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "malloc_context_size=12:intercept_tls_get_addr=0";
}
