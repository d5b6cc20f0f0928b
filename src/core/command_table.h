// The command codes, named once: the character by which a menu item names
// its command (the system's own values, which its help table is keyed by
// too), and one row per command holding what belongs to it besides its
// handler (app/dispatch holds those): its menu item, its help topic and how
// the recorder writes it. Adding a command is a code, a row and a handler.
#pragma once
#include <span>

enum CommandCode : char {
  kCodeNone = 0,
  // The menus' own letters (Snap's is its one command, kCodeSnap).
  kCodeFileMenu = 'F', kCodeExecMenu = 'E', kCodeImagesMenu = 'I', kCodeOptionMenu = 'O', kCodeExitMenu = 'x',
  // File
  kCodeLoadImage = 'r', kCodeSaveImage = 'w', kCodeOpenImage = 'o', kCodeCloseImage = 'c',
  kCodeNextImage = 'n', kCodeRenameImage = 'W', kCodeDirectory = 'B',
  // Snap
  kCodeSnap = '1',
  // Exec
  kCodeHistogram = 'h', kCodeProfile = 'p', kCodeThreshold = 't', kCodeRoberts = 'j', kCodeAverage = 'A',
  kCodeContour = 'V', kCodeBurns = '*', kCodeContrast = '9', kCodeSharpen = 'S', kCodeSubtract = '8',
  kCodeAdd = '4', kCodeAnd = '7', kCodeOr = '6', kCodeInvert = '5', kCodeSobel = '3', kCodePrewitt = '!',
  kCodeLog = '?',
  // Images
  kCodePixelValues = 'v', kCodePrintScreen = 'P', kCodeClearResult = 'C', kCodeToggleResult = 'T',
  kCodeDuplicate = 'D',
  // Option
  kCodePathnames = 'd', kCodeWriteConfig = 'z', kCodeLoadConfig = 'Z', kCodeAddFunction = '+',
  kCodeDelFunction = '-', kCodeSuspend = 'X',
  // Keys of the help table that no menu item carries.
  kCodeSnapTwo = '2', kCodeRegions = 'R',
};

// The help topics that the program opens by number rather than through a
// command code.
enum : int { kTopicSnap = 12, kTopicExit = 22, kTopicPixelValues = 24, kTopicGeneral = 25, kTopicPathnames = 29 };

// How the recorder writes a command, with the row's statement where it has one.
enum class Record : char {
  Nothing,       // changes nothing that a macro sees
  WhenChanged,   // the statement, when the command changed anything
  AtThreshold,   // the statement and the threshold chosen, when anything changed
  Range,         // the statement and the range chosen, when anything changed
  Always,        // the statement, every time
  Comment,       // the statement as a comment line
  Load,          // the statements that load the file the prompt loaded
  Save,          // the statement and the file written, when one was
  Rename,        // not exact: the statement would ask for the name
  Clear,         // cleared, and not exact without a display
  ResultSide,    // the side the result moved to
  Copy,          // which copy it was, from what it changed
  Burns,         // the statement, or not exact where the statement differs
  Camera,        // the statement when a picture was kept, never exact
  Directory,     // a comment with the name the load prompt now offers
  Pathnames,     // a comment with the four paths
  Config,        // a comment with the configuration file
  ConfigLoaded,  // the same, and the result side the file set
};

struct Command {
  CommandCode code;
  int menu;              // kMenuFile .. kMenuOption; 0 when it has no item
  int item;              // 1-based place in its menu at start-up; 0 for Exec
                         // functions offered only by Add function
  const char* text;      // its item's text
  char hotkey;           // the letter that picks the item
  int topic;             // its help topic
  Record record;
  const char* statement; // what the recorder writes, as `record` says
};

// Every command. The Exec functions stand in the order Add function offers them.
std::span<const Command> commands();

// The row of a command code; nullptr when no command has it.
const Command* command_of(char code);
