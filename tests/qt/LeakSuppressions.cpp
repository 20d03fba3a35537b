// The sanitizer build's leak check: fontconfig keeps a cache for the life of the process,
// and on a real X server libdbus keeps a connection buffer (Qt's accessibility bus), which
// the check would otherwise report at exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
