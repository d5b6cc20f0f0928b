// The replacement strings of GNU parallel, so that one pattern names a file
// per image as a parallel command line would: {} the name as given, {.}
// without its extension, {/} without its folder, {/.} without either.
// `out/{/.}.txt` with `pics/a.b.im` gives `out/a.b.txt`.
#pragma once
#include <string>

// Empty when {/} or {/.} would stand for ".", ".." or nothing (the name
// `x/..`, `...im` or `x/`): the image then has no name of its own.
std::string expand_name_pattern(const std::string& pattern, const std::string& name);
// Whether the pattern holds a replacement string, and so names one file per image.
bool has_name_replacement(const std::string& pattern);
