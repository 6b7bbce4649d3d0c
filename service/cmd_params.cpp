// Parameter access commands: the GET and PUT families, GETBP, CHECKBP, PIDX,
// DIMLIST and MON. Console input is untrusted: index lists are bounded, every
// value buffer is checked against temp_buf before anything is copied into it,
// and no typed text ever reaches printf-style code as a format.
#include <strings.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/put_origin.h"
#include "Database/pnums.h"
#include "Mmi/edit/edit_state.h"
#include "links/dbif_receive.h"
#include "platform/log.h"
#include "service/commands.h"
#include "service/console.h"
#include "service/dim_context.h"
#include "slib/monitor.h"
#include "slib/router.h"
#include "win/msgbox.h"
#include "win/startup.h"

namespace {

// Limit for one argument list, enforced by Push. Markers such as IDX_RANGE and counts take slots
// too, not just the indices.
constexpr int MAX_INDEX_SLOTS = 255;
// Monitor levels (0, 50, 100, 500 mean something) and skip counts (negative)
// beyond this are typing errors.
constexpr int32_t MON_LEVEL_MAX = 99999;

bool Is_number_text(const char* t) {
  bool bad;
  Parse_int_token(t, &bad);
  return !bad;
}

// Where the arguments of one GET or PUT stand.
struct parsed_args {
  // The default ok = false makes every early return of the parser a refusal; only the regular ends
  // of a list set it.
  int32_t pnum = 0;
  std::vector<db_arg> args;
  bool ok = false;
  bool saw_equals = false;  // PUT: the "=" token was reached
};

bool Push(parsed_args* p, db_arg a) {
  if (static_cast<int>(p->args.size()) >= MAX_INDEX_SLOTS) return false;
  p->args.push_back(a);
  return true;
}

bool Push_number(parsed_args* p, const char* t) {
  bool bad;
  int32_t v = Parse_int_token(t, &bad);
  return !bad && Push(p, db_arg(v));
}

// The argument grammar shared by both families. For a PUT the list ends at a
// token that begins with "=" (and is not a number); for a GET at the end of
// the line or after a context code.
parsed_args Parse_param_args(tok_reader* tok, bool is_put, bool until_end) {
  // Turns the rest of the line into the argument slots the database calls take: plain numbers as
  // they are, keywords as an IDX_ code followed by their operands. Keywords are compared in upper
  // case, so they may be typed in either case.
  parsed_args p;
  char word[CMD_WORD_MAX + 1];
  const char* t = Tok_next(tok);
  Upper_copy(word, t, sizeof word);
  // The position in this table is the parameter number, BP_NUM 0 to BP_NAME 3, so the order must
  // not change.
  static const char* const relative[] = {"BP_NUM", "BP_TAG", "BP_VAL", "BP_NAME"};
  bool known = false;
  for (int i = 0; i < 4; i++)
    if (strcmp(word, relative[i]) == 0) {
      p.pnum = i;
      known = true;
    }
  if (!known) {
    bool bad;
    p.pnum = Parse_int_token(t, &bad);
    if (bad) return p;
  }

  for (;;) {
    t = Tok_next(tok);
    if (t[0] == '\0') {
      // The end of the line completes a read or a PUTDEFAULT (until_end). Any other put still
      // lacks its "=" here and is refused.
      p.ok = !is_put || until_end;
      return p;
    }
    if (is_put && !until_end && t[0] == '=' && !Is_number_text(t)) {
      p.saw_equals = true;
      p.ok = true;
      return p;
    }
    // Taken before anything is pushed for this token: BPLIST, BPILIST, BPINDEX and the point-type
    // names are accepted only as the first index.
    bool first_slot = p.args.empty();
    Upper_copy(word, t, sizeof word);
    if (Is_number_text(t)) {
      if (!Push_number(&p, t)) return p;
    } else if (strcmp(word, "ALL") == 0) {
      if (!Push(&p, db_arg(IDX_ALL))) return p;
    } else if (strcmp(word, "RANGE") == 0) {
      // Fills three slots: "RANGE 3 7" becomes IDX_RANGE, 3, 7. The || chain keeps them in that
      // order and stops at the first one that fails.
      if (!Push(&p, db_arg(IDX_RANGE)) || !Push_number(&p, Tok_next(tok)) ||
          !Push_number(&p, Tok_next(tok)))
        return p;
    } else if (strcmp(word, "DIMLIST") == 0 || strcmp(word, "DIMLIST_OVERRIDE") == 0) {
      // The character after "DIMLIST" tells the two words apart: the end of the string, or the "_"
      // of DIMLIST_OVERRIDE.
      bool nth = word[7] != '\0';
      // The second slot is made from the address of edit_state.cur_dim, the array the DIMLIST
      // command sets, so the indices need not be typed again.
      if (!Push(&p, db_arg(nth ? IDX_CTX_NTH : IDX_CTX)) ||
          !Push(&p, db_arg(static_cast<const int32_t*>(edit_state.cur_dim))))
        return p;
      // The override form takes one more number: "DIMLIST_OVERRIDE 2" gives IDX_CTX_NTH, the
      // context, 2.
      if (nth && !Push_number(&p, Tok_next(tok))) return p;
      if (!is_put) {
        p.ok = true;  // a context ends the index list of a read
        return p;
      }
    } else if (first_slot && (strcmp(word, "BPLIST") == 0 || strcmp(word, "BPILIST") == 0)) {
      bool bad;
      int32_t count = Parse_int_token(Tok_next(tok), &bad);
      // Two slots go to the code and the count, which leaves 253 for the list. "BPLIST 3 10 11 12"
      // fills five: IDX_BPILIST, 3, 10, 11, 12. A count of 0 is accepted.
      if (bad || count < 0 || count > MAX_INDEX_SLOTS - 2) return p;
      if (!Push(&p, db_arg(IDX_BPILIST)) || !Push(&p, db_arg(count))) return p;
      for (int32_t i = 0; i < count; i++)
        if (!Push_number(&p, Tok_next(tok))) return p;
    } else if (first_slot && strcmp(word, "BPINDEX") == 0) {
      if (!Push(&p, db_arg(IDX_BPINDEX))) return p;
    } else if (first_slot && Find_point_type(word) != 255) {
      if (!Push(&p, db_arg(static_cast<int32_t>(Find_point_type(word))))) return p;
    } else {
      return p;
    }
  }
}

struct op_form {
  int op;
  int form;
};

// A letter's position serves both as its form number and as its offset from the B operation of a
// family, so this order must agree with the FORM_ and OP_ constants.
const char form_letters[] = "BWFTISA";

int Form_of_letter(char c) {
  // strchr also finds the terminating zero, so without the test of c an absent letter would come
  // back as form 7 instead of -1.
  const char* f = c ? strchr(form_letters, c) : nullptr;
  return f ? static_cast<int>(f - form_letters) : -1;
}

// Operation and form of a GET-family word; op -1 for an unknown letter.
op_form Get_op_of(const char* w) {
  // The two whole words must be tested before the GET prefix: by its fourth letter GETFVAL would
  // pass for GETF, and GETVAL would be refused for its V.
  if (strcmp(w, "GETVAL") == 0) return {OP_GETVAL, FORM_INT};
  if (strcmp(w, "GETFVAL") == 0) return {OP_GETFVAL, FORM_FLOAT};
  if (strncmp(w, "GET", 3) == 0) {
    if (w[3] == '\0') return {OP_GETI, FORM_INT};
    int f = Form_of_letter(w[3]);
    // For GETW the letter is at position 1, so the operation is OP_GETB + 1 and the form 1.
    return f < 0 ? op_form{-1, 0} : op_form{OP_GETB + f, f};
  }
  // AGET / CGET: only B, F and I.
  int base = w[0] == 'A' ? OP_AGETB : OP_CGETB;
  // w[4] is the letter after AGET or CGET. These operations lie in the order B, F, I, unlike
  // form_letters, so the offsets are written out: AGETF is base + 1.
  switch (w[4]) {
    case '\0':
    case 'I': return {base + 2, FORM_INT};
    case 'B': return {base, FORM_BYTE};
    case 'F': return {base + 1, FORM_FLOAT};
    default: return {-1, 0};
  }
}

op_form Put_op_of(const char* w) {
  static const struct {
    const char* word;
    int op;
    int form;
  } singles[] = {
      {"PUTVAL", OP_PUTVAL, FORM_INT},      {"PUTFVAL", OP_PUTFVAL, FORM_FLOAT},
      {"FORCEVAL", OP_FORCEVAL, FORM_INT},  {"PUTDEFAULT", OP_PUTDEFAULT, FORM_INT},
      {"GLPUTVAL", OP_GL_PUTVAL, FORM_INT}, {"GLPUTFVAL", OP_GL_PUTFVAL, FORM_FLOAT},
      {"QXPUTVAL", OP_QX_PUTVAL, FORM_INT}, {"QXPUTFVAL", OP_QX_PUTFVAL, FORM_FLOAT},
  };
  // Whole words go first, as the prefix rules below would take PUTFVAL for PUTF and GLPUTFVAL for
  // GLPUTF.
  for (const auto& s : singles)
    if (strcmp(w, s.word) == 0) return {s.op, s.form};
  int base = OP_PUTB;
  // Points at the form letter, if there is one: w + 3 skips "PUT", w + 5 skips "GLPUT" or "QXPUT".
  const char* rest = w + 3;
  if (strncmp(w, "GLPUT", 5) == 0) {
    base = OP_GL_PUTB;
    rest = w + 5;
  } else if (strncmp(w, "QXPUT", 5) == 0) {
    base = OP_QX_PUTB;
    rest = w + 5;
  }
  if (rest[0] == '\0') return {base + FORM_INT, FORM_INT};
  int f = Form_of_letter(rest[0]);
  // For GLPUTF the letter F is at position 2, which gives OP_GL_PUTB + 2 with form 2.
  return f < 0 ? op_form{-1, 0} : op_form{base + f, f};
}

bool Single_op(int op) {
  // The range test comes first because op indexes db_op_defs.
  return op >= 0 && op < NUM_DB_OPS && (db_op_defs[op].flags1 & OPF_SINGLE);
}

// Bytes one value of a form takes in the value buffer.
int Form_width(int form, int32_t pidx) {
  switch (form) {
    case FORM_BYTE:
    case FORM_RAW: return 1;
    case FORM_WORD:
    case FORM_SWORD: return 2;
    case FORM_FLOAT:
    case FORM_INT: return 4;
    // The width of a text is the element size of its parameter; with pidx -1 that is unknown and 1
    // is used. The numeric forms ignore pidx.
    case FORM_TEXT: return pidx >= 0 ? parm_defs[pidx].esize : 1;
    default: return 4;
  }
}

// True means refused, with the box already shown. A value set of exactly TEMP_BUF_SIZE bytes still
// fits. The 64-bit argument keeps large counts from wrapping before the comparison.
bool Too_big(int64_t bytes) {
  if (bytes <= TEMP_BUF_SIZE) return false;
  Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
          "%s: %lld bytes do not fit the %d-byte value buffer (nothing done).",
          console_state.cmd_word, static_cast<long long>(bytes), TEMP_BUF_SIZE);
  return true;
}

