// The DOS path helpers on name text: join a name to a folder, end a folder
// with a separator, take the folder or the file part of a path. Both
// separators count; every result is cut to the buffer it is written into.
#pragma once

// Size of every path buffer handed to joinpath, addslash and dirpart; the
// result is cut to fit.
constexpr int kPathSize = 256;

void joinpath(char* dir, const char* name, int size = kPathSize);
void addslash(char* path, int size = kPathSize);
void dirpart(const char* path, char* out, int size = kPathSize);

bool is_path_separator(char c);
// A name that does not lean on a directory: it starts at the root or names a drive.
bool is_absolute_name(const char* name);
// The file name and extension of a path, without drive or directory.
const char* file_part(const char* path);
// Copies (appends) text into out, cut to size bytes with its terminator.
void copy_cut(char* out, int size, const char* text);
void append_cut(char* out, int size, const char* text);

// A name the program may open: no control character, and none of the
// characters that no DOS name may hold (" < > |, and * ? unless it is a
// pattern for the directory search). A typed line feed or tab is so
// refused before it reaches a file name, a configuration or a recording.
bool dos_name_allowed(const char* name, bool pattern);
// The messages a refused name is answered with: characters no name may
// hold, and a name too long to be kept whole (cutting it would name
// another file).
inline constexpr const char* kBadNameText = "Invalid file name";
inline constexpr const char* kLongNameText = "File name too long";

// A name as a field of 12 characters shows it (the buffer's name under the
// left window, a line of the list dialog): itself when it fits, else the
// start of the name, a '~' where it was cut and the extension of up to
// three characters, so that a long name still shows what it is:
// COINS-THRESH.IM shows as COINS-TH~.IM.
constexpr int kShownName = 12;
void shown_name(const char* name, char (&out)[kShownName + 1]);
