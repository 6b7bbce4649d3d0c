// The tables the field-reference tool is sent (see wren.h): Init_wren's
// whole sequence, the texts again after a phrase load, the address form and
// the screen block.
#include <cstdio>
#include <cstring>
#include <vector>

#include "Database/engine/dict.h"
#include "Database/engine/sram.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/objects/moi.h"
#include "Mmi/objects/moi_tables.h"
#include "Mmi/text/phrases.h"
#include "platform/ipc_tool.h"
#include "platform/log.h"
#include "service/wren.h"
#include "slib/charset.h"
#include "win/msgbox.h"
#include "win/startup.h"

namespace {

// Turns the program's tables into byte images and sends them to the tool one by one through
// Wren_notify. The builders return plain byte vectors: numbers go low byte first and texts carry
// their zero byte. Pointers into the three text blocks become a block number and an offset,
// because the tool holds copies of the bytes and not the program's memory. Init_wren runs the
// whole sequence, which stops at the first answer of 0. Wren_send_tables repeats just the text
// store and the phrase table, in that order.
constexpr int BLOCK_SHIFT = 24;
constexpr uint32_t OFFSET_MASK = (1u << BLOCK_SHIFT) - 1;
constexpr uint32_t FPH_BLOCK_0 = 1, STORE_BLOCK = 9, MENU_BLOCK = 10;
constexpr int STORE_PARAM = 8;
constexpr int RANGES = NUM_LANGS + 1;
constexpr int RANGE_SIZE = 12;
// Version 4 bytes, class 12, title 40: 4 + 12 + 40 = 56.
constexpr int HELLO_SIZE = 56;
constexpr int CLASS_FIELD = 12, TITLE_FIELD = 40;
constexpr int FIRST_PNUM = 1000, LAST_PNUM = 9899;
// The current language is added to it, so language 2 goes out as 0x8602.
constexpr int LANG_PARAM = 0x8600;
constexpr int OBJECT_KINDS = 12;
constexpr int V_FLD_SIZE = 32, F_FLD_SIZE = 8;

// Writes the low byte first whatever the host's order, 0x1234 as 34 12. Higher bits are dropped,
// which Put32 relies on for its lower half.
void Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}
void Add16(std::vector<uint8_t>* b, uint32_t v) {
  b->push_back(static_cast<uint8_t>(v));
  b->push_back(static_cast<uint8_t>(v >> 8));
}
void Add32(std::vector<uint8_t>* b, uint32_t v) {
  Add16(b, v);
  Add16(b, v >> 16);
}
// The + 1 takes the zero byte along, which is what separates one text from the next in a table.
void Add_text(std::vector<uint8_t>* b, const char* s) { b->insert(b->end(), s, s + strlen(s) + 1); }

struct text_block {
  const char* start;
  size_t len;
};

// Passes count texts from p, each with its zero byte, and the '|' pair of a
// width mark after one.
size_t Walk_texts(const char* p, int count) {
  const char* q = p;
  for (int i = 0; i < count; ++i) {
    q += strlen(q) + 1;
    // "AB", its zero and a two-byte mark count 3 + 2 = 5. A '|' here is read as a mark, so no text
    // in a block may begin with one.
    if (*q == '|') q += 2;
  }
  return static_cast<size_t>(q - p);
}

// The built-in field-phrase block of a language: English only; the other
// languages show English texts and have no block of their own.
text_block Fph_block(int lang) {
  // Measured once, at the first call; the built-in texts must keep their place and length from
  // then on.
  static const text_block english{ph_eng[0], Walk_texts(ph_eng[0], LAST_FPH + 1)};
  return lang == 0 ? english : text_block{nullptr, 0};
}

text_block Menu_block() {
  // The menu texts are the phrases after LAST_FPH, hence the count NUM_PHRASES - LAST_FPH - 1.
  static const text_block menus{ph_eng[1], Walk_texts(ph_eng[1], NUM_PHRASES - LAST_FPH - 1)};
  return menus;
}

