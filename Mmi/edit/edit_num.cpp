// The number editors: integers, one-decimal numbers typed as tenths, and the
// wide one-decimal form. Typing past the limit's length keeps the newest
// digits and the value is clamped to the field's limits, which the message
// line then shows; Enter refuses a value below a lower limit above zero
// (typing does not hold to one) with the limits on the message line.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Mmi/edit/edit_end.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/editor_keys.h"
#include "Mmi/edit/fld_limits.h"
#include "Mmi/mmi_ids.h"

namespace {

// One set per editor, kept between the keys of one edit.
struct num_edit_state {
  char work[16];  // sign position, then the digits
  char lo_text[16], hi_text[16];
  int lo_len, hi_len;
  int32_t lo, hi;     // what typing is held to
  num_limits limits;  // the field's own, checked on Enter
  bool has_default;   // limits.dflt is the parameter's default, which is always taken
  bool tenths;
};
num_edit_state int_state, float_state;
num_edit_state* edited = nullptr;  // the editor of the edit that runs

// The puts that store the typed value into the field's own parameter: such a
// field without limits of its value function's takes the parameter's range.
bool Stores_own_parameter(int puf) {
  return puf == PUF_Put_mmi_fld || puf == PUF_Put_mmi_fld_ignoring_override ||
         puf == PUF_Save_and_force || puf == PUF_Save_and_force_config ||
         puf == PUF_Save_and_force_config_master;
}

// The field's limits: its value function's, or where that gives no upper one,
// the dictionary's range of the parameter the field stores into.
void Field_limits(num_edit_state* s, bool tenths) {
  s->limits = {edit_state.edit_val_buf.min, edit_state.edit_val_buf.max, 0};
  s->has_default = false;
  s->tenths = tenths;
  const v_fld* f = edit_state.global_v_fld;
  num_limits d;
  if (s->limits.hi == FLD_MAX_PRESET && f && f->pnum && Stores_own_parameter(f->puf) &&
      Dict_limits(f->pnum, tenths, &d)) {
    s->limits = d;
    s->has_default = true;
  }
}

struct num_form {
  int n;                // characters for digits and sign
  int32_t wmin, wmax;   // width-limit bounds
  const char* special;  // the text that one more than the top limit forms
  bool wide;            // fixed limits of the wide form
};

int32_t Clamp(int64_t v, int32_t lo, int32_t hi) {
  return static_cast<int32_t>(v < lo ? lo : v > hi ? hi : v);
}

int32_t Pow10_minus_1(int n) {
  int32_t p = 1;
  for (int i = 0; i < n; i++) p *= 10;
  return p - 1;
}

void Prepare(num_edit_state* s, const num_form& form, int32_t value, int32_t* clamped) {
  Field_limits(s, s == &float_state);
  edited = s;
  int32_t lo = s->limits.lo, hi = s->limits.hi;
  if (lo > 0) lo = 0;
  if (hi < 0) hi = 0;
  if (hi < lo) hi = lo;
  if (form.wide) {
    if (lo < form.wmin) lo = form.wmin;
    if (hi > form.wmax) hi = form.wmax;
  } else {
    const int32_t wl = Width_min_limit(form.n, form.wmin), wh = Width_max_limit(form.n, form.wmax);
    if (wl > lo) lo = wl;
    if (wh < hi) hi = wh;
  }
  s->lo = lo;
  s->hi = hi;
  value = Clamp(value, lo, hi);
  *clamped = value;
  snprintf(s->lo_text, sizeof s->lo_text, lo < 0 ? "%d" : "-%d", lo);
  snprintf(s->hi_text, sizeof s->hi_text, " %d", hi);
  snprintf(s->work, sizeof s->work, value < 0 ? "%d" : " %d", value);
  s->lo_len = static_cast<int>(strlen(s->lo_text));
  s->hi_len = static_cast<int>(strlen(s->hi_text));
}

void Set_digits(char* work, const char* digits) { snprintf(work + 1, 15, "%s", digits); }

void Drop_digits(char* work, int b) {
  const int len = static_cast<int>(strlen(work));
  if (b <= 0) return;
  if (b >= len - 1) {
    Set_digits(work, "0");
    return;
  }
  memmove(work + 1, work + 1 + b, static_cast<size_t>(len - b));
}

// Keeps the working text within the limit's length (the newest digits stay).
void Overflow(num_edit_state* s, const num_form& form, int key) {
  char* w = s->work;
  const bool neg = w[0] == '-';
  const char* ref = neg ? s->lo_text : s->hi_text;
  const int ref_len = neg ? s->lo_len : s->hi_len;
  if (!neg && strcmp(w, form.special) == 0 && (key == 20 || key == '+')) {
    snprintf(w, sizeof s->work, "%s", s->hi_text);
    return;
  }
  const int a = static_cast<int>(strlen(w));
  if (a < ref_len || (a == ref_len && strcmp(w, ref) <= 0)) return;
  int b = a - ref_len;
  if (strcmp(w + 1 + b, ref + 1) > 0) b++;
  Drop_digits(w, b);
}

// Applies one key to the working text; returns the clamped value.
int32_t Apply_key(num_edit_state* s, const num_form& form, int key, bool first) {
  char* w = s->work;
  const size_t len = strlen(w);
  if (key == 20) {
    if (s->lo < 0) w[0] = w[0] == '-' ? ' ' : '-';
  } else if (key == '+' || key == '-') {
    if (s->lo < 0) w[0] = key == '-' ? '-' : ' ';
  } else if (key >= '0' && key <= '9') {
    if (first) {
      w[1] = static_cast<char>(key);
      w[2] = '\0';
    } else if (len < 14) {
      w[len] = static_cast<char>(key);
      w[len + 1] = '\0';
    }
  } else if (key == 26) {
    if (len > 2) w[len - 1] = '\0';
    else Set_digits(w, "0");
  } else if (key == 176) {
    Set_digits(w, "0");
  }
  edit_state.edit_mode = 1;
  const long long typed = strtoll(w, nullptr, 10);
  Overflow(s, form, key);
  const int32_t v = Clamp(strtoll(w, nullptr, 10), s->lo, s->hi);
  // A typed value the limits did not take: the message line says them.
  if (typed != v && key >= '0' && key <= '9')
    Show_limits_msg(s->limits.lo > s->lo ? s->limits.lo : s->lo, s->hi, s->tenths);
  if (v < 0) snprintf(w, sizeof s->work, "%d", v);
  else if (v > 0) snprintf(w, sizeof s->work, " %d", v);
  else Set_digits(w, "0");
  return v;
}

void Set_edit_text(const char* t) {
  const size_t n = strnlen(t, sizeof edit_state.edit_val_buf.text - 1);
  memcpy(edit_state.edit_val_buf.text, t, n);
  edit_state.edit_val_buf.text[n] = '\0';
}

int Fld_width() { return edit_state.global_v_fld ? edit_state.global_v_fld->width : 0; }

int Clamp_n(int n, int lo, int hi) { return n < lo ? lo : n > hi ? hi : n; }

int32_t To_tenths(float f) {
  return static_cast<int32_t>(f >= 0 ? (f + 0.05f) * 10 : (f - 0.05f) * 10);
}

uint8_t Edit_tenths(int key, const num_form& form) {
  if (!Num_edit_key_ok(key)) return 0;
  num_edit_state* s = &float_state;
  const bool first = edit_state.edit_mode == 0;
  if (first) {
    int32_t v;
    Prepare(s, form, To_tenths(Fld_float(edit_state.edit_val_buf)), &v);
  }
  const int32_t t = Apply_key(s, form, key, first);
  Set_fld_float(&edit_state.edit_val_buf, static_cast<float>(t) / 10.0f);
  const int32_t a = t < 0 ? -t : t;
  snprintf(edit_state.edit_val_buf.text, sizeof edit_state.edit_val_buf.text, "%s%d.%d",
           s->work[0] == '-' ? "-" : "", a / 10, a % 10);
  return 1;
}

}  // namespace

