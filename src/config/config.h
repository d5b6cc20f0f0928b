// The configuration file: halvoran.cfg read at start-up, "Load config" and
// "Write config" of the Option menu. Reads and writes the settings in App;
// values longer than their setting are cut to its capacity.
#pragma once

struct DosFile;

void readconfig(DosFile* stream);     // start-up reader of an open file, silent
void startconfig();                   // halvoran.cfg in the current folder, if present
void startcamera();                   // --camera, over the configuration's CAMERA line
void loadconfig(const char* name);    // the menu reader, with messages
void saveconfig(const char* name);
void loadconfigcmd();
void saveconfigcmd();
