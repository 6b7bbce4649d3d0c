// Quill_request (see quill_server.h).
#include "links/quill_server.h"

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "slib/router.h"

uint8_t quill_lang = 0;

namespace {

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// The language of the answer by the requester's node: PC nodes 111 and up
// take the front end's language setting, the others the request server's.
uint8_t Answer_language(uint16_t requester) {
  const int number =
      requester / 256 - 100 > 10 ? Db_getval(syst_language_pm) : Db_getval(syst_language_quill);
  static const uint8_t map[8] = {0, 1, 2, 3, 6, 5, 4, 7};
  return number >= 0 && number < 8 ? map[number] : 0;
}

}  // namespace

void Quill_answer_header(uint8_t* packet, uint16_t subcode, uint16_t answer_len) {
  Put16(packet + 2, static_cast<uint16_t>(answer_len + QUILL_HEADER));
  Put16(packet + 4, subcode);
  Put16(packet + 6, answer_len);
}

uint16_t Quill_request(uint16_t requester, uint8_t* packet) {
  const uint16_t subcode = Get16(packet + 4);
  const uint16_t length = Get16(packet + 6);
  (void)subcode;
  (void)length;
  quill_lang = Answer_language(requester);
  // No sub-code has its handler yet: every request is served as refused.
  Quill_answer_header(packet, 0, 0);
  return QUILL_HEADER;
}
