// Initialisers of the system, account, communication, audit and alarm
// settings.
#include <cstdlib>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/vkinds.h"
#include "Database/image/init_helpers.h"
#include "Database/image/initialisers.h"
#include "slib/datetime.h"
#include "slib/phrase.h"
#include "slib/router.h"
#include "slib/tasks.h"

void Phrase_with_arg(char* out, size_t size, const char* pattern, int arg) {
  Phrase_with_args(out, size, pattern, &arg, 1);
}

void Phrase_with_args(char* out, size_t size, const char* pattern, const int* args, int nargs) {
  Phrase_with_values(out, size, pattern, args, nargs, nullptr, 0);
}

void Phrase_with_values(char* out, size_t size, const char* pattern, const int* args, int nargs,
                        const char* const* texts, int ntexts) {
  size_t n = 0;
  int used = 0, used_texts = 0;
  auto put = [&](char ch) {
    if (n + 1 < size) out[n++] = ch;
  };
  for (const char* p = pattern; *p; ++p) {
    if (*p != '%') {
      put(*p);
      continue;
    }
    if (p[1] == '%') {
      put('%');
      ++p;
      continue;
    }
    const char* q = p + 1;
    while (*q == '-' || *q == '0' || *q == ' ' || *q == '+') ++q;
    int width = 0;
    while (*q >= '0' && *q <= '9') width = width * 10 + (*q++ - '0');
    int precision = -1;
    if (*q == '.') {
      precision = 0;
      for (++q; *q >= '0' && *q <= '9'; ++q)
        if (precision < 1000) precision = precision * 10 + (*q - '0');
    }
    if (used < nargs && (*q == 'd' || *q == 'c')) {
      char piece[24];
      const int arg = args[used++];
      if (*q == 'd') std::snprintf(piece, sizeof piece, "%*d", width > 16 ? 16 : width, arg);
      else
        std::snprintf(piece, sizeof piece, "%*c", width > 16 ? 16 : width, static_cast<char>(arg));
      for (const char* s = piece; *s; ++s) put(*s);
      p = q;
      continue;
    }
    if (used_texts < ntexts && *q == 's') {
      const char* t = texts[used_texts++];
      for (int k = 0; t && t[k] && (precision < 0 || k < precision); ++k) put(t[k]);
      p = q;
      continue;
    }
    put(*p);
  }
  if (size > 0) out[n] = 0;
}

namespace {

void phrase_text(put_ctx* c, int id) { Init_text(c, Get_phrase(id)); }

void phrase_pattern(put_ctx* c, int id, int arg) {
  char text[128];
  Phrase_with_arg(text, sizeof text, Get_phrase(id), arg);
  Init_text(c, text);
}

bool unit_role() { return unit_type == QX; }

}  // namespace

// ---- Program and unit --------------------------------------------------------

// One row per source module: " ", in the remote window "?" and fifteen blanks,
// then the module's revision number.
int Init_syst_pvcs_revision(put_ctx* c) {
  const int32_t k = Init_ix(c, 0);
  if (k < 1 || k > DIM_PVCS) return 0;
  char text[64] = " ";
  if (!unit_role()) std::strcat(text, "?               ");
  const char* r = std::strchr(pvcs_revisions[k - 1].revision, ':');
  if (r) {
    ++r;
    while (*r == ' ') ++r;
    size_t n = std::strlen(text);
    for (int i = 0; i < 15 && r[i] && r[i] != ' ' && r[i] != '$'; ++i) text[n++] = r[i];
    text[n] = 0;
  }
  Init_text(c, text);
  return 0;
}

int Init_keep_default(put_ctx*) { return 0; }

int Init_syst_QX_cpu_type(put_ctx* c) {
  c->val.i = 0;
  return 0;
}

int Init_syst_uconn_info(put_ctx* c) {
  if (Init_ix(c, 0) == 1) c->val.i = this_QX_addr;
  return 0;
}

int Init_syst_num_of_velkors(put_ctx* c) {
  if (this_QX_addr == 0) c->val.i = 1;
  return 0;
}

int Init_syst_address_of_velkor(put_ctx* c) {
  if (Init_ix(c, 0) == 1 && this_QX_addr == 0) c->val.i = 0x80;
  return 0;
}

int Init_today_mmddyy(put_ctx* c) {
  c->val.i = Db_today_mmddyy();
  return 0;
}

int Init_syst_acct_codes(put_ctx* c) {
  if (Init_ix(c, 1) == 1) c->val.i = 50;
  return 0;
}

// Daylight saving: second week at 2:00 to the first week of November at 2:00.
int Init_syst_dst_sf_week(put_ctx* c) {
  c->val.i = 2;
  return 0;
}
int Init_syst_dst_time(put_ctx* c) {
  c->val.i = 200;
  return 0;
}
int Init_syst_dst_fb_month(put_ctx* c) {
  c->val.i = 11;
  return 0;
}
int Init_syst_dst_fb_week(put_ctx* c) {
  c->val.i = 1;
  return 0;
}

int Init_syst_connect_origin(put_ctx* c) {
  if (unit_role()) c->val.i = 1;
  return 0;
}

