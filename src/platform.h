// The thin layer where Windows and POSIX differ: loading, looking up and
// releasing a dynamic library. The process attach and detach hooks live in
// the platform's source file and call into helper_state.
#pragma once

using ModuleHandle = void *;

// [host thread] Binding, from kelvraHelper_initialize.
ModuleHandle platformLoadLibrary(const char *path);
void *platformLookup(ModuleHandle module, const char *name);
// [host thread, or loader lock at detach]
void platformReleaseLibrary(ModuleHandle module);
