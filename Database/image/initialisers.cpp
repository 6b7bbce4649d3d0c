// The factory password setting, the modem strings and the source revisions.
// The dictionary's initialiser column is the one list of the initialisers.
#include "Database/image/initialisers.h"
#include "Database/engine/dim_sizes.h"

#include <cstring>

#include "Database/pnums.h"
#include "platform/log.h"

// ---- Factory password ---------------------------------------------------------

namespace {

// Sizes the buffer and sets both the digit loop's bound and the index where the terminator must
// stand.
constexpr int PASS_DIGITS = 5;
struct pass_text {
  char c[PASS_DIGITS + 1];
};
// The setting's built-in default, used until the settings file gives another.
constexpr pass_text kFactoryPassDefault = {{'8', '0', '7', '3', '1', 0}};
// Init_syst_auth_codes and Init_syst_auth_cs_pass read this when they run, so through them a new
// setting reaches the database only at the next initialisation of their parameters.
pass_text factory_pass = kFactoryPassDefault;

}  // namespace

// Returns the live buffer, not a copy: a later set or reset changes the text under a caller that
// kept the pointer.
const char* Db_factory_password() { return factory_pass.c; }

bool Db_set_factory_password(const char* text) {
  bool ok = text != nullptr;
  // Stops at the first non-digit, the terminator included, so a short text is not read past its
  // end: "123" fails at i = 3.
  for (int i = 0; ok && i < PASS_DIGITS; ++i) ok = text[i] >= '0' && text[i] <= '9';
  // Reached only after five digits, so this index is readable; a sixth character is refused here.
  if (ok) ok = text[PASS_DIGITS] == 0;
  // It is also the level-0 access code, and code 0 opens nothing.
  if (ok) ok = std::strspn(text, "0") != PASS_DIGITS;
  if (!ok) {
    Log_printf("%s: the factory password must be %d digits, not all zero; the setting is ignored\n",
               FACTORY_PASS_KEY, PASS_DIGITS);
    return false;
  }
  // The count includes the terminator already checked, so the copy fills the array exactly.
  std::memcpy(factory_pass.c, text, PASS_DIGITS + 1);
  return true;
}

void Db_reset_factory_password() { factory_pass = kFactoryPassDefault; }

// ---- Modem strings ------------------------------------------------------------

const char* Comm_default_init_string(int modem_type) {
  // Position is the modem type less one, so inserting or reordering rows changes which type gets
  // which string.
  static const char* const strings[12] = {
      "AT&FEQV1X4&C1&D2S0=1\\Q0\\J0\\N7%B16",
      "AT&FEQV1X4&C1&D2S0=1&K0&Q0",
      "AT&FEQV1X4&C1&D2S0=1&K0&Q0",
      "AT",
      "AT",
      "AT",
      "AT&FEQV1X4&C1&D2S0=1&K0W0&W0&W1",
      "AT&FEQV1X4&C1&D2S0=1&K0W0&W0&W1",
      "AT&FEQV1X4&M4&K0&A0&B1&W0&W1",
      "AT&FEQV1X4&C1&D2S0=1&K0W0\\N3",
      "ATE0Q0V1S0=001",
      "AT&FEQV1X4&C1&D2S0=1&K0W0\\N3",
  };
  // Type 12 reads strings[11]; type 0, which Init_ix gives for a missing dimension, takes the
  // empty text instead of index -1.
  return modem_type >= 1 && modem_type <= 12 ? strings[modem_type - 1] : "";
}

// ---- Source revisions -----------------------------------------------------------

const pvcs_entry pvcs_revisions[DIM_PVCS] = {
    {"winqx.cpp", "$Revision: 1.0 $"},    {"tasks.cpp", "$Revision: 1.0 $"},
    {"router.cpp", "$Revision: 1.0 $"},   {"msgbuf.cpp", "$Revision: 1.0 $"},
    {"ktimer.cpp", "$Revision: 1.0 $"},   {"datetime.cpp", "$Revision: 1.0 $"},
    {"dict.cpp", "$Revision: 1.0 $"},     {"db_get.cpp", "$Revision: 1.0 $"},
    {"db_put.cpp", "$Revision: 1.0 $"},   {"index_codes.cpp", "$Revision: 1.0 $"},
    {"bp_addr.cpp", "$Revision: 1.0 $"},  {"initialisers.cpp", "$Revision: 1.0 $"},
    {"structs.cpp", "$Revision: 1.0 $"},  {"vkinds.cpp", "$Revision: 1.0 $"},
    {"db_trace.cpp", "$Revision: 1.0 $"}, {"phrase.cpp", "$Revision: 1.0 $"},
    {"settings.cpp", "$Revision: 1.0 $"}, {"session.cpp", "$Revision: 1.0 $"},
};
