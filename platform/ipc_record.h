// Records of the link service between processes: each is a u32 length
// (little-endian: the type byte and the payload) followed by the type byte
// and the payload. Names are one length byte and 0..IPC_NAME_MAX bytes
// without NUL; numbers are little-endian.
//   CONNECT    {caller name, service name, topic name[, key]}
//   ACCEPT, REFUSE, ACK, DISCONNECT   (no payload)
//   POKE       {item name, u16 format, data to the end}
//   NACK       {u16 error}
// What comes from a socket is untrusted: a record over IPC_RECORD_MAX, an
// unknown type, a name with a NUL, or a payload that its fields do not fill
// exactly is refused as a whole.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t IPC_RECORD_MAX = 1024;  // length field limit (type + payload)
constexpr size_t IPC_NAME_MAX = 255;
constexpr size_t IPC_LEN_SIZE = 4;
// Largest poke data: the limit less the type, an item name of its longest
// and the format.
constexpr size_t IPC_POKE_DATA_MAX = IPC_RECORD_MAX - 1 - (1 + IPC_NAME_MAX) - 2;

enum : uint8_t {
  IPC_REC_CONNECT = 1,
  IPC_REC_ACCEPT = 2,
  IPC_REC_REFUSE = 3,
  IPC_REC_POKE = 4,
  IPC_REC_ACK = 5,
  IPC_REC_NACK = 6,
  IPC_REC_DISCONNECT = 7,
};

struct ipc_record {
  uint8_t type;
  char caller[IPC_NAME_MAX + 1];   // CONNECT
  char service[IPC_NAME_MAX + 1];  // CONNECT
  char topic[IPC_NAME_MAX + 1];    // CONNECT; the item of a POKE
  char key[IPC_NAME_MAX + 1];      // CONNECT: what the caller proves itself with, "" none
  uint16_t format;                 // POKE
  uint16_t error;                  // NACK
  uint16_t data_len;               // POKE
  uint8_t data[IPC_RECORD_MAX];    // POKE
};

// Results of Ipc_read_record.
enum : int { IPC_READ_BAD = -1, IPC_READ_MORE = 0, IPC_READ_RECORD = 1 };

// Reads one record from the start of buf (len bytes received so far). A
// whole good record: IPC_READ_RECORD, *out filled, *used its size. Not all
// there yet: IPC_READ_MORE. A length over the limit or a malformed record:
// IPC_READ_BAD (the stream cannot be trusted after it).
int Ipc_read_record(const uint8_t* buf, size_t len, ipc_record* out, size_t* used);

// Writes one record into out (room for IPC_LEN_SIZE + IPC_RECORD_MAX bytes);
// returns its size, or 0 when a name is too long or holds a NUL, or the data
// does not fit.
// A key (null or "": none) is written only when there is one.
size_t Ipc_write_connect(uint8_t* out, const char* caller, const char* service, const char* topic,
                         const char* key = nullptr);
size_t Ipc_write_poke(uint8_t* out, const char* item, uint16_t format, const uint8_t* data,
                      size_t len);
size_t Ipc_write_nack(uint8_t* out, uint16_t error);
// ACCEPT, REFUSE, ACK, DISCONNECT.
size_t Ipc_write_empty(uint8_t* out, uint8_t type);