// Stores one parsed value in the form's width; counts a precision loss.
void Store_value(uint8_t* at, int form, double v, int* lost) {
  switch (form) {
    case FORM_BYTE:
    case FORM_RAW: {
      auto i = static_cast<int32_t>(v);
      auto b = static_cast<uint8_t>(i);
      // The byte is compared with the full integer: 300 is stored as 44 and counted, and -1 is
      // stored as 255 and counted as well.
      if (b != i) ++*lost;
      *at = b;
      break;
    }
    case FORM_WORD: {
      auto i = static_cast<int32_t>(v);
      auto w = static_cast<uint16_t>(i);
      // 70000 is stored as 4464 and counted as a loss.
      if (w != i) ++*lost;
      memcpy(at, &w, 2);
      break;
    }
    case FORM_SWORD: {
      auto i = static_cast<int32_t>(v);
      auto w = static_cast<int16_t>(i);
      // The signed form holds -32768 to 32767, so 40000 is stored as -25536 and counted.
      if (w != i) ++*lost;
      memcpy(at, &w, 2);
      break;
    }
    case FORM_FLOAT: {
      auto f = static_cast<float>(v);
      memcpy(at, &f, 4);
      break;
    }
    default: {
      // A double holds every 32-bit integer exactly, so the way through v costs an integer
      // nothing.
      auto i = static_cast<int32_t>(v);
      memcpy(at, &i, 4);
      break;
    }
  }
}

