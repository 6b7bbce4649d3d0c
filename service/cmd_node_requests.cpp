// Reads and writes of case-controller (ZMX) and RTC node points through the
// connected unit: READZMX, READRTC, WRITEZMX, WRITERTC.
#include <cstring>
#include <string>

#include "Database/engine/dict.h"
#include "Database/engine/structs.h"
#include "devices/node_msg.h"
#include "devices/octl_types.h"
#include "platform/log.h"
#include "service/commands.h"
#include "service/console.h"
#include "slib/node_msgs.h"
#include "slib/router.h"
#include "slib/task_ids.h"
#include "win/msgbox.h"

namespace {

constexpr int NODE_ADDR_MAX = 99;  // highest node address of both types
// The read body is sized from this: 2 * 22 = 44 bytes, as one point takes at most two bytes.
constexpr int READ_POINTS_MAX = 22;

struct node_command {
  point_type type;   // PT_ZMX or PT_RT
  const char* part;  // the type's part of the command word
};

// Both node types share one read and one write command function, so the type comes from the typed
// word: "ZMX" anywhere in it selects PT_ZMX, anything else PT_RT.
node_command Node_of_word() {
  return strstr(console_state.cmd_word, "ZMX") ? node_command{PT_ZMX, "ZMX"}
                                               : node_command{PT_RT, "RTC"};
}

// Commas separate like blanks in the rest of the line.
void Commas_to_blanks(tok_reader* tok) {
  // Rewrites the line in place from the current position on, so it has to run before the arguments
  // are fetched with Tok_next.
  for (int i = tok->tok_pos; i < tok->line_end; i++)
    if (tok->line[i] == ',') tok->line[i] = ' ';
}

// Returns false so that a caller can show the box and fail in one statement. Typed text goes in as
// a or b, not as fmt.
bool Error_box(const char* fmt, const char* a, const char* b = "") {
  Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR, fmt, a, b);
  return false;
}

// The parameter a point index stands for: the type's work parameter when it
// exists, else the one its point table names; 0 when neither exists.
int32_t Point_parameter(point_type type, int32_t id) {
  const octl_type_def& t = octl_type_rec[Pt_row(type)];
  if (id < 0 || id >= t.count) return 0;
  const int32_t work = t.first_pnum + id;
  // With first_pnum 1000 and last_pnum 1049, id 5 gives 1005 if that parameter is defined; id 60
  // gives 1060, past the end, and falls through to the point table. A first_pnum of 0 means no
  // work range.
  if (t.first_pnum && work <= t.last_pnum && Db_parm_def(work)) return work;
  const octl_point* p = Octl_point(type, id);
  return p && p->pnum && Db_parm_def(p->pnum) ? p->pnum : 0;
}

bool Parse_address(const node_command& nc, const char* t, int* address) {
  bool bad;
  *address = Parse_int_token(t, &bad);
  if (bad || *address < 1 || *address > NODE_ADDR_MAX)
    return Error_box("Invalid %s address:  %s", nc.part, t);
  return true;
}

// Accepts an id only if Point_parameter finds a parameter for it, which also keeps it within 0 to
// count - 1.
bool Parse_point(const node_command& nc, const char* t, int32_t* id) {
  bool bad;
  *id = Parse_int_token(t, &bad);
  if (bad || !Point_parameter(nc.type, *id))
    return Error_box("Invalid %s parameter:  %s", nc.part, t);
  return true;
}

// The unit goes in the high byte and the node in the low one: unit 2 and node 5 give 517.
// NODE_ADDR_MAX keeps the node out of the unit's byte.
uint16_t Node_receiver(int address) { return static_cast<uint16_t>(this_QX_addr * 256 + address); }
uint16_t Own_dbif() { return Task_addr(this_unit_addr, DBIF_TASK_ID); }

bool Sent(int result) {
  if (result) return true;
  Pc_printf("ERROR: %s request not sent\n", console_state.cmd_word);
  return false;
}

// The value of a record point: one token per field of the parameter's
// record, in layout order.
bool Read_record(tok_reader* tok, const char* first, int32_t pnum, uint8_t* rec, int size) {
  const struct_def* sd = Db_struct_of(pnum);
  if (!sd) return false;
  // Bytes that no field covers, and the tail of short texts, go out as zero.
  memset(rec, 0, static_cast<size_t>(size));
  const char* t = first;
  for (int n = 1; n <= sd->count; n++, t = Tok_next(tok)) {
    const fld_def* f = Db_struct_field(sd, n);
    // Fails on too few tokens and on a field that would reach past the record, before anything is
    // stored for that field.
    if (!t[0] || !f || f->offset + f->size > size) return false;
    bool bad = false;
    if (f->ftype == FT_TEXT) {
      // Keeps one byte for the terminator: an 8-byte field takes at most 7 characters, and longer
      // text is cut.
      const size_t len = strnlen(t, f->size ? f->size - 1u : 0u);
      memcpy(rec + f->offset, t, len);
      rec[f->offset + len] = 0;
    } else if (f->ftype == FT_TENTHS || f->ftype == FT_TENTHS4) {
      const float x = Parse_real_token(t, &bad);
      if (bad || Db_struct_put_float(x, rec, f) != 0) return false;
    } else {
      const int32_t v = Parse_int_token(t, &bad);
      if (bad || Db_struct_put_int(v, rec, f) != 0) return false;
    }
  }
  return true;
}

}  // namespace

