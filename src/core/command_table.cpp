// The command table. Item texts are as the menus show them (Exec items nine
// characters); topics are numbers of the help file.
#include "core/command_table.h"

#include "core/menu_table.h"

namespace {

// Holds one constant row per command and gives the rest of the program two ways to read them: the
// whole table in row order, or a single row by its code. The menu set-up walks the whole table and
// takes the rows whose menu number matches and whose item is at least 1, so a row with item 0 gets
// no place at start-up. Item numbers, not row order, fix the places: Contour, item 6 of Exec,
// lands at position (6 + 2) * 40 + 12 = 332 with its hot key at index 5. Two rows sharing a menu
// and item would overwrite each other there.
const Command kCommands[] = {
    {kCodeLoadImage, kMenuFile, 1, "Load Image F2", 'l', 37, Record::Load, nullptr},
    {kCodeSaveImage, kMenuFile, 2, "Save Image F3", 's', 40, Record::Save, "write image"},
    {kCodeOpenImage, kMenuFile, 3, "Open Image  +", 'o', 35, Record::WhenChanged, "open image"},
    {kCodeCloseImage, kMenuFile, 4, "Close Image -", 'c', 27, Record::WhenChanged, "close image"},
    {kCodeNextImage, kMenuFile, 5, "Next Image F4", 'n', 34, Record::WhenChanged, "display next image"},
    {kCodeRenameImage, kMenuFile, 6, "Rename Image ", 'r', 41, Record::Rename, nullptr},
    {kCodeDirectory, kMenuFile, 7, "Directory", 'd', 26, Record::Directory, "File / Directory: the load prompt now offers"},

    {kCodeSnap, 0, 0, nullptr, 0, kTopicSnap, Record::Camera, "snap image"},

    {kCodeAverage, kMenuExec, 5, "aVerage  ", 'v', 4, Record::WhenChanged, "average"},
    {kCodeContrast, kMenuExec, 0, "coNtrast ", 'n', 20, Record::Range, "stretch from"},
    {kCodeContour, kMenuExec, 6, "Contour  ", 'c', 5, Record::AtThreshold, "contour at"},
    {kCodeHistogram, kMenuExec, 1, "Histogram", 'h', 8, Record::WhenChanged, "histogram"},
    {kCodeThreshold, kMenuExec, 3, "Threshold", 't', 6, Record::AtThreshold, "threshold at"},
    {kCodeProfile, kMenuExec, 2, "Profile  ", 'p', 7, Record::WhenChanged, "profile"},
    {kCodeRoberts, kMenuExec, 4, "Roberts  ", 'r', 9, Record::WhenChanged, "roberts"},
    {kCodeSharpen, kMenuExec, 0, "Sharpen  ", 's', 21, Record::WhenChanged, "enhance"},
    {kCodeSubtract, kMenuExec, 0, "sUbtract ", 'u', 19, Record::WhenChanged, "subtract image"},
    {kCodeAdd, kMenuExec, 0, "Add      ", 'a', 15, Record::WhenChanged, "add image"},
    {kCodeAnd, kMenuExec, 0, "anD      ", 'd', 18, Record::WhenChanged, "and image"},
    {kCodeOr, kMenuExec, 0, "Or       ", 'o', 17, Record::WhenChanged, "or image"},
    {kCodeInvert, kMenuExec, 0, "Invert   ", 'i', 16, Record::WhenChanged, "invert"},
    {kCodeSobel, kMenuExec, 0, "sobEl    ", 'e', 10, Record::WhenChanged, "sobel"},
    {kCodePrewitt, kMenuExec, 0, "preWitt  ", 'w', 11, Record::WhenChanged, "prewitt"},
    {kCodeLog, kMenuExec, 0, "Log      ", 'l', 13, Record::WhenChanged, "log"},
    {kCodeBurns, kMenuExec, 7, "Burns    ", 'b', 14, Record::Burns, "find lines"},

    {kCodePixelValues, kMenuImages, 1, "pixel Values", 'v', kTopicPixelValues, Record::Comment, "looked at pixel values"},
    {kCodePrintScreen, kMenuImages, 2, "Print Screen", 'p', 23, Record::Always, "print screen"},
    {kCodeClearResult, kMenuImages, 3, "Clear Result", 'c', 28, Record::Clear, "clear result"},
    {kCodeToggleResult, kMenuImages, 4, "Toggle Result", 't', 39, Record::ResultSide, nullptr},
    {kCodeDuplicate, kMenuImages, 5, "Duplicate", 'd', 30, Record::Copy, nullptr},

    {kCodePathnames, kMenuOption, 1, "Pathnames", 'p', kTopicPathnames, Record::Pathnames, "Pathnames"},
    {kCodeWriteConfig, kMenuOption, 2, "Write config", 'w', 43, Record::Config, "Option / Write config"},
    {kCodeLoadConfig, kMenuOption, 3, "Load config", 'l', 44, Record::ConfigLoaded, "Option / Load config"},
    {kCodeAddFunction, kMenuOption, 4, "Add function", 'a', 45, Record::Comment, "Exec / Add function"},
    {kCodeDelFunction, kMenuOption, 5, "Del function", 'd', 46, Record::Comment, "Exec / Del function"},
    {kCodeSuspend, kMenuOption, 6, "Suspend ALT-z", 's', 42, Record::Always, "suspend"},
};
}  // namespace

// The span views the static array without copying it, so it stays valid for the whole run and its
// size follows the rows.
std::span<const Command> commands() { return kCommands; }

// A linear search that returns the first match, so codes must stay unique across all menus, while
// hot keys may repeat between them: 'c' picks Close Image, Contour and Clear Result.
const Command* command_of(char code) {
  // The comparison is case-sensitive: 'w' finds Save Image, 'W' Rename Image. Zero, which unfilled
  // menu slots hold, never matches.
  for (const Command& c : kCommands)
    if (c.code == code && code != kCodeNone) return &c;
  // Reached also for declared codes without a row, such as the menu letter 'F' or kCodeRegions, so
  // callers must test the result.
  return nullptr;
}