// The numeric values after "=": n of them, the last repeated. False (with
// its message box) when there are none or one does not parse.
bool Fill_numeric_values(const char* rest, int form, int32_t n, int* lost, const char** warning) {
  // Works on a copy, in which commas become blanks, so "1,2 3" gives three tokens.
  std::string text = rest ? rest : "";
  for (char& c : text)
    if (c == ',') c = ' ';
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isspace(static_cast<unsigned char>(text[i]))) i++;
    size_t b = i;
    while (i < text.size() && !isspace(static_cast<unsigned char>(text[i]))) i++;
    if (i > b) tokens.push_back(text.substr(b, i - b));
  }
  if (tokens.empty()) {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
            "No numeric input(s) specified:  nothing written.");
    return false;
  }
  int width = Form_width(form, -1);
  double last = 0;
  // With n = 5 and the input "1,2,3" the buffer receives 1, 2, 3, 3, 3. The caller must have
  // checked n times the width with Too_big, as nothing here bounds the writes.
  for (int32_t k = 0; k < n; k++) {
    if (static_cast<size_t>(k) < tokens.size()) {
      bool bad;
      const char* t = tokens[static_cast<size_t>(k)].c_str();
      last = form == FORM_FLOAT ? static_cast<double>(Parse_real_token(t, &bad))
                                : Parse_int_token(t, &bad);
      // Earlier values may already be in temp_buf, but the caller returns on false before the put,
      // so the database is untouched.
      if (bad) {
        Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
                "Invalid %s value:  %s (nothing written).",
                form == FORM_FLOAT ? "float" : "integer", t);
        return false;
      }
      Store_value(console_state.temp_buf + k * width, form, last, lost);
    } else {
      // Replicating the last value repeats its conversion, not its loss.
      int ignored = 0;
      Store_value(console_state.temp_buf + k * width, form, last, &ignored);
    }
  }
  // Tokens beyond n are not parsed, so even a malformed one there only leads to this warning.
  if (tokens.size() > static_cast<size_t>(n))
    *warning = "Input list too long:  extra value(s) ignored.";
  return true;
}

