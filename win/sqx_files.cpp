// Database image files (see sqx_files.h).
#include "win/sqx_files.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/image/db_files.h"
#include "Database/image/db_stream.h"
#include "Database/image/initialisers.h"
#include "Database/pnums.h"
#include "flash/flash_files.h"
#include "platform/log.h"
#include "slib/crc32.h"
#include "slib/files.h"
#include "slib/phrase.h"
#include "slib/tasks.h"
#include "slib/util.h"
#include "win/msgbox.h"
#include "win/settings.h"
#include "win/sqx_name.h"
#include "win/startup.h"

// Turns the database into files of the database directory and back, and picks the file that
// belongs to this unit. A load reads the whole file into memory, runs Check_file over it as a
// trial pass, then feeds the same bytes to the real load under the database lock and goes back to
// a snapshot on failure. A save sends a stream block by block into a replacement file, which
// counts only once it is committed. The streams are static, so two calls of the same function must
// not overlap.
sqx_files_state_rec sqx_files_state;

void Reset_sqx_files() { sqx_files_state = sqx_files_state_rec{}; }

namespace {

// Phrases of the messages.
enum : int {
  MPH_Cannot_create_file = 3796,
  MPH_Cannot_open_file = 3797,
  MPH_Database_Load_Error = 3799,
  MPH_Database_Save_Error = 3800,
  MPH_Error = 3801,
  MPH_Error_in_DB_Load_preparation = 3802,
  MPH_Error_in_DB_Save_preparation = 3803,
  MPH_Error_writing_final_block_of = 3804,
  MPH_Error_writing_to_file = 3805,
  MPH_Invalid_file = 3810,
  MPH_Loaded_PCTd_parameters_from = 3814,
  MPH_Saved_PCTd_parameters_ETC = 3822,
  MPH_while_loading_Parameter = 3833,
  MPH_while_reading_Header_Info_of = 3834,
  MPH_while_saving_Parameter = 3835,
  MPH_while_writing_Header_Info_of = 3836,
};

// Each Db_prepare call here is given this size, and Feed copies at most this many bytes into the
// stream's buffer, so both must keep using the same number.
constexpr int32_t SQX_BLOCK = 1000;
constexpr char TRAILER_TAG[4] = {'Q', 'X', 'C', 'K'};
constexpr int TRAILER_SIZE = 8;
// What Check_file accepts after the stream; Save_sqx_file appends UNIT_IDENT_SIZE bytes there, so
// the two sizes must stay equal.
constexpr int IDENT_SIZE = 16;
constexpr long MAX_FILE_SIZE = 64L << 20;  // far beyond any database

const char* P(int id) { return Get_phrase(id); }

void Box_text(int caption, int what, const char* name) {
  Msg_box(startup_state.hwndLcd, MB_OK | MB_ICONERROR, "@%s\n%s: %s", P(caption), P(what), name);
}

// A file that could not be written: the reason the system gave too.
void Box_file(int caption, int what, const char* name, int err) {
  Msg_box(startup_state.hwndLcd, MB_OK | MB_ICONERROR, "@%s\n%s: %s (%s)", P(caption), P(what),
          name, File_why(err));
}

void Box_code(int caption, int what, int result) {
  Msg_box(startup_state.hwndLcd, MB_OK | MB_ICONERROR, "@%s\n%s: %d", P(caption), P(what), result);
}

// A failure inside the stream: at its header (pnum 0) or at a parameter.
void Box_stream(int caption, int result, int32_t pnum, int at_header, int at_parm,
                const char* name) {
  if (pnum == 0)
    Msg_box(startup_state.hwndLcd, MB_OK | MB_ICONERROR, "@%s\n%s %d %s: %s", P(caption),
            P(MPH_Error), result, P(at_header), name);
  else
    Msg_box(startup_state.hwndLcd, MB_OK | MB_ICONERROR, "@%s\n%s %d %s: %d", P(caption),
            P(MPH_Error), result, P(at_parm), static_cast<int>(pnum));
}

// Compared without regard to case; the answer decides whether a save adds the check trailer and
// whether a load accepts an identity after the stream.
bool Is_ram_file(const char* name) { return strcasecmp(name, RAM_FILE_NAME) == 0; }

// Writes n bytes and keeps the check sum of everything written.
bool Write(replace_file* rf, const void* data, int n, uint32_t* crc) {
  *crc = Crc32(*crc, data, static_cast<size_t>(n));
  return Replace_write(rf, data, n) == n;
}

bool Read_whole(const char* path, std::vector<uint8_t>* out) {
  const int f = File_open(path, FILE_RDONLY);
  if (f < 0) return false;
  const long size = File_seek(f, 0, SEEK_END);
  // The size is tested before the buffer is made, and the limit also keeps the casts to int below
  // in range.
  bool ok = size >= 0 && size <= MAX_FILE_SIZE && File_seek(f, 0, SEEK_SET) == 0;
  if (ok) {
    out->resize(static_cast<size_t>(size));
    ok = File_read(f, out->data(), static_cast<int>(size)) == static_cast<int>(size);
  }
  File_close(f);
  return ok;
}

// Feeds a stream in blocks of SQX_BLOCK; the result, and in *used where the
// stream ended.
int Feed(db_stream* s, const uint8_t* data, size_t len, size_t* used) {
  size_t off = 0;
  for (;;) {
    // end_position counts from the start of the last block, so that start is kept before off moves
    // on. A stream of 2,300 bytes goes in as 1000, 1000 and 300; the last start is 2000, and an
    // end position of 300 gives 2300 used.
    const size_t start = off;
    const int32_t n = static_cast<int32_t>(std::min<size_t>(SQX_BLOCK, len - off));
    std::memcpy(Db_stream_block(s), data + off, static_cast<size_t>(n));
    off += static_cast<size_t>(n);
    const int r = Db_load(s, n);
    if (r == STREAM_BLOCK) continue;
    *used = static_cast<size_t>(static_cast<long>(start) + s->end_position);
    return r;
  }
}

// The names of the database directory's files, upper-cased, sorted.
std::vector<std::string> Directory_names() {
  // Names are kept in the spelling of the directory, so callers that compare them fold the case
  // themselves.
  std::vector<std::string> names;
  File_list(
      szDbPath,
      [](const char* name, void* out) {
        // The name is joined on directly, so szDbPath has to end with its separator.
        const std::string path = std::string(szDbPath) + name;
        struct stat st;
        if (File_stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
          static_cast<std::vector<std::string>*>(out)->push_back(name);
      },
      &names);
  std::sort(names.begin(), names.end());
  return names;
}

// The last n bytes of a file; false when it has fewer or cannot be read.
bool Read_tail(const char* name, uint8_t* out, int n) {
  char path[FILE_NAME_MAX];
  Sqx_path(path, name);
  const int f = File_open(path, FILE_RDONLY);
  if (f < 0) return false;
  const bool ok = File_seek(f, -n, SEEK_END) >= 0 && File_read(f, out, n) == n;
  File_close(f);
  return ok;
}

bool Exists(const char* name) {
  char path[FILE_NAME_MAX];
  Sqx_path(path, name);
  struct stat st;
  return File_stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// Checks a file's contents; on success the description and the stream.
struct sqx_image {
  // Both pointers lead into the caller's buffer, so the image may be used only while that buffer
  // lives and is not resized.
  const char* desc;
  const uint8_t* stream;
  size_t len;  // the stream without identity or trailer
};
enum : int { SQX_OK = 0, SQX_INVALID = 1, SQX_BAD_STREAM = 2 };
int Check_file(const uint8_t* data, size_t n, bool ram, sqx_image* img, db_stream* check) {
  // An empty file's contents may have no address at all.
  if (n == 0) return SQX_INVALID;
  // Looks at 31 bytes at most: a text of 30 characters has its NUL at index 30 and passes, while
  // 31 bytes without a NUL give 31 and fail. The next test also refuses a file that ends with the
  // description and has no stream.
  const size_t desc_len =
      strnlen(reinterpret_cast<const char*>(data), std::min<size_t>(n, SQX_DESC_MAX + 1));
  if (desc_len > SQX_DESC_MAX || desc_len + 1 >= n) return SQX_INVALID;
  img->desc = reinterpret_cast<const char*>(data);
  img->stream = data + desc_len + 1;
  img->len = n - desc_len - 1;
  // The check trailer of a stored image, also in a copy of it under another
  // name.
  if (img->len >= TRAILER_SIZE &&
      std::memcmp(data + n - TRAILER_SIZE, TRAILER_TAG, sizeof TRAILER_TAG) == 0) {
    const uint8_t* t = data + n - 4;
    const uint32_t stored = (static_cast<uint32_t>(t[0]) << 24) | (t[1] << 16) | (t[2] << 8) | t[3];
    // The sum covers the description, the stream and any identity. The trailer is then taken off
    // the length, or its 8 bytes would count as surplus after the stream.
    if (Crc32(0, data, n - TRAILER_SIZE) != stored) return SQX_INVALID;
    img->len -= TRAILER_SIZE;
  }
  size_t used = 0;
  // A stream that is cut short makes the file invalid as a whole. Other failures have their own
  // result, because the caller can then report the fault and the parameter number left in the
  // check stream.
  Db_prepare_to_check(check, SQX_BLOCK);
  if (Feed(check, img->stream, img->len, &used) != STREAM_END)
    return check->cut_short ? SQX_INVALID : SQX_BAD_STREAM;
  // After the stream: nothing, or (settings files) a unit identity.
  const size_t extra = img->len - used;
  if (extra != 0 && (ram || extra != IDENT_SIZE)) return SQX_INVALID;
  return SQX_OK;
}

}  // namespace

bool Sqx_file_sound(const uint8_t* data, size_t n, bool ram) {
  static db_stream check;
  sqx_image img{};
  return Check_file(data, n, ram, &img, &check) == SQX_OK;
}

// The exact spelling is written first and stays in out when no entry matches. If several entries
// differ only in case, the first in sorted order is taken.
void Sqx_path(char* out, const char* name) {
  snprintf(out, FILE_NAME_MAX, "%s%s", szDbPath, name);
  struct stat st;
  if (File_stat(out, &st) == 0) return;
  for (const std::string& e : Directory_names()) {
    if (strcasecmp(e.c_str(), name) == 0) {
      snprintf(out, FILE_NAME_MAX, "%s%s", szDbPath, e.c_str());
      return;
    }
  }
}

bool Save_sqx_file(const char* name, char* description, bool with_ident) {
  static db_stream s;
  char path[FILE_NAME_MAX];
  Sqx_path(path, name);
  replace_file rf;
  if (Replace_open(&rf, path) < 0) {
    Box_file(MPH_Database_Save_Error, MPH_Cannot_create_file, name, errno);
    return false;
  }
  if (std::strlen(description) > SQX_DESC_MAX) description[SQX_DESC_MAX] = 0;
  uint32_t crc = 0;
  if (!Write(&rf, description, static_cast<int>(std::strlen(description)) + 1, &crc)) {
    // errno is saved first, since abandoning the file may change it before the box shows the
    // reason.
    const int why = errno;
    Replace_abandon(&rf);
    Box_file(MPH_Database_Save_Error, MPH_Error_writing_to_file, name, why);
    return false;
  }
  // Held until bDbDirty is cleared, so that a change made under this lock cannot fall between the
  // saved contents and the cleared flag.
  Db_lock();
  int r = Db_prepare_to_save(&s, SQX_BLOCK, SAVE_ALL, nullptr);
  if (r != DB_AOK) {
    Replace_abandon(&rf);
    // Each failure path unlocks before its box, so the lock is not held while the message is
    // shown.
    Db_unlock();
    Box_code(MPH_Database_Save_Error, MPH_Error_in_DB_Save_preparation, r);
    return false;
  }
  int blocks = 0;
  // STREAM_BLOCK means a full block is ready to write. The last, usually shorter one comes with
  // STREAM_END and is written after the loop with end_position as its length.
  while ((r = Db_save(&s)) == STREAM_BLOCK) {
    if (!Write(&rf, Db_stream_block(&s), SQX_BLOCK, &crc)) {
      const int why = errno;
      Replace_abandon(&rf);
      Db_unlock();
      Box_file(MPH_Database_Save_Error, MPH_Error_writing_to_file, name, why);
      return false;
    }
    ++blocks;
  }
  if (r != STREAM_END) {
    Replace_abandon(&rf);
    Db_unlock();
    Box_stream(MPH_Database_Save_Error, r, s.cur_pnum, MPH_while_writing_Header_Info_of,
               MPH_while_saving_Parameter, name);
    return false;
  }
  bool ok = Write(&rf, Db_stream_block(&s), s.end_position, &crc);
  if (ok && with_ident) {
    uint8_t ident[UNIT_IDENT_SIZE];
    Get_unit_ident(ident);
    Write(&rf, ident, sizeof ident, &crc);
  }
  if (ok && Is_ram_file(name)) {
    uint8_t trailer[TRAILER_SIZE];
    std::memcpy(trailer, TRAILER_TAG, sizeof TRAILER_TAG);
    // Highest byte first, as Check_file puts it together again: 0x12345678 is stored as 12 34 56
    // 78. The trailer bypasses Write, so it is not part of its own sum.
    for (int i = 0; i < 4; ++i) trailer[4 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    ok = Replace_write(&rf, trailer, sizeof trailer) == static_cast<int>(sizeof trailer);
  }
  if (!ok) {
    const int why = errno;
    Replace_abandon(&rf);
    Db_unlock();
    Box_file(MPH_Database_Save_Error, MPH_Error_writing_final_block_of, name, why);
    return false;
  }
  if (!Replace_commit(&rf)) {
    const int why = errno;
    Db_unlock();
    Box_file(MPH_Database_Save_Error, MPH_Error_writing_to_file, name, why);
    return false;
  }
  // Cleared only after the commit, so a failed save leaves the database marked as changed.
  bDbDirty = 0;
  Db_unlock();
  char text[200];
  // The size told is that of the stream alone: 3 full blocks and an end position of 250 give 3250,
  // without description, identity or trailer.
  const int args[2] = {s.count, SQX_BLOCK * blocks + s.end_position};
  Phrase_with_args(text, sizeof text, P(MPH_Saved_PCTd_parameters_ETC), args, 2);
  Pc_printf("%s: %s\n", text, name);
  return true;
}

bool Load_sqx_file(const char* name, uint8_t* header, db_version* version, int mode) {
  static db_stream s;
  char path[FILE_NAME_MAX];
  Sqx_path(path, name);
  std::vector<uint8_t> data;
  if (!Read_whole(path, &data)) {
    Box_text(MPH_Database_Load_Error, MPH_Cannot_open_file, name);
    return false;
  }
  // Only a sound file is loaded.
  sqx_image img{};
  // The check runs in the same stream the load uses later, so s.fault and s.cur_pnum must be read
  // before the next preparation.
  const int check = Check_file(data.data(), data.size(), Is_ram_file(name), &img, &s);
  if (check == SQX_INVALID) {
    Box_text(MPH_Database_Load_Error, MPH_Invalid_file, name);
    return false;
  }
  if (check == SQX_BAD_STREAM) {
    Box_stream(MPH_Database_Load_Error, s.fault, s.cur_pnum, MPH_while_reading_Header_Info_of,
               MPH_while_loading_Parameter, name);
    return false;
  }
  // Copied before the version test, so the caller has these bytes even when the file is then
  // refused.
  if (header) std::memcpy(header, img.stream, std::min<size_t>(16, img.len));
  if (header && version && mode == LOAD_ALL) {
    uint32_t word;
    // The description's length varies, so this word can lie at any alignment and is copied out
    // rather than read in place.
    std::memcpy(&word, img.stream + 4, sizeof word);
    Swap32(&word);
    Db_version_decode(version, -1, static_cast<int32_t>(word));
    // The last decimal digit does not count: were DB_VERSION 123, a file of 129 would pass (12
    // against 12) and one of 130 would be refused. A family of zero is refused too.
    if (!version->family || version->number / 10 > DB_VERSION / 10) return false;
  }
  // A load that fails all the same leaves the database as it was.
  std::vector<uint8_t> before(Db_snapshot_size());
  Db_snapshot_take(before.data());
  Db_lock();
  int r = STREAM_END;
  static int second_pass;
  // An image restore feeds the same stream twice, and the second preparation is told apart by a
  // pointer that is not null. The second pass runs only if the first reached the end of the
  // stream.
  for (int pass = 0; pass < (mode == LOAD_IMAGE ? 2 : 1) && r == STREAM_END; ++pass) {
    r = Db_prepare_to_load(&s, SQX_BLOCK, mode, pass ? &second_pass : nullptr);
    if (r != DB_AOK) break;
    size_t used;
    r = Feed(&s, img.stream, img.len, &used);
  }
  if (r != STREAM_END) {
    // Put back before the unlock, so that nobody waiting for the lock meets a half-loaded
    // database.
    Db_snapshot_restore(before.data());
    Db_unlock();
    if (r == DB_BUFLEN || r == DB_CRITER)
      Box_code(MPH_Database_Load_Error, MPH_Error_in_DB_Load_preparation, r);
    else
      Box_stream(MPH_Database_Load_Error, r, s.cur_pnum, MPH_while_reading_Header_Info_of,
                 MPH_while_loading_Parameter, name);
    return false;
  }
  // Set after the load: the header initialisation of a restore clears them.
  char ldfname[SQX_NAME_SIZE];
  Normalise_sqx_name(ldfname, name, false);
  Db_set_load_info(ldfname, img.desc);
  Db_unlock();
  if (mode == LOAD_IMAGE) {
    Pc_printf("Restored %d SRAM and Flash params from WINQX.RAM\n", static_cast<int>(s.count));
    return true;
  }
  // Loads in other modes leave the remembered name and the titles alone.
  if (mode == LOAD_ALL) Remember_sqx_file(name);
  char text[200];
  Phrase_with_arg(text, sizeof text, P(MPH_Loaded_PCTd_parameters_from), s.count);
  Pc_printf("%s: %s\n", text, name);
  return true;
}

// Goes through the unit's own file and then the ZZ- files until an identity matches. If the own
// name is STORE1 and no such file exists, but ZZ-00003 matches, load and del become ZZ-00003 and
// save stays STORE1. If STORE1 exists but belongs to another unit, load and save become ZZ-00003
// and del stays empty.
uint16_t Find_sqx_for_db(char* load, char* save, char* del) {
  uint16_t result = 0;
  load[0] = del[0] = 0;
  char own[16] = {};
  Db_gets(own, quik_sQX_fname8, 1);
  Normalise_sqx_name(save, own, false);
  const std::string first = save;
  uint8_t ident[UNIT_IDENT_SIZE];
  Get_unit_ident(ident);
  std::vector<std::string> candidates;
  // Added even when empty, because index 0 stands for the unit's own name in the loop below.
  candidates.push_back(first);
  for (const std::string& e : Directory_names()) {
    std::string upper = e;
    for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    char name[SQX_NAME_SIZE];
    Normalise_sqx_name(name, upper.c_str(), false);
    // The unit's own file comes first and only once.
    if (Match_file_masks("ZZ-?????.SQX", upper.c_str()) == 0 && name[0] && first != name)
      candidates.push_back(name);
  }
  for (size_t i = 0; i < candidates.size(); ++i) {
    const std::string file = candidates[i] + ".SQX";
    if (candidates[i].empty() || !Exists(file.c_str())) continue;
    uint8_t tail[UNIT_IDENT_SIZE];
    // The first two bytes hold the release word and are left out, so a file of the same identity
    // is found whatever its release.
    if (Read_tail(file.c_str(), tail, UNIT_IDENT_SIZE) &&
        std::memcmp(tail + 2, ident + 2, UNIT_IDENT_SIZE - 2) == 0) {
      std::snprintf(load, SQX_NAME_SIZE, "%s", candidates[i].c_str());
      if (!save[0]) std::snprintf(save, SQX_NAME_SIZE, "%s", load);
      else if (i != 0) std::snprintf(del, SQX_NAME_SIZE, "%s", load);
      // Low byte first: 0x34 0x12 gives 0x1234.
      result = static_cast<uint16_t>(tail[0] | tail[1] << 8);
      break;
    }
    // A weaker match on the last six identity bytes alone. The first such file other than the own
    // one is noted as obsolete, but the search goes on for a full match.
    const bool same_unit =
        Read_tail(file.c_str(), tail, 6) && std::memcmp(tail, ident + 10, 6) == 0;
    if (!del[0] && same_unit && i != 0)
      std::snprintf(del, SQX_NAME_SIZE, "%s", candidates[i].c_str());
    // The own name is taken by a file that does not carry this unit's ending, so it is given up as
    // the save name.
    if (i == 0 && !same_unit) save[0] = 0;
  }
  if (!save[0]) {
    // The obsolete file's name is used again for the save, so there is nothing left to delete.
    if (del[0]) {
      std::snprintf(save, SQX_NAME_SIZE, "%s", del);
      del[0] = 0;
    } else {
      std::vector<std::string> taken = Directory_names();
      for (std::string& e : taken)
        for (char& c : e) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
      // Upper-casing can change the order, and binary_search needs a sorted list.
      std::sort(taken.begin(), taken.end());
      // Takes the lowest free number: with ZZ-00001 and ZZ-00002 present, the name is ZZ-00003.
      for (int k = 1; k <= 9999 && !save[0]; ++k) {
        char name[SQX_NAME_SIZE + 4];
        std::snprintf(name, sizeof name, "ZZ-%05d.SQX", k);
        if (!std::binary_search(taken.begin(), taken.end(), std::string(name)))
          std::snprintf(save, SQX_NAME_SIZE, "ZZ-%05d", k);
      }
      // With all 9,999 names taken, the own name is used after all.
      if (!save[0]) std::snprintf(save, SQX_NAME_SIZE, "%s", first.c_str());
    }
  }
  return result;
}

void Remember_sqx_file(const char* name) {
  char n[SQX_NAME_SIZE];
  Normalise_sqx_name(n, name, false);
  std::snprintf(sqx_files_state.sqx_last_name, sizeof sqx_files_state.sqx_last_name, "%.8s", n);
  Ini_put_text(INI_SEC_SAVELOAD, "LastFile", n);
  // Other unit types record the name but keep their titles. The longest title has 13 + 8 + 10 = 31
  // characters and fits TITLE_SIZE.
  if (unit_type != QX) return;
  std::snprintf(startup_state.szLcdDesc, sizeof startup_state.szLcdDesc, "Sim Velkor - %s", n);
  if (startup_state.useSession)
    std::snprintf(startup_state.szSesDesc, sizeof startup_state.szSesDesc,
                  "Sim Velkor - %s (SESSION)", n);
}
