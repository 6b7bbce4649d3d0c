// The texts of the screen objects: list entries and object ids in the
// reader's language or a given one.
#pragma once
#include <cstddef>

// Text of an id: "(none)" for 0, the phrase for 1..4019, the name without
// prefix above, "?" beyond 7878. At most size - 1 bytes.
char* Get_moi_text(char* dst, size_t size, int id);
const char* Get_list_phrase(int list, int value);
const char* Get_list_phrase_in_lang(int list, int value, int lang);
