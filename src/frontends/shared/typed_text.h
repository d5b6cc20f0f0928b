// Typed text to BIOS keys: the characters the user's keyboard layout
// produced, as UTF-8, become one key each. ASCII characters carry the scan
// code of the US key that types them; characters code page 437 has come as
// their code page byte with scan code 0; anything else is dropped.
#pragma once
#include <vector>

#include "platform/bios_keys.h"

std::vector<BiosKey> typed_text_to_bios(const char* utf8);
