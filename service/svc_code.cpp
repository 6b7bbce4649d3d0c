// The service screens' key sequences and codes (see svc_code.h).
#include "service/svc_code.h"

#include <cstring>

#include "Mmi/edit/key_codes.h"
#include "platform/log.h"
#include "slib/datetime.h"
#include "win/settings.h"
#include "win/startup.h"

svc_code_rec svc_code_state;

void Svc_code_state_reset() { svc_code_state = svc_code_rec{}; }

namespace {

struct code_setting {
  const char* key;
  bool read;
  int32_t value;
};
code_setting service_code = {"ServiceCode", false, -1};
code_setting clear_db_code = {"ClearDbCode", false, -1};

// Exactly five decimal digits, else -1 (and one log line naming the key, not
// the value, for anything but an empty setting).
int32_t Read_code(code_setting* s) {
  if (s->read) return s->value;
  s->read = true;
  s->value = -1;
  char text[32];
  Ini_get_text(INI_SEC_ZUD, s->key, "", text, sizeof text);
  if (!text[0]) return -1;
  bool five = strlen(text) == 5;
  for (int i = 0; five && i < 5; i++) five = text[i] >= '0' && text[i] <= '9';
  if (!five) {
    Log_printf("Setting %s ignored: not five digits\n", s->key);
    return -1;
  }
  s->value =
      ((((text[0] - '0') * 10 + text[1] - '0') * 10 + text[2] - '0') * 10 + text[3] - '0') * 10 +
      text[4] - '0';
  return s->value;
}

void Put_digits(int* slots, long code) {
  for (int i = 4; i >= 0; i--) {
    slots[i] = '0' + static_cast<int>(code % 10);
    code /= 10;
  }
}

bool Advance(const int* seq, int* pos, int key) {
  if (seq[0] == SVC_SEQ_END) return false;  // a sequence without code
  if (key == seq[*pos]) {
    if (*pos == 0) Make_service_code();  // the date may have changed since the last sequence
    return seq[++*pos] == SVC_SEQ_END;
  }
  if (key == KEY_SHIFT) return false;
  *pos = 0;
  if (key != seq[0]) return false;
  Make_service_code();
  return seq[++*pos] == SVC_SEQ_END;
}

}  // namespace

int32_t Service_code_setting() { return Read_code(&service_code); }
int32_t Clear_db_code_setting() { return Read_code(&clear_db_code); }

void Forget_service_codes() {
  service_code.read = false;
  clear_db_code.read = false;
}

// The date code: the date as the number YYYYMMDD, spread over the five digits
// by a multiplicative hash (Knuth's constant 2654435761, the product taken
// modulo 2^32) and reduced modulo 100000. Days next to each other give
// unrelated codes; anyone with the console can read today's with PASSQX.
long Service_access_code() {
  date_time dt;
  Get_pc_clock(&dt);
  const uint32_t ymd =
      static_cast<uint32_t>((dt.century * 100 + dt.year) * 10000 + dt.month * 100 + dt.day);
  const uint32_t mixed = ymd * 2654435761u;
  return static_cast<long>((mixed >> 7) % 100000u);
}

void Make_service_code() {
  int* first = svc_code_state.key_seq_alt[0];
  first[0] = SVC_SERVICE_KEY;
  if (startup_state.key_seq_alt_shortcut) {
    first[1] = SVC_SEQ_END;
  } else {
    Put_digits(first + 1, Service_access_code());
    first[6] = SVC_SEQ_END;
  }
  int* second = svc_code_state.key_seq_alt[1];
  const int32_t code = Service_code_setting();
  if (code < 0) {
    second[0] = SVC_SEQ_END;
    svc_code_state.key_idx_alt[1] = 0;
    return;
  }
  second[0] = SVC_SERVICE_KEY;
  Put_digits(second + 1, code);
  second[6] = SVC_SEQ_END;
}

bool Alt_mode_key(int key) {
  bool done = false;
  for (int s = 0; s < 2; s++)
    if (Advance(svc_code_state.key_seq_alt[s], &svc_code_state.key_idx_alt[s], key)) done = true;
  // One completed sequence ends both: the keys after it belong to the screens.
  if (done) svc_code_state.key_idx_alt[0] = svc_code_state.key_idx_alt[1] = 0;
  return done;
}

bool Alt_mode_half_entered() {
  return svc_code_state.key_idx_alt[0] > 0 || svc_code_state.key_idx_alt[1] > 0;
}
