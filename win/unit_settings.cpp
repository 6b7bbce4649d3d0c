// The factory password (see unit_settings.h).
#include "win/unit_settings.h"

#include "Database/initialisers.h"
#include "win/settings.h"

namespace {

void Read_factory_password() {
  char pass[32];
  Ini_get_text(FACTORY_PASS_SECTION, FACTORY_PASS_KEY, "", pass, sizeof pass);
  if (pass[0] != '\0') Db_set_factory_password(pass);
  // The text is a secret: leave no copy of it behind on the stack.
  volatile char* p = pass;
  for (size_t i = 0; i < sizeof pass; ++i) p[i] = 0;
}

}  // namespace

void Read_unit_settings() { Read_factory_password(); }