// The strings after "=", separated by the two characters \0.
bool Fill_text_values(const char* rest, int esize, int32_t n, const char** warning) {
  // Drops just one blank after the "="; further blanks belong to the first string.
  if (rest && *rest == ' ') rest++;
  if (!rest || !*rest) {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
            "No string(s) specified:  nothing written.");
    return false;
  }
  std::vector<std::string> strings;
  const char* p = rest;
  for (;;) {
    // The separator is a typed backslash and a zero digit, not a NUL byte. A separator at the very
    // end adds an empty last string, which then also fills the remaining elements.
    const char* sep = strstr(p, "\\0");
    strings.emplace_back(p, sep ? static_cast<size_t>(sep - p) : strlen(p));
    if (!sep) break;
    p = sep + 2;
    if (*p == ' ') p++;
  }
  if (strings.size() > static_cast<size_t>(n))
    *warning = "Input list too long:  extra string(s) ignored.";
  for (int32_t k = 0; k < n; k++) {
    // When there are fewer strings than elements, the last one is repeated.
    const std::string& s = strings[static_cast<size_t>(k) < strings.size() ? static_cast<size_t>(k)
                                                                           : strings.size() - 1];
    uint8_t* at = console_state.temp_buf + static_cast<size_t>(k) * static_cast<size_t>(esize);
    // The whole element is cleared first, so a short string is followed by zeros up to esize.
    memset(at, 0, static_cast<size_t>(esize));
    // Leaves room for the terminator: an esize of 12 keeps 11 characters, and the rest is cut
    // without a warning.
    size_t len = esize > 0 ? std::min(s.size(), static_cast<size_t>(esize - 1)) : 0;
    memcpy(at, s.data(), len);
  }
  return true;
}

}  // namespace

// Point-type names (the dictionary's) are accepted as the first index; the
// "--" types have no map.
uint8_t Find_point_type(const char* name) {
  if (!name) return 255;
  // The index found is itself the value used as the first index, and 255 stands for no match.
  for (int i = 0; i < NUM_BPTYPES; i++) {
    const char* n = bptype_defs[i].name;
    if (strcmp(n, "--") != 0 && strcasecmp(n, name) == 0) return static_cast<uint8_t>(i);
  }
  return 255;
}

// Tests only prefix and length, so GETX passes here and is refused later by Get_op_of with the
// syntax box, while the five letters of GETBP keep it out. The word must be in upper case.
bool Is_get_family(const char* w) {
  size_t n = strlen(w);
  if (strncmp(w, "GET", 3) == 0 && n < 5) return true;
  if ((strncmp(w, "AGET", 4) == 0 || strncmp(w, "CGET", 4) == 0) && n < 6) return true;
  return strcmp(w, "GETVAL") == 0 || strcmp(w, "GETFVAL") == 0;
}