// Measured anew at each call, since a phrase load can change the buffer and its fill. Without a
// buffer the block is empty.
text_block Store_block() {
  if (!phrase_store.mo_buffer) return {nullptr, 0};
  const size_t used = static_cast<size_t>(phrase_store.mo_bufloc - phrase_store.mo_buffer);
  // The length is also sent as an end address, so it must fit in 24 bits. A length of 0x1000000
  // would run into the block number: 9 << 24 with that bit set is again 0x09000000, the start.
  return {phrase_store.mo_buffer, used < OFFSET_MASK ? used : OFFSET_MASK};
}

uint32_t Block_address(uint32_t block, size_t offset) {
  return block << BLOCK_SHIFT | static_cast<uint32_t>(offset);
}

// The end is exclusive, and a block without a start holds nothing.
bool Inside(const text_block& b, const char* p) {
  return b.start && p >= b.start && p < b.start + b.len;
}

// The phrase table: 8 x 4020 addresses, language by language.
std::vector<uint8_t> Phrase_table() {
  std::vector<uint8_t> b;
  b.reserve(NUM_LANGS * NUM_PHRASES * 4);
  // The index runs through all phrases of language 0, then language 1 and so on. An entry without
  // a text in a known block becomes 0, so positions stay fixed.
  for (int i = 0; i < NUM_LANGS * NUM_PHRASES; ++i) Add32(&b, Wren_text_address(mo_phrase[i]));
  return b;
}

std::vector<uint8_t> Store_bytes() {
  const text_block s = Store_block();
  return std::vector<uint8_t>(s.start, s.start + s.len);
}

std::vector<uint8_t> Hello() {
  // The zero fill pads short names. A class of 12 characters or a title of 40 fills its field and
  // has no zero byte behind it.
  std::vector<uint8_t> b(HELLO_SIZE, 0);
  Put32(b.data(), static_cast<uint32_t>(Sram_version()));
  memcpy(b.data() + 4, startup_state.szLcdClass, strnlen(startup_state.szLcdClass, CLASS_FIELD));
  memcpy(b.data() + 4 + CLASS_FIELD, startup_state.szLcdDesc,
         strnlen(startup_state.szLcdDesc, TITLE_FIELD));
  return b;
}

std::vector<uint8_t> Ranges() {
  std::vector<uint8_t> b;
  for (int lang = 0; lang < NUM_LANGS; ++lang) {
    const text_block fph = Fph_block(lang);
    Add32(&b, Block_address(FPH_BLOCK_0 + lang, 0));
    // Start, end and a zero word per range. A language without a block has length 0, so language 1
    // sends 0x02000000 twice.
    Add32(&b, Block_address(FPH_BLOCK_0 + lang, fph.len));
    Add32(&b, 0);
  }
  Add32(&b, Block_address(STORE_BLOCK, 0));
  Add32(&b, Block_address(STORE_BLOCK, Store_block().len));
  Add32(&b, 0);
  return b;
}

std::vector<uint8_t> Pnum_map() {
  std::vector<uint8_t> b;
  // Entry 0 belongs to number 1000, and 9899 - 1000 + 1 = 8900 entries make 17800 bytes.
  for (int pnum = FIRST_PNUM; pnum <= LAST_PNUM; ++pnum)
    Add16(&b, static_cast<uint16_t>(parm_pnum_map[pnum - FIRST_PNUM]));
  return b;
}

std::vector<uint8_t> Parm_names() {
  std::vector<uint8_t> b;
  for (int i = 0; i < parm_count; ++i) Add_text(&b, Db_parm_name(i));
  return b;
}

std::vector<uint8_t> Moi_ranges() {
  std::vector<uint8_t> b;
  for (const auto& r : moi_range) {
    Add16(&b, r[0]);
    Add16(&b, r[1]);
  }
  return b;
}

std::vector<uint8_t> Langs() {
  std::vector<uint8_t> b(NUM_LANGS * 4, 0);
  // Three bytes of the id are copied into a four-byte slot; the fourth stays zero and ends the
  // text.
  for (int i = 0; i < NUM_LANGS; ++i) memcpy(b.data() + 4 * i, all_langs[i], 3);
  return b;
}

