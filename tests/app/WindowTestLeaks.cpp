// Linked into every window test: the X library's allocations, kept for the life of the process, are
// not ours to report.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}