// Like Is_get_family, leaves an unknown form letter to Put_op_of. The whole words listed here are
// the same as in that function's table, and a new one belongs in both.
bool Is_put_family(const char* w) {
  size_t n = strlen(w);
  if (strncmp(w, "PUT", 3) == 0 && n < 5) return true;
  if ((strncmp(w, "GLPUT", 5) == 0 || strncmp(w, "QXPUT", 5) == 0) && n < 7) return true;
  static const char* const words[] = {"PUTVAL",   "PUTFVAL",   "FORCEVAL", "PUTDEFAULT",
                                      "GLPUTVAL", "GLPUTFVAL", "QXPUTVAL", "QXPUTFVAL"};
  for (const char* x : words)
    if (strcmp(w, x) == 0) return true;
  return false;
}

// Chooses the operation from the word, parses the indices, proves that the result fits temp_buf,
// and only then lets the engine write there. Db_trace_call reports the outcome.
bool Cmd_GET_family(tok_reader* tok) {
  op_form of = Get_op_of(console_state.cmd_word);
  if (of.op < 0) {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
            "Syntax:  [A|C]GET[B|W|F|T|I|S|A]  param_num  dimension_info..         or   GET[F]VAL  "
            "         "
            "param_num  dimension_info..\n");
    return false;
  }
  parsed_args p = Parse_param_args(tok, false, true);
  if (!p.ok) {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
            "Syntax:  %s  param_num  dimension_info..", console_state.cmd_word);
    return false;
  }
  // A remote window shows its unit's values, never its own defaults.
  if (!Dbif_window_has_data()) {
    Pc_printf("no data from unit %d yet\n", this_QX_addr);
    return false;
  }
  const db_arg* args = p.args.data();
  int nargs = static_cast<int>(p.args.size());
  // The engine writes one slot per visited element even where the form does
  // not suit the data type, so the bound takes the larger of both sizes.
  int64_t bytes = Db_getlen_v(of.form, p.pnum, args, nargs);
  db_res r;
  if (Db_resolve(&r, p.pnum, args, nargs) == DB_AOK) {
    int64_t w = (of.form == FORM_TEXT || of.form == FORM_RAW) ? parm_defs[r.pidx].esize
                                                              : Form_width(of.form, -1);
    // A single-value operation fills one slot however many elements the indices select. Otherwise
    // 100 elements of 8 bytes each need 800.
    int64_t n = Single_op(of.op) ? 1 : r.count;
    bytes = std::max(bytes, n * std::max<int64_t>(w, 1));
  }
  if (Too_big(bytes)) return false;
  // The buffer is shared by the commands, so its start is cleared to keep an earlier value from
  // showing if the engine writes nothing.
  memset(console_state.temp_buf, 0, 16);
  int res = Db_get_engine(of.op, of.form, console_state.temp_buf, p.pnum, args, nargs);
  char suffix[32] = "";
  // The AGET and CGET operations return a bpidx in place of a status. It goes into the printed
  // suffix, and the status is fetched from last_get_err. The test relies on OP_AGETB to OP_CGETI
  // being contiguous.
  if (of.op >= OP_AGETB && of.op <= OP_CGETI) {
    snprintf(suffix, sizeof suffix, " (bpidx = %d)", res);
    res = last_get_err;
  }
  // A refusal of the database fails the command, so a script sees it.
  return !Db_trace_call(1, of.form, res, of.op, console_state.temp_buf, p.pnum, args, nargs,
                        suffix);
}