// The names of object kind k (1 FPH .. 12 EXF) in id order; the field
// phrases from id 0.
std::vector<uint8_t> Moi_names(int k) {
  Build_moi_names();
  std::vector<uint8_t> b;
  const int first = k == 1 ? 0 : moi_range[k][0];
  // The last id of a range belongs to it. Names carry no id, so the tool can tell them apart by
  // position alone and none may be skipped.
  for (int id = first; id <= moi_range[k][1]; ++id) Add_text(&b, mo_id[id]);
  return b;
}

std::vector<uint8_t> Char_table() {
  std::vector<uint8_t> b;
  for (const auto& row : charset_table) b.insert(b.end(), row, row + 3);
  return b;
}

std::vector<uint8_t> List_bytes(int id) {
  std::vector<uint8_t> b;
  const list_rec* l = Get_list_rec(id);
  if (!l) return b;
  // The first word counts the entries and one more word precedes them: a count of 3 sends 5 words,
  // 10 bytes. An unknown list gives an empty image, which is still sent.
  for (int i = 0; i < 2 + l[0]; ++i) Add16(&b, l[i]);
  return b;
}

// The sequence's sends: an answer of 0 (or a link that ended) ends it.
bool Send(int kind, int param, const std::vector<uint8_t>& b) {
  return Wren_notify(kind, param, static_cast<uint32_t>(b.size()), b.data()) != 0;
}

bool Send_screens() {
  // Shared by every call and overwritten for each screen, so this must not be entered again while
  // it runs.
  static f_fld f[256];
  static v_fld v[256];
  std::vector<uint8_t> b(WREN_SCREEN_BLOCK_MAX);
  for (int id = FIRST_SCN; id < FIRST_LIS; ++id) {
    const screen_rec* s = Get_screen_rec(id);
    // An id without a record sends no message, unlike a missing list.
    if (!s) continue;
    Unpack_f_flds(f, s);
    Unpack_v_flds(v, s);
    const int n = Wren_screen_block(b.data(), WREN_SCREEN_BLOCK_MAX, s, v, f);
    if (Wren_notify(WREN_SCREEN, id, static_cast<uint32_t>(n), b.data()) == 0) return false;
  }
  return true;
}

bool Send_sequence() {
  // The || chain builds each table just before its send, after the one before it was answered; a 0
  // leaves the rest unbuilt.
  if (!Send(WREN_HELLO, 1, Hello()) || !Send(WREN_RANGES, RANGES, Ranges()) ||
      !Send(WREN_PNUM_MAP, 0, Pnum_map()) || !Send(WREN_PARM_NAMES, parm_count, Parm_names()) ||
      !Send(WREN_MOI_RANGES, 13, Moi_ranges()) ||
      !Send(WREN_LANGS, LANG_PARAM + Current_language(), Langs()))
    return false;
  for (int k = 1; k <= OBJECT_KINDS; ++k)
    if (!Send(WREN_MOI_NAMES, k, Moi_names(k))) return false;
  if (!Send(WREN_CHAR_TABLE, 0, Char_table())) return false;
  for (int lang = 0; lang < NUM_LANGS; ++lang) {
    const text_block fph = Fph_block(lang);
    if (!Send(WREN_FPH_BLOCK, lang, std::vector<uint8_t>(fph.start, fph.start + fph.len)))
      return false;
  }
  // The table's offsets point into the store bytes sent just before it, so the store must not
  // change between the two.
  if (!Send(WREN_TEXT_STORE, STORE_PARAM, Store_bytes()) ||
      !Send(WREN_PHRASE_TABLE, 0, Phrase_table()))
    return false;
  for (int id = FIRST_LIS; id < FIRST_ARF; ++id)
    if (!Send(WREN_LIST, id, List_bytes(id))) return false;
  return Send_screens();
}

}  // namespace

// The pointer decides, not the wording: the same text held elsewhere gives 0. A text 0x120 bytes
// into the store gives 0x09000120. Block numbers start at 1, so a real address is never 0.
uint32_t Wren_text_address(const char* text) {
  if (!text) return 0;
  const text_block fph = Fph_block(0), store = Store_block(), menus = Menu_block();
  if (Inside(fph, text)) return Block_address(FPH_BLOCK_0, static_cast<size_t>(text - fph.start));
  if (Inside(store, text))
    return Block_address(STORE_BLOCK, static_cast<size_t>(text - store.start));
  if (Inside(menus, text))
    return Block_address(MENU_BLOCK, static_cast<size_t>(text - menus.start));
  return 0;
}

