// The multi-tap letters of text entry: the characters each digit key steps
// through in the display language, upper or lower case.
#include "Mmi/edit/keypad_letters.h"

#include <cstddef>
#include <cstdint>

namespace {

// Upper-case multi-tap rows per language (Latin-1 display bytes); keys 0 and
// 1 are the same everywhere, Chinese and Japanese use the picker.
const char* const key01[2] = {" ,.:/\"'\\?", "@#%&*-+=_"};
const char* const base_rows[8] = {"ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ"};
struct lang_row {
  int lang, key;
  const char* letters;
};
const lang_row lang_rows[] = {
    {1, 2,
     "A\xC1"
     "BC"},
    {1, 3,
     "DE\xC9"
     "F"},
    {1, 4, "GHI\xCD"},
    {1, 6, "MN\xD1O\xD3"},
    {1, 8, "TU\xDAV"},
    {2, 2,
     "A\xC1\xC2\xC3"
     "BC\xC7"},
    {2, 3,
     "DE\xC9\xCA"
     "F"},
    {2, 4, "GHI\xCD"},
    {2, 6, "MNO\xD3\xD5"},
    {2, 8, "TU\xDAV"},
    {3, 2,
     "A\xC4"
     "BC"},
    {3, 6, "MNO\xD6"},
    {3, 7, "PQRS\xDF"},
    {3, 8, "TU\xDCV"},
    {4, 2,
     "A\xC0\xC2"
     "BC\xC7"},
    {4, 3,
     "DE\xC8\xC9\xCA\xCB"
     "F"},
    {4, 4, "GHI\xCE\xCF"},
    {4, 6, "MNO\xD4"},
    {4, 8, "TU\xD9\xDBV"},
};

char Lower(char c) {
  const uint8_t u = static_cast<uint8_t>(c);
  if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 32);
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char>(u + 32);
  return c;
}

}  // namespace

const char* Keypad_letters(int lang, int set, int key) {
  if (key < 0 || key > 9) return "";
  if (key < 2) return key01[key];
  if (lang >= 6) return "";
  static char lower[10][12];
  const char* row = base_rows[key - 2];
  for (const lang_row& r : lang_rows)
    if (r.lang == lang && r.key == key) row = r.letters;
  if (set == 0) return row;
  size_t i = 0;
  for (; row[i] && i < sizeof lower[key] - 1; i++) lower[key][i] = Lower(row[i]);
  lower[key][i] = '\0';
  return lower[key];
}
