// Users and contacts over the request server: the first connection's level
// (8), logging a user in (9) and the service contacts (10).
#include <cstring>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/mmi_ids.h"
#include "links/quill_io.h"
#include "links/quill_session.h"
#include "platform/log.h"

namespace {

constexpr int CODE_AT = 8, CODE_DIGITS = 5, ACCOUNT_AT = 13, ACCOUNT_DIGITS = 3;
constexpr int CONTACTS = 4;

// The decimal number at the start of a field, read only inside the field.
uint32_t Field_number(const quill_req& req, int at, int width) {
  uint32_t v = 0;
  for (int i = at; i < at + width; ++i) {
    const int c = req.At(i);
    if (c < '0' || c > '9') break;
    v = v * 10 + static_cast<uint32_t>(c - '0');
  }
  return v;
}

}  // namespace

int Quill_auth(uint8_t* packet, const quill_req&) {
  const int level = Db_getval(syst_auth_level, 1);
  quill_out out = Quill_out_at(packet, QUILL_HEADER);
  if (!out.Printf("auth:%d %s", level, Quill_list_text(LIS_AUTH, level))) return 0;
  return out.pos - QUILL_HEADER + 1;
}

int Quill_login(uint8_t* packet, const quill_req& req) {
  if (req.Length() != 8) return 0;
  const uint32_t account = Field_number(req, ACCOUNT_AT, ACCOUNT_DIGITS);
  const uint32_t code = Field_number(req, CODE_AT, CODE_DIGITS);
  const uint16_t r = Quill_check_login(quill_session_state.quill_who.conn,
                                       quill_session_state.quill_who.requester >> 8, code, account);
  Quill_session_login(quill_session_state.quill_who.requester, quill_session_state.quill_who.conv,
                      r >> 8, r & 0xFF);
  // The digits are overwritten by the answer; only the answer is logged.
  memset(packet + CODE_AT, 0, CODE_DIGITS + ACCOUNT_DIGITS);
  quill_out out = Quill_out_at(packet, QUILL_HEADER);
  if (!out.Printf("auth:%02d%02d", r >> 8, r & 0xFF)) return 0;
  if (DebugQuill == 1) Pc_printf("Quill %s\n", reinterpret_cast<const char*>(packet + 8));
  return out.pos + 1;
}

int Quill_contact(uint8_t* packet, const quill_req& req) {
  const int n = req.At(QUILL_HEADER);
  if (req.Length() != 1 || n < 1 || n > CONTACTS) return 0;
  char name[64] = "", phone[64] = "", address[64] = "";
  Db_gets(name, comm_contact_name, n);
  Db_gets(phone, comm_contact_phone, n);
  Db_gets(address, comm_contact_address, n);
  quill_out out = Quill_out_at(packet, 9);
  if (!out.Printf("name:%s\nphon:%s\naddr:%s\n", name, phone, address)) return 0;
  return out.pos + 1;
}
