// Small services shared by control code, screens and links: countdowns kept in
// plain variables, time-of-day arithmetic, bit arrays, byte-order swaps, a
// bounded ring of pointers, bounded text composition, string helpers, the unit
// identity block, a key injector and a debug pause.
#pragma once
#include <cstddef>
#include <cstdint>

// 16-bit countdowns: 0xFFFF stopped, 0 run out, else the time still to run.
constexpr uint16_t TIMER16_STOPPED = 0xFFFF;
void Set_timer16(uint16_t* t, uint16_t v);
void Stop_timer16(uint16_t* t);
bool Timer16_running(const uint16_t* t);
void Timer16_count_down(uint16_t* t, uint32_t n);
bool Timer16_expired(uint16_t* t, uint16_t n);

// 32-bit countdowns: -1 stopped.
void Set_timer32(int32_t* t, int32_t v);
void Stop_timer32(int32_t* t);
bool Timer32_running(const int32_t* t);
// As Timer16_expired: a stopped countdown is loaded with n; true at 0.
bool Timer32_expired(int32_t* t, int32_t n);

// Times of day as hour << 8 | minute; minutes from a forward to b, 0..1439.
int Minutes_between(uint16_t a, uint16_t b);

// Bit arrays. MSB-first: bit n is bit 7 - n % 8 of byte n / 8. LSB-first: bit
// n % 256 is bit n % 8 of byte n / 8 (a 32-byte array).
int Bit_test_msb(const uint8_t* a, uint32_t n);
void Bit_set_msb(uint8_t* a, uint32_t n);
void Bit_clear_msb(uint8_t* a, uint32_t n);
void Bit_set_list_msb(uint8_t* a, const uint8_t* list, int count);
int Bit_test_lsb(const uint8_t* a, uint32_t n);
void Bit_set_lsb(uint8_t* a, uint32_t n);
void Bit_clear_lsb(uint8_t* a, uint32_t n);

// Byte order, in place.
void Swap16(void* p);
void Swap32(void* p);
void Swap32_b(void* p);

// Bounded ring of pointers. Kind must be PTR_RING_KIND and capacity
// 1..PTR_RING_MAX; head and tail are item indices, -1 when empty.
constexpr int32_t PTR_RING_KIND = 4;
constexpr int32_t PTR_RING_MAX = 500;
struct ptr_ring {
  int32_t kind;
  int32_t capacity;
  int32_t tail;  // last item
  int32_t head;  // first item
  void* items[PTR_RING_MAX];
};
void Ring_init(ptr_ring* r, int32_t kind, int32_t capacity);
int Ring_put(ptr_ring* r, void* p);
int Ring_put_front(ptr_ring* r, void* p);
int Ring_get(ptr_ring* r, void** p);

// Text and memory.
constexpr int APPEND_FMT_MAX = 2000;
// out needs n + 1 bytes. Keeps the whole formatted text and as much of the
// prefix as still fits within n characters.
int Append_fmt(char* out, int n, const char* prefix, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Copies as much of src as fits in dst (size bytes with the NUL, size >= 1):
// a longer text is cut. Returns dst.
char* Str_copy_cut(char* dst, size_t size, const char* src);
// What snprintf(dst, width + 1, "%-W.Ws", src) writes, without its cost on
// the display's hot paths: at most width characters of src, blanks up to
// width, a NUL (dst holds width + 1 bytes). Returns dst.
char* Str_pad_copy(char* dst, const char* src, int width);
void Str_lower(char* s);
void Str_upper(char* s);
void Str_lower_copy(char* dst, const char* src);  // dst holds strlen(src) + 1
void Str_strip_chars(char* s, const char* set);
void Str_blank_chars(char* s, const char* set);
// Difference of the first pair of lower-cased characters that differ; 0 when
// both texts end together.
int Str_icmp(const char* a, const char* b);
// Whether a byte of the display's character set begins a two-byte character.
bool Is_mb_lead(uint8_t c);
// Copies at most n bytes of src up to its NUL and fills dst with NULs up to
// and including dst[n] (dst holds n + 1 bytes). When n bytes were copied and
// the last one would split a two-byte character, it is cleared too. Returns
// the length of the text in dst.
int Str_copy_mb(char* dst, const char* src, int n);
void Byte_copy(void* dst, const void* src, int n);
void Word_copy(void* dst, const void* src, int n);
int Byte_sum(const void* data, int n);
// Whether a text is empty or holds nothing but spaces.
bool Is_blank(const char* text);
// A dotted IPv4 address: exactly three dots and four decimal numbers 0..255
// (decimal only: "010" is not octal). 0 and *out = the address in network
// order (its bytes in memory are the four numbers in text order); -1
// otherwise, *out untouched except for 255.255.255.255, the broadcast
// address, which is refused with *out = 0xFFFFFFFF.
int Parse_ipv4(const char* text, uint32_t* out);
// The dotted decimal text of a host-order address (first number = most
// significant byte) into out (size bytes, 16 are enough): 0, or -1 when it
// does not fit (out untouched).
int Format_ipv4(uint32_t address, char* out, size_t size);
// Network order of a host-order address and back (a byte swap on this host).
uint32_t Ipv4_to_network(uint32_t host_order);
uint32_t Ipv4_to_host(uint32_t network_order);
extern const char whitespace[];
char* Tok_word(char** cursor);

// The unit identity block: 16 bytes in host order, {u16 quik_rl_QX,
// s32 quik_new_db_time, s32 quik_first_JX_time, u8 quik_QX_neuron_id[6]}.
struct unit_ident {
  uint16_t rl_QX;
  int32_t new_db_time;
  int32_t first_JX_time;
  uint8_t neuron_id[6];
};
constexpr int UNIT_IDENT_SIZE = 16;
int Get_unit_ident(uint8_t* body);

// User connections 1..4.
int First_active_uconn();
bool Uconn_value_match(int32_t a, int32_t b);

// Keys and the debug pause.
void Post_key(int code);
extern char pause_msg_buf[];
void Debug_pause(int on);
bool Debug_pause_key(int code);

// Entries of the unit's embedded build that have no work to do here.
bool Always_true();
int Kernel_stub_zero();
void Io_network_hook(int id);
void Smon_hook();
struct mib_entry {
  uint16_t group;   // object-identifier group of its table
  uint16_t column;  // column number within the table
  uint32_t packed;  // offset in the record << 8 | value type
};
const mib_entry* Mib_table();
int Mib_table_count();

// Neighbours' values that these services read, wired in at start-up. An entry
// left null makes the reader behave as if nothing were there.
struct util_links {
  int (*uconn_info)(int conn);               // syst_uconn_info[conn], 255 unused
  int (*auth_level)(int conn);               // syst_auth_level[conn], 7 logged out
  int32_t (*uconn_val)(int conn, int elem);  // syst_uconn_vals[conn][elem]
  bool (*unit_ident)(unit_ident* out);       // the quik_ identity parameters
  // Screen engine, for the debug pause.
  int (*mmi_init_counter)();
  void (*clear_lcd)();
  void (*redraw)();
  void (*show_messagebox)(int mode, bool (*key_hook)(int code), const char* text,
                          const char* text2);
  void (*erase_messagebox)();
};
extern util_links util_link;
