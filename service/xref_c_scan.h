// The C scanner of the cross-reference generators: reads a C source, header,
// table or resource file one physical line at a time, follows comments,
// strings, #defines, braces, brackets and parentheses (and, for the
// parameter listing, the build variants of #ifdef WINDOWS_VELKOR and
// ZOV_VELKOR, arithmetic on numbers, calls over several lines) and reports
// every word that names a listed object.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// How a word names a parameter: as an accessor name ("da_..."), as its
// number (a number, "PN_...", some aliases) or as its name.
enum : int { XREF_FORM_ACCESSOR = 0, XREF_FORM_NUMBER = 1, XREF_FORM_NAME = 2 };

constexpr int XREF_MAX_PARENS = 9;  // open at once; the tenth is an error
constexpr int XREF_MAX_PER_LINE = 20;
constexpr int XREF_MAX_PENDING = 10;
constexpr size_t XREF_TEXT_AREA = 159;  // call context and source line of a record

// One reference found.
struct xref_ref {
  int object;           // what the word names (the lookup's result)
  int32_t line;         // line of the word
  bool comment;         // the word lies in a comment
  bool define;          // ... in a #define
  char mark;            // 'A' embedded-only code, 'W' Windows-only code, else ' '
  std::string context;  // the #define's name, else the function or object, else "(global)"
  std::string word;     // as written
  // With full rules: the call context ("name(.. " when the call began on an
  // earlier line) and the source line (from its first non-blank; lines of a
  // call it waited for appended), at most XREF_TEXT_AREA characters.
  std::string text;
};

struct xref_c_rules {
  // The parameter listing's rules: build variants, arithmetic skipped, each
  // object once per line (at most XREF_MAX_PER_LINE), call context, and
  // records of number references held until their call's ')'.
  bool full;
  size_t name_max;  // characters kept of #define, function and object names
  size_t word_max;  // a longer word names nothing
  // The object a word names (>= 0, with its form), or -1.
  int (*lookup)(const std::string& word, int* form, void* ctx);
  // Takes a reference; false ends the scan (the reason logged).
  bool (*emit)(const xref_ref& ref, void* ctx);
  void* ctx;
};

// Scans the open file to its end; false after an error (logged).
bool Xref_scan_c(int handle, const xref_c_rules& rules);

// The record text of a reference at [word_start, word_end) of a line (from
// its first non-blank): the call context and the line in XREF_TEXT_AREA
// characters; a longer line loses its trailing blanks, then starts later so
// that it ends at a word lying past column 150 (".. " in front), and is cut
// with " .." at its end.
std::string Xref_record_text(const std::string& call, const std::string& line, size_t word_start,
                             size_t word_end);
