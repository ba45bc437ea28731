// Global allocation operators: filled in with the heap.
