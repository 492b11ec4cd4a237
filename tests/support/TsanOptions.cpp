// The ThreadSanitizer build's test programs remember more of each thread's past, so that a
// report names where the memory it is about was made even late in a long test: the
// suppressions match Qt's own hand-overs by those frames.
extern "C" const char* __tsan_default_options() { return "history_size=7"; }