// The arrays must hold the record's v_count and f_count unpacked fields. Two variable and three
// fixed fields take 64 + 2 * 32 + 3 * 8 = 152 bytes. When that exceeds the room, the answer is 0
// and out is left untouched.
int Wren_screen_block(uint8_t* out, int room, const screen_rec* rec, const v_fld* v,
                      const f_fld* f) {
  const int V = rec->v_count, F = rec->f_count;
  const int n = WREN_SCREEN_HEAD + V_FLD_SIZE * V + F_FLD_SIZE * F;
  if (n > room) return 0;
  memset(out, 0, static_cast<size_t>(n));
  // The packed fields and the title lie in no block the tool has (their
  // addresses stay 0): the block carries the title and the fields itself.
  out[8] = rec->initial;
  out[9] = rec->nn;
  Put16(out + 10, rec->nnnn);
  out[12] = rec->f_count;
  out[13] = rec->v_count;
  out[14] = rec->u;
  out[15] = rec->auth;
  Put16(out + 20, rec->next_page);
  Put16(out + 22, rec->enter_fn);
  Put16(out + 24, rec->key_fn);
  Put16(out + 26, rec->exit_fn);
  // At most 35 characters from byte 28 end at byte 62, so byte 63 stays zero and closes the title.
  if (rec->title) memcpy(out + 28, rec->title, strnlen(rec->title, WREN_TITLE_FIELD));
  uint8_t* p = out + WREN_SCREEN_HEAD;
  // Variable fields come first and p runs on into the fixed ones. Each record is 8 head bytes, 4
  // words, 4 link bytes and 6 words: 8 + 8 + 4 + 12 = 32.
  for (int i = 0; i < V; ++i, p += V_FLD_SIZE) {
    const v_fld& x = v[i];
    const uint8_t head[8] = {x.row, x.col, x.width, x.justify, x.attr, x.token, x.E, x.N};
    memcpy(p, head, sizeof head);
    const uint16_t words[] = {x.pnum, x.bnum, x.o, x.fld_flags};
    for (int w = 0; w < 4; ++w) Put16(p + 8 + 2 * w, words[w]);
    memcpy(p + 16, x.links, 4);
    const uint16_t ids[] = {x.vif, x.phrase, x.gef, x.puf, x.arf, x.enter};
    for (int w = 0; w < 6; ++w) Put16(p + 20 + 2 * w, ids[w]);
  }
  for (int j = 0; j < F; ++j, p += F_FLD_SIZE) {
    const f_fld& x = f[j];
    const uint8_t head[6] = {x.row, x.col, x.width, x.justify, x.attr, x.spare};
    memcpy(p, head, sizeof head);
    Put16(p + 6, x.phrase);
  }
  return n;
}

void Init_wren() {
  if (!Find_wren_window()) {
    Pc_printf("ERROR (Init_wren): Could not find Wren\n");
    return;
  }
  if (screen_state.mmi_init_counter < 2) {
    Msg_box(0, MB_OK | MB_ICONERROR, "Cannot Init Wren until MMI Initialization is completed");
    return;
  }
  // The current field goes last, once the tool has every screen and text it may refer to.
  if (Send_sequence()) Wren_send_field_info(0);
}

uint32_t Wren_send_tables() {
  if (!Find_wren_window()) return 0;
  const std::vector<uint8_t> store = Store_bytes();
  if (!Wren_notify(WREN_TEXT_STORE, STORE_PARAM, static_cast<uint32_t>(store.size()), store.data()))
    return 0;
  // Built after the store was accepted. Parameter 1 marks the repeat, where the full sequence
  // sends 0.
  const std::vector<uint8_t> table = Phrase_table();
  return Wren_notify(WREN_PHRASE_TABLE, 1, static_cast<uint32_t>(table.size()), table.data());
}