int Commit_number() {
  num_edit_state* s = edited;
  if (!s || !edit_state.edit_mode) return 1;
  const int32_t v =
      s->tenths ? To_tenths(Fld_float(edit_state.edit_val_buf)) : edit_state.edit_val_buf.value;
  if ((v >= s->limits.lo && v <= s->limits.hi) || (s->has_default && v == s->limits.dflt)) return 1;
  End_fld_edit();
  Show_outside_msg(s->limits.lo, s->hi < s->limits.hi ? s->hi : s->limits.hi, s->tenths);
  edit_state.edit_refused = 1;
  return 0;
}

int32_t Width_max_limit(int n, int32_t limit) {
  int32_t w;
  if (n <= 0) w = 0;
  else if (n <= 9) w = Pow10_minus_1(n);
  else w = limit;
  return w < limit ? w : limit;
}

int32_t Width_min_limit(int n, int32_t limit) {
  int32_t w;
  if (n <= 1) w = 0;
  else if (n <= 10) w = -Pow10_minus_1(n - 1);
  else w = limit;
  return w > limit ? w : limit;
}

bool Num_edit_key_ok(int key) {
  if ((key >= '0' && key <= '9') || key == 26 || key == 176) return true;
  if (key == 20 || key == '+' || key == '-') return edit_state.edit_val_buf.min < 0;
  return false;
}

