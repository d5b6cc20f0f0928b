// The prompt and line editor on the two bottom rows and the level slider.
// Each falls back to the console while DisplayOn is 0. Owns InputBuffer.
#pragma once

// The text that get_line, prompt and get_level return lives here until the
// next input call.
constexpr int kInputMax = 35;
extern char InputBuffer[kInputMax + 1];

const char* prompt(const char* label, const char* deflt);   // text lives in InputBuffer
const char* get_line(const char* deflt);
const char* get_level(const char* label, const char* deflt);
