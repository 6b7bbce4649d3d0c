// The editors by token type, as the field editor's dispatch reads them.
#pragma once
#include <cstdint>

struct field_editor {
  int token;  // the field's token type; -1 for the last entry, by value kind
  // A key on the field while it is edited; 0 when the key was refused.
  uint8_t (*key)(int key);
  // Enter on the field in edit mode: 1 when the edit copy may be stored;
  // 0 when it is refused (the editor has said why and kept or ended the
  // edit). Null stores every edit copy.
  int (*commit)();
};

// The editor of a field of the given token type; the one by value kind
// (numbers, text) when no other claims the token.
const field_editor& Field_editor(int token);
