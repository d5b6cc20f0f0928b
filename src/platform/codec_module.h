// The picture libraries (libpng, libjpeg, libtiff, stb_image and all they
// bring) live in the module halvoran-codecs.so (found as run_time_module says), which
// is loaded when the first picture other than a .im is read or written, so
// that a run over .im files loads none of them. The web page links its
// decoders in instead and has no module.
#pragma once
#include <string>

constexpr char kCodecModuleFile[] = "halvoran-codecs.so";

// The module's entry of that name (codec_entries.cpp lists them), cast by
// the caller to the type its header gives; null with why, the module's
// path among it, when the module or the entry is missing.
void* codec_entry(const char* name, std::string& error);
