// Record reading and writing of the link service (see ipc_record.h).
#include "platform/ipc_record.h"

#include <cstring>

namespace {

// Each byte is widened to 32 bits before its shift: promoted to a signed int, a top byte of 0x80
// or more would reach the sign bit at 24.
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// A name at *pos of a payload of n bytes into out; false when it runs past
// the end or holds a NUL.
bool Take_name(const uint8_t* p, size_t n, size_t* pos, char* out) {
  // Needs *pos <= n, and keeps it so on success, so n - *pos cannot wrap here or in the caller.
  // out must hold IPC_NAME_MAX + 1 bytes: a length byte is at most 255, which leaves room for the
  // NUL.
  if (*pos >= n) return false;
  const size_t len = p[(*pos)++];
  if (len > n - *pos || memchr(p + *pos, 0, len)) return false;
  memcpy(out, p + *pos, len);
  out[len] = '\0';
  *pos += len;
  return true;
}

// Appends a name; false when it is too long.
bool Put_name(uint8_t* out, size_t* pos, const char* name) {
  // Looking one byte past the limit is enough to tell a name of 255 from a longer one, without
  // scanning on. A null name is written as an empty one.
  const size_t len = name ? strnlen(name, IPC_NAME_MAX + 1) : 0;
  if (len > IPC_NAME_MAX) return false;
  out[(*pos)++] = static_cast<uint8_t>(len);
  if (len) memcpy(out + *pos, name, len);
  *pos += len;
  return true;
}

// Sets the length field of a record of total size n; returns n.
size_t Seal(uint8_t* out, size_t n) {
  // The length field does not count itself: a record of 5 bytes in all carries 1.
  Put32(out, static_cast<uint32_t>(n - IPC_LEN_SIZE));
  return n;
}

}  // namespace

int Ipc_read_record(const uint8_t* buf, size_t len, ipc_record* out, size_t* used) {
  if (len < IPC_LEN_SIZE) return IPC_READ_MORE;
  const uint32_t n = Get32(buf);
  // Judged before waiting for the rest, so a bad length fails at once instead of asking for more
  // input for ever. Refusing 0 also keeps n - 1 below from wrapping.
  if (n == 0 || n > IPC_RECORD_MAX) return IPC_READ_BAD;
  if (len - IPC_LEN_SIZE < n) return IPC_READ_MORE;
  const uint8_t* p = buf + IPC_LEN_SIZE + 1;
  const size_t pn = n - 1;
  out->type = buf[IPC_LEN_SIZE];
  out->caller[0] = out->service[0] = out->topic[0] = out->key[0] = '\0';
  out->format = out->error = out->data_len = 0;
  size_t pos = 0;
  switch (out->type) {
    case IPC_REC_CONNECT:
      // Bytes left after the topic must be exactly one key, and not an empty one: no key is told
      // by leaving the field out.
      if (!Take_name(p, pn, &pos, out->caller) || !Take_name(p, pn, &pos, out->service) ||
          !Take_name(p, pn, &pos, out->topic) ||
          (pos != pn && (!Take_name(p, pn, &pos, out->key) || !out->key[0])) || pos != pn)
        return IPC_READ_BAD;
      break;
    case IPC_REC_POKE:
      // For item "ab" and pn = 8, the name ends at pos 3, the format takes 3 and 4, and 3 bytes of
      // data remain. No data at all is valid too.
      if (!Take_name(p, pn, &pos, out->topic) || pn - pos < 2) return IPC_READ_BAD;
      out->format = Get16(p + pos);
      pos += 2;
      out->data_len = static_cast<uint16_t>(pn - pos);
      memcpy(out->data, p + pos, pn - pos);
      break;
    case IPC_REC_NACK:
      if (pn != 2) return IPC_READ_BAD;
      out->error = Get16(p);
      break;
    case IPC_REC_ACCEPT:
    case IPC_REC_REFUSE:
    case IPC_REC_ACK:
    case IPC_REC_DISCONNECT:
      if (pn != 0) return IPC_READ_BAD;
      break;
    default: return IPC_READ_BAD;
  }
  *used = IPC_LEN_SIZE + n;
  return IPC_READ_RECORD;
}

size_t Ipc_write_connect(uint8_t* out, const char* caller, const char* service, const char* topic,
                         const char* key) {
  size_t pos = IPC_LEN_SIZE;
  out[pos++] = IPC_REC_CONNECT;
  if (!Put_name(out, &pos, caller) || !Put_name(out, &pos, service) || !Put_name(out, &pos, topic))
    return 0;
  if (key && key[0] && !Put_name(out, &pos, key)) return 0;
  return Seal(out, pos);
}

size_t Ipc_write_poke(uint8_t* out, const char* item, uint16_t format, const uint8_t* data,
                      size_t len) {
  size_t pos = IPC_LEN_SIZE;
  out[pos++] = IPC_REC_POKE;
  if (!Put_name(out, &pos, item)) return 0;
  // Compared without adding to len, so a huge len cannot wrap past the check. With item "ab", pos
  // is 8 and len may reach 1018, a record of 1028 bytes in all.
  if (len > IPC_LEN_SIZE + IPC_RECORD_MAX - pos - 2) return 0;
  Put16(out + pos, format);
  pos += 2;
  // data may be null when len is 0.
  if (len) memcpy(out + pos, data, len);
  return Seal(out, pos + len);
}

size_t Ipc_write_nack(uint8_t* out, uint16_t error) {
  out[IPC_LEN_SIZE] = IPC_REC_NACK;
  Put16(out + IPC_LEN_SIZE + 1, error);
  return Seal(out, IPC_LEN_SIZE + 3);
}

// type is written unchecked: Ipc_read_record refuses an empty record of a type that needs a
// payload.
size_t Ipc_write_empty(uint8_t* out, uint8_t type) {
  out[IPC_LEN_SIZE] = type;
  return Seal(out, IPC_LEN_SIZE + 1);
}