// Parses the indices up to "=", works out how many values they call for, fills temp_buf with that
// many, and then makes a single put. Each refusal before the engine call leaves the database
// unchanged.
bool Cmd_PUT_family(tok_reader* tok) {
  op_form of = Put_op_of(console_state.cmd_word);
  if (of.op < 0) {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
            "Syntax:     [GL|QX]PUT[B|W|F|T|I|S|A]  param_num  dimen_info.. = value(s)\n"
            "         or [GL|QX]PUT[F]VAL           param_num  dimen_info.. = value\n"
            "         or         FORCEVAL           param_num  dimen_info.. = value\n"
            "         or        PUTDEFAULT          param_num  dimen_info..");
    return false;
  }
  // PUTDEFAULT is the one put without "=" and values; its index list runs to the end of the line.
  bool is_default = of.op == OP_PUTDEFAULT;
  bool single = Single_op(of.op);
  parsed_args p = Parse_param_args(tok, true, is_default);
  if (!p.ok) {
    if (is_default)
      Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
              "Syntax:  %s  param_num  dimension_info..", console_state.cmd_word);
    else
      Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
              "Syntax:  %s  param_num  dimension_info.. = value%s", console_state.cmd_word,
              single ? "" : "(s)");
    return false;
  }
  const db_arg* args = p.args.data();
  int nargs = static_cast<int>(p.args.size());

  // How many values the put takes: the elements the index list selects.
  db_res r;
  bool resolved = Db_resolve(&r, p.pnum, args, nargs) == DB_AOK;
  // r is meaningful only after a successful resolve; pidx -1 marks the other case for the code
  // below.
  int32_t pidx = resolved ? r.pidx : -1;
  int64_t n = 1;
  if (!single) {
    // A BPILIST states its own count in the second slot, so it is known even when the resolve
    // fails. Any other unresolved list keeps n = 1.
    if (nargs > 0 && args[0].v == IDX_BPILIST) n = nargs > 1 ? args[1].v : 0;
    else if (resolved) n = r.count;
    // Raw values are given byte by byte: 4 elements of 6 bytes take 24 numbers of width 1.
    if (of.form == FORM_RAW && pidx >= 0) n *= parm_defs[pidx].esize;
  }
  int width = Form_width(of.form, pidx);
  // Must stay ahead of the fill functions, which write n * width bytes without a check of their
  // own.
  if (Too_big(n * width)) return false;

  int lost = 0;
  const char* warning = nullptr;
  // The resolved number is preferred because a relative name such as BP_VAL is only 0 to 3 in
  // p.pnum. For an unknown parameter the values are not parsed, and the engine's own result is
  // reported.
  bool exists = Db_pidx(resolved ? r.pnum : p.pnum) >= 0;
  if (exists && !is_default) {
    // The text after "=" as typed (the token began with it); the blanks
    // before a trailing "//" comment belong to the comment.
    std::string rest = Tok_rest_of_line(tok) + 1;
    // When the rest is all blanks, find_last_not_of gives npos, and npos + 1 is 0, so the whole
    // string is erased.
    if (tok->line_comment) rest.erase(rest.find_last_not_of(" \t") + 1);
    bool ok =
        of.form == FORM_TEXT
            ? Fill_text_values(rest.c_str(), width, static_cast<int32_t>(n), &warning)
            : Fill_numeric_values(rest.c_str(), of.form, static_cast<int32_t>(n), &lost, &warning);
    if (!ok) return false;
  }

  int res;
  // The console's puts are those of the user of this window's connection.
  const Put_origin_scope origin(ORIGIN_USER, startup_state.this_uconn);
  if (is_default) {
    res = Db_putdefault_v(p.pnum, args, nargs);
    // The put has already been made; the defaults are written to temp_buf for the Db_trace_call
    // below.
    if (pidx >= 0 && !Too_big(n * 4))
      Db_fill_default(console_state.temp_buf, 0, pidx, static_cast<int32_t>(n), FORM_INT);
  } else {
    res = Db_put_engine(of.op, of.form, console_state.temp_buf, p.pnum, args, nargs);
  }
  const bool failed =
      Db_trace_call(1, of.form, res, of.op, console_state.temp_buf, p.pnum, args, nargs, "");
  // Warnings about extra or narrowed values matter only if something was written, so a refused put
  // shows none of them.
  if (res == DB_AOK) {
    if (warning) Msg_box(console_state.console_owner, MB_OK | MB_ICONWARNING, "%s", warning);
    if (lost)
      Msg_box(console_state.console_owner, MB_OK | MB_ICONWARNING,
              "%d value(s) lost precision due to data-type conversion.", lost);
  }
  return !failed;
}

// Prints the lookup and succeeds whatever it returns; the other commands here take a negative
// Db_pidx as no such parameter.
bool Cmd_PIDX(tok_reader* tok) {
  bool bad;
  int32_t n = Parse_int_token(Tok_next(tok), &bad);
  Pc_printf("Db_pidx(%d) = %d\n", n, Db_pidx(n));
  return true;
}

