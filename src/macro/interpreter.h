// The macro interpreter: one statement per call, recognised by its words and
// carried out by the same commands the menus use. Leaves CurrentWord on the
// first word of the next statement; returns 1 when accepted, 0 when
// rejected. Owns the find condition table of `find regions`.
#pragma once
#include <cstddef>
#include <cstdint>

struct FindCondition {
  int16_t comparison = 0;   // 1 equal, 2 greater, 3 less
  int16_t field = 1;        // 1 area, the only field
  int16_t unused = 0;
  int16_t value_kind = 2;   // 2 a number
  int16_t value = 0;
};

constexpr int kMaxFindConditions = 20;

struct FindConditionTable {
  int16_t count = 0;
  FindCondition conditions[kMaxFindConditions];
};

extern FindConditionTable FindConditions;

int run_statement();

// The statements, found by their first word. A statement that goes on with
// one of a few words lists them in `seconds`, blank-separated, spellings of
// the same statement joined by '/' with its name first; any other second
// word is an error before the statement runs. run gets that second word.
struct MacroStatement {
  const char* word;
  const char* seconds;
  int (*run)(const char* second);
};
extern const MacroStatement kMacroStatements[];
extern const std::size_t kMacroStatementCount;

// A macro number: leading blanks and a sign, digits up to the first other
// character, 0 without digits, kept as 16-bit signed.
int16_t macro_number(const char* word);
