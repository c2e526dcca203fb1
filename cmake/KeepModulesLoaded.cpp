// Linked into sanitizer builds only. The GL driver and the X11 client libraries load modules of their
// own and unload them before the leak checker runs at exit; their frames then read "<unknown module>"
// and no suppression can name them. Keeping every module loaded lets the checker name the driver's
// own leaks (cmake/lsan.supp) while every leak of ours still fails the run.
#include <dlfcn.h>

extern "C" int dlclose(void*) { return 0; }