bool Cmd_CHECKBP(tok_reader* tok) {
  bool bad;
  int32_t pnum = Parse_int_token(Tok_next(tok), &bad);
  if (bad) {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
            "Syntax:  CHECKBP  param_num  dimension_info..");
    return false;
  }
  int32_t ix[3];
  for (int32_t& v : ix) v = Parse_int_token(Tok_next(tok), &bad);
  const db_arg args[3] = {db_arg(ix[0]), db_arg(ix[1]), db_arg(ix[2])};
  // Three indices are handed on every time, and the answer is printed, not turned into the
  // command's result.
  int bp = Db_checkbp_v(pnum, args, 3);
  Pc_printf("Db_checkbp(%d, %d, %d, %d) = %d\n", pnum, ix[0], ix[1], ix[2], bp);
  return true;
}

bool Cmd_DIMLIST(tok_reader* tok) {
  char word[CMD_WORD_MAX + 1];
  Upper_copy(word, Tok_next(tok), sizeof word);
  if (strcmp(word, "PRINT") == 0) {
    char name[CMD_WORD_MAX + 1];
    Upper_copy(name, Tok_next(tok), sizeof name);
    bool printed = false;
    for (int k = 0; k < NUM_DIM_KINDS; k++) {
      // A dimension name may fill its array without a terminator, hence strnlen here and the
      // explicit length in the print.
      int len = static_cast<int>(strnlen(dim_defs[k].name, sizeof dim_defs[k].name));
      // Both length and letters must match, so the beginning of a name does not select it. Without
      // a name all dimensions are printed.
      if (name[0] &&
          (static_cast<int>(strlen(name)) != len || strncasecmp(name, dim_defs[k].name, len) != 0))
        continue;
      Pc_printf("%5.*s = %d\n", len, dim_defs[k].name, edit_state.cur_dim[k]);
      printed = true;
      if (name[0]) break;
    }
    if (!printed) {
      Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
              "Syntax:  DIMLIST  PRINT  [dimension_name]");
      return false;
    }
    return true;
  }
  int kind = Find_dim_kind(word);
  bool bad;
  int32_t index = Parse_int_token(Tok_next(tok), &bad);
  // kind is tested first because it indexes dim_defs. Indices count from 1 up to and including the
  // bound.
  if (kind < 0 || bad || index < 1 || index > dim_defs[kind].bound) {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
            "Syntax:  DIMLIST  dimension_name  new_dimension_index\n         or   DIMLIST  PRINT  "
            "[dimension_name]");
    return false;
  }
  // Later GET and PUT commands that use DIMLIST as an index read this array.
  edit_state.cur_dim[kind] = index;
  return true;
}

bool Cmd_MON(tok_reader* tok) {
  bool bad;
  int32_t level = Parse_int_token(Tok_next(tok), &bad);
  if (bad || level < -MON_LEVEL_MAX || level > MON_LEVEL_MAX) {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
            "Syntax:  MON level [ALL | param_list..]");
    return false;
  }
  const char* t = Tok_next(tok);
  if (t[0] == '\0') {
    // Without a list the level goes to Set_mon_level, and there negative values are allowed. With
    // a list it is stored per parameter and must be 0 to 255.
    Set_mon_level(level);
    return true;
  }
  if (level < 0 || level > 255) {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
            "Monitor level for parameters must be in range 0-255.");
    return false;
  }
  const int32_t mon_pnum = syst_param_monitor_level;
  // Stored straight into the parameter's memory, without a put.
  for (; t[0] != '\0'; t = Tok_next(tok)) {
    char word[8];
    Upper_copy(word, t, sizeof word);
    if (strcmp(word, "ALL") == 0 && strlen(t) == 3) {
      for (int32_t e = 1; e <= static_cast<int32_t>(Db_parm_elems(*Db_parm_def(mon_pnum))); e++)
        Db_raw_put(mon_pnum, level, e);
      // ALL covers every element, so the rest of the line is not read.
      return true;
    }
    int32_t pnum = Parse_int_token(t, &bad);
    int32_t pidx = bad ? -1 : Db_pidx(pnum);
    // Elements count from 1 and pidx from 0: pidx 41 is element 42. A token that names no known
    // parameter is passed over, and the loop goes on.
    if (pidx >= 0) Db_raw_put(mon_pnum, level, pidx + 1);
  }
  return true;
}
