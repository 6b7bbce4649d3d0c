// Value initialisers: for the parameters whose initial value is not the plain
// dictionary default, a function computes the value of one element from its
// indices, the program's role or other state. The dictionary's initialiser
// column names them (Init_<parameter>); they run for every element when a
// parameter is re-initialised, and from Db_putdefault for parameters of the
// tenths, s32, text and record types.
//
// Protocol: the context holds pnum, pidx, dim_ctx (the element's one-based
// indices in the slots of the parameter's dimension kinds) and val: the value
// about to be stored (numbers), or a pointer to the element's buffer filled
// with the default byte (texts, records). The initialiser overwrites it or
// leaves it; its result is not used.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Database/engine/dim_sizes.h"
#include "Database/engine/parm_def.h"

// Re-initialises every element of a parameter (pidx) to its default, or to
// what its initialiser produces. Mode 1 counts a change in quik_prc when a
// stamped parameter changed; mode 2 is used while clearing. Returns whether
// an element changed (always 1 when changes are not counted); -1 for a bad
// pidx.
int Db_init_parm(int32_t pidx, int mode);
// Db_init_parm of a parameter number in mode 1; 2 (PNUM) for an unknown one.
int Db_init_pnum(int32_t pnum);
// Db_init_parm in mode 1 of every parameter whose name begins with prefix and
// whose usage letter is not H; returns how many were re-initialised.
int Db_init_prefix(const char* prefix);
// Element elem (linear, from 0) of a parameter as its re-initialisation makes
// it: the default, or what the initialiser makes of it (esize bytes,
// little-endian).
void Db_init_element(int32_t pidx, int32_t elem, uint8_t* out);

// Whether an initialiser's values follow from the dictionary alone (the
// attribute arrays): a re-initialisation may then reuse the values it made
// before.
bool Init_from_dictionary_only(init_fn f);

// The factory password of account 1: a program setting (section and key
// below) of five digits. The value is a secret: it is never printed.
constexpr const char* FACTORY_PASS_SECTION = "QX Options";
constexpr const char* FACTORY_PASS_KEY = "FactoryPassword";
const char* Db_factory_password();
// Takes a new value from the settings file. Anything but five digits is
// refused (one log line that does not show the text) and the value stays.
bool Db_set_factory_password(const char* text);
// Back to the built-in default.
void Db_reset_factory_password();

// The default initialisation string of a modem type 1..12; "" for others.
const char* Comm_default_init_string(int modem_type);

// The program's table of source revisions behind syst_pvcs_revision: one row
// per entry, the source module name and its revision text ("$Revision: n $").
struct pvcs_entry {
  const char* module;
  const char* revision;
};
extern const pvcs_entry pvcs_revisions[DIM_PVCS];

// A phrase used as the pattern of one number or letter. Phrase texts are data
// (translations, text updates), so they are never handed to printf as a
// format: only the first %d or %c (with flags and width) takes the argument,
// "%%" gives '%', anything else is copied as it is.
void Phrase_with_arg(char* out, size_t size, const char* pattern, int arg);
// The same with up to nargs numbers, taken in order by the %d and %c.
void Phrase_with_args(char* out, size_t size, const char* pattern, const int* args, int nargs);
// The same with texts too: each %s (precision cuts it) takes the next text.
void Phrase_with_values(char* out, size_t size, const char* pattern, const int* args, int nargs,
                        const char* const* texts, int ntexts);
