#pragma once
// Libraries the game needs only in some runs are loaded at the first call that needs them, not
// linked: a linked library is mapped, relocated and started at every launch, and the loader's
// work leaves its pages resident whether the run calls it or not. Each such library's entries are
// defined beside their callers under the library's own names and declarations, hidden from the
// libraries loaded later, and forward to the library's functions found here.

namespace Zazi::LibraryOnDemand {

// The function of that name in the library of that file name (the soname the linked program asked
// for), the library loaded at the first call. Stops the program, with the loader's reason, when
// either is missing: a program that linked the library would not have started without it.
void* Entry(const char* library, const char* name);

} // namespace Zazi::LibraryOnDemand

// Defines the library's function name (its return type, its parameters in parentheses, and their
// names in parentheses as the call's arguments) with the library's own declaration, hidden from
// the libraries loaded later, forwarding to the library's function found at the first call.
#define VUDUDA_LIBRARY_ENTRY(library, ret, name, params, args)                                      \
    __attribute__((visibility("hidden"))) ret name params {                                         \
        static auto* const entry =                                                                  \
            reinterpret_cast<decltype(&name)>(Zazi::LibraryOnDemand::Entry(library, #name));        \
        return entry args;                                                                          \
    }