// Temperature sensors (unit code 3) get a dead band of 0.5 degrees.
int Init_syst_si_current_value_deadband(put_ctx* c) {
  const int32_t t = Init_ix(c, 0);
  if (t >= 1 && t <= 48 && dbunits_per_sityp[t - 1] == 3) c->val.i = 5;
  return 0;
}

int Init_syst_io_network_status(put_ctx* c) {
  if (unit_role()) c->val.i = 255;
  return 0;
}

// The NTYPE index is the node type + 1, as in the node status tables: the
// SV nodes (type 10) have no standard time-out.
int Init_syst_comm_timeout_std(put_ctx* c) {
  if (Init_ix(c, 0) == 10 + 1) c->val.i = 0;
  return 0;
}

// The reset counter keeps the date and time of the database's creation.
int Init_rese_reset_count(put_ctx* c) {
  const int32_t k = Init_ix(c, 0);
  if (k == 2) {
    c->val.i = Db_today_mmddyy();
  } else if (k == 3) {
    date_time dt;
    Get_date_time(&dt);
    c->val.i = dt.hour * 10000 + dt.minute * 100 + dt.second;
  }
  return 0;
}

// ---- Accounts ------------------------------------------------------------------

int Init_syst_auth_cs_name(put_ctx* c) {
  phrase_text(c, Init_ix(c, 0) == 1 ? 3276 : 2132);
  return 0;
}

// The level-0 access code of a new database is the factory password, so the
// F2 login (the code and account 50) opens the unit before any code is set.
int Init_syst_auth_codes(put_ctx* c) {
  if (Init_ix(c, 0) == 1)
    c->val.i = static_cast<int32_t>(std::strtol(Db_factory_password(), nullptr, 10));
  return 0;
}

// Account 1 gets the factory password from the program's settings; the text
// is not kept anywhere else and not printed.
int Init_syst_auth_cs_pass(put_ctx* c) {
  if (Init_ix(c, 0) == 1) Init_text(c, Db_factory_password());
  return 0;
}

int Init_syst_auth_cs_level(put_ctx* c) {
  if (Init_ix(c, 0) == 1) c->val.i = 0;
  return 0;
}

int Init_syst_auth_cs_level_name(put_ctx* c) {
  static const int phrases[3] = {3276, 3016, 833};
  const int32_t k = Init_ix(c, 0);
  phrase_text(c, k >= 1 && k <= 3 ? phrases[k - 1] : 797);
  return 0;
}

int Init_syst_auth_cs_level_bits(put_ctx* c) {
  static const int32_t bits[3] = {0xFFFFFF, 0x3FDFFC, 0x1CCF00};
  const int32_t k = Init_ix(c, 0);
  if (k >= 1 && k <= 3) c->val.i = bits[k - 1];
  return 0;
}

// ---- Communication -------------------------------------------------------------

int Init_comm_init_string(put_ctx* c) {
  Init_text(c, Comm_default_init_string(Init_ix(c, 0)));
  return 0;
}

int Init_comm_phone_dial_command(put_ctx* c) {
  Init_text(c, "AT");
  return 0;
}

int Init_empty_text(put_ctx* c) {
  Init_text(c, "");
  return 0;
}

// ---- Audit trail -----------------------------------------------------------------

int Init_audt_is_here(put_ctx* c) {
  if (!unit_role()) c->val.i = 0;
  return 0;
}

// Only the first language and the one on the display are enabled.
int Init_audt_lang_enabl(put_ctx* c) {
  const int32_t k = Init_ix(c, 0);
  if (k != 1 && k != sram_language + 1) c->val.i = 0;
  return 0;
}

// ---- Sensor conversions -------------------------------------------------------------

int Init_mis_conv_name(put_ctx* c) {
  char text[64];
  std::snprintf(text, sizeof text, "%.7s %d", Get_phrase(702), Init_ix(c, 0));
  Init_text(c, text);
  return 0;
}

// ---- Alarm actions -------------------------------------------------------------------

int Init_acfg_action_sel(put_ctx* c) {
  if (Init_ix(c, 0) == 11) c->val.i = 1;
  return 0;
}

int Init_acfg_action_dly(put_ctx* c) {
  const int32_t k = Init_ix(c, 0);
  if (k >= 13 && k <= 19) c->val.i = 1;
  return 0;
}

// Names of the alarm action components: relays A..J, buzzer, front LED,
// phones 1..3, networks 1..4, printer, internal relay.
int Init_acfg_action_use(put_ctx* c) {
  const int32_t k = Init_ix(c, 0);
  if (k >= 1 && k <= 10) phrase_pattern(c, 2800, 'A' + k - 1);
  else if (k == 11) phrase_text(c, 1391);
  else if (k == 12) phrase_text(c, 438);
  else if (k >= 13 && k <= 15) phrase_pattern(c, 2559, k - 12);
  else if (k >= 16 && k <= 19) phrase_pattern(c, 2144, k - 15);
  else if (k == 20) phrase_text(c, 2660);
  else if (k == 21) phrase_text(c, 1648);
  return 0;
}

int Init_alms_battery_low(put_ctx* c) {
  c->val.i = 4;
  return 0;
}