uint8_t Edit_int_fld(int key) {
  if (!Num_edit_key_ok(key)) return 0;
  const num_form form{Clamp_n(Fld_width(), 1, 11), INT32_MIN, INT32_MAX, " 2147483648", false};
  num_edit_state* s = &int_state;
  const bool first = edit_state.edit_mode == 0;
  if (first) Prepare(s, form, edit_state.edit_val_buf.value, &edit_state.edit_val_buf.value);
  edit_state.edit_val_buf.value = Apply_key(s, form, key, first);
  Set_edit_text(s->work[0] == ' ' ? s->work + 1 : s->work);
  if (edit_state.global_v_fld && edit_state.global_v_fld->token == TKN_MASKED)
    for (char* c = edit_state.edit_val_buf.text; *c; c++) *c = '*';
  return 1;
}

uint8_t Edit_float_fld(int key) {
  return Edit_tenths(key, num_form{Clamp_n(Fld_width() - 1, 1, 6), -32768, 32767, " 32768", false});
}

uint8_t Edit_float_fld_wide(int key) {
  return Edit_tenths(key, num_form{8, -9999999, 9999999, " 9999999", true});
}

void Ip_addr_edit_hook(int phase) {
  char* t = edit_state.edit_val_buf.text;
  if (phase == -1) {
    char form[16] = "   .   .   .   ";
    int g = 0, p = 0;
    for (const char* c = t; *c; c++) {
      if (*c == ' ') continue;
      if (*c == '.') {
        if (++g > 3) break;
        p = 0;
        continue;
      }
      if (*c < '0' || *c > '9' || p >= 3) break;
      form[g * 4 + p++] = *c;
    }
    snprintf(t, sizeof edit_state.edit_val_buf.text, "%s", form);
  } else if (phase == 1) {
    char out[16];
    memset(out, ' ', 15);
    out[15] = '\0';
    out[0] = '0';
    int k = 0;
    bool started = false;
    for (const char* c = t; *c; c++) {
      if (*c == '.') {
        if (k + 2 >= 15) break;
        out[++k] = '.';
        out[++k] = '0';
        started = false;
      } else if (*c >= '0' && *c <= '9') {
        if (!started && *c == '0') continue;
        if (!started) {
          out[k] = *c;
          started = true;
        } else if (k + 1 < 15) {
          out[++k] = *c;
        }
      }
    }
    snprintf(t, sizeof edit_state.edit_val_buf.text, "%s", out);
  }
}