bool Cmd_READZMX(tok_reader* tok) {
  const node_command nc = Node_of_word();
  Commas_to_blanks(tok);
  const std::string addr = Tok_next(tok);
  const char* t = Tok_next(tok);
  bool bad;
  // Parsed here only to tell a non-number, which gets the syntax box, from a number out of range,
  // which Parse_address reports below.
  Parse_int_token(addr.c_str(), &bad);
  if (bad || !t[0]) {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
            "Syntax:  %s  addr  param1  [ param2 .. param%d ]", console_state.cmd_word,
            READ_POINTS_MAX);
    return false;
  }
  int address;
  if (!Parse_address(nc, addr.c_str(), &address)) return false;
  uint8_t body[2 * READ_POINTS_MAX];
  int len = 0;
  for (int n = 0; t[0] && n < READ_POINTS_MAX; n++, t = Tok_next(tok)) {
    int32_t id;
    if (!Parse_point(nc, t, &id)) return false;
    // Ids from RT_ID_ESCAPE up take two bytes, the escape and the remainder: RT_ID_ESCAPE + 3 is
    // sent as RT_ID_ESCAPE, 3. Smaller ids are a single byte.
    if (id >= RT_ID_ESCAPE) body[len++] = RT_ID_ESCAPE;
    body[len++] = static_cast<uint8_t>(id >= RT_ID_ESCAPE ? id - RT_ID_ESCAPE : id);
  }
  if (nc.type == PT_ZMX)
    return Sent(Send_zmx_read(Node_receiver(address), body, len, Own_dbif(), 1));
  return Sent(Send_octl_read(Node_receiver(address), body, len, Own_dbif(), FC_RT, 1));
}

bool Cmd_WRITEZMX(tok_reader* tok) {
  const node_command nc = Node_of_word();
  Commas_to_blanks(tok);
  const std::string addr = Tok_next(tok);
  const std::string point = Tok_next(tok);
  const std::string eq = Tok_next(tok);
  const char* value = Tok_next(tok);
  if (eq != "=" || !value[0]) {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
            "Syntax:  %s  address  param_num  =  value\n", console_state.cmd_word);
    return false;
  }
  int address;
  int32_t id;
  if (!Parse_address(nc, addr.c_str(), &address) || !Parse_point(nc, point.c_str(), &id))
    return false;
  const int size = Get_octl_point_size(nc.type, id);
  if (size <= 0) return Error_box("Invalid %s parameter:  %s", nc.part, point.c_str());

  // The point's kind decides how the value is parsed and which source type Append_octl converts
  // from.
  const octl_point* p = Octl_point(nc.type, id);
  uint8_t body[OCTL_BODY_MAX];
  int len = 0;
  bool bad = false;
  if (p->kind == PK_S32) {
    const int32_t v = Parse_int_token(value, &bad);
    if (!bad) len = Append_octl(SRC_S32, body, 0, nc.type, id, &v);
  } else if (p->kind == PK_TEXT) {
    // A text may contain blanks, so it is taken from the rest of the line instead of one token, up
    // to the first tab or line end.
    std::string text = Tok_rest_of_line(tok);
    text = text.substr(0, text.find_first_of("\r\n\t"));
    // Text without room for a terminator is refused, not cut: size 8 allows 7 characters.
    bad = static_cast<int>(text.size()) >= size;
    if (!bad) len = Append_octl(SRC_TEXT, body, 0, nc.type, id, text.c_str());
  } else if (p->kind == PK_RECORD) {
    uint8_t rec[256];
    // The size test must come first, because Read_record clears size bytes of rec at once.
    bad = size > static_cast<int>(sizeof rec) ||
          !Read_record(tok, value, Point_parameter(nc.type, id), rec, size);
    if (bad && !Db_struct_of(Point_parameter(nc.type, id))) value = "(cannot interpret array)";
    if (!bad) len = Append_octl(SRC_RAW, body, 0, nc.type, id, rec);
  } else {
    const float x = Parse_real_token(value, &bad);
    if (!bad) len = Append_octl(SRC_FLOAT, body, 0, nc.type, id, &x);
  }
  // A value the point cannot carry appends nothing.
  if (bad || len == 0) return Error_box("Invalid value:  %s", value);
  if (nc.type == PT_ZMX)
    return Sent(Send_zmx_write(Node_receiver(address), body, len, Own_dbif(), 0));
  return Sent(Send_octl_msg(Node_receiver(address), body, len, Own_dbif(), FC_RT, 0, 0));
}
