// LeakSanitizer's suppressions for the AddressSanitizer build of the control tests: the font
// configuration library that cairo uses keeps its caches for the process, which LeakSanitizer
// counts as leaks. Only the control tests' own code and the stand-ins are checked.

extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}
