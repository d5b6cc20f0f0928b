// Modules (shared objects) that the executables load only when a run needs
// them: the window (SDL) and the picture libraries, so that a batch run over
// .im files loads neither. They stand beside the executable in the build and
// in lib/halvoran beside bin/ where the programs are installed.
#pragma once
#include <string>

// How every reason a module cannot be loaded begins.
constexpr char kModuleMissingPrefix[] = "cannot load ";

// The module of that file name, opened by the first call (later ones get
// the same handle); null with why (the path tried and the loader's reason).
void* load_module(const char* file, std::string& error);
// The module's entry of that name; null with why.
void* module_entry(void* module, const char* name, std::string& error);
