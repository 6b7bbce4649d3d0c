// Cost of loading device descriptions:
// - one description of 300 parameters, 500 alarms and 40 lists, each text in
//   seven languages (close to the largest file read whole), against a plain
//   read of the same file (counter "x_plain_read");
// - a reload of ten slots (all naming that file), as after a change of
//   display language.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "bench/cleared_db.h"
#include "devices/device_load.h"
#include "devices/device_slot.h"
#include "devices/tagged_text.h"
#include "flash/flash_files.h"
#include "platform/log.h"

namespace {

// Description writes the section counts of parameters and alarms as the literals 300 and 500, so a
// change of PARMS or ALARMS must be made there too.
constexpr int PARMS = 300, ALARMS = 500, LISTS = 40, LANGS = 7;
const char* const FILE_NAME = "big.edf";
std::string dir, path;
size_t file_size = 0;

void Remove_files() {
  // The file goes first, because rmdir removes only an empty directory.
  std::remove(path.c_str());
  rmdir(dir.c_str());
}

// Seven comma-ended language columns of a text.
std::string Columns(const char* fmt, int n, size_t width) {
  // fmt takes two ints, the number and the language. Each text is padded with dots or cut to
  // exactly width, so the digits of n do not change the size: "Group 3 lang 0" gets 14 dots to
  // reach 28, and seven columns take 7 * 29 = 203 bytes.
  std::string out;
  for (int c = 0; c < LANGS; ++c) {
    char t[64];
    std::snprintf(t, sizeof t, fmt, n, c);
    std::string s(t);
    s.resize(width, '.');
    out += s + ",";
  }
  return out;
}

// The description, with as many list items as keep it within the buffer.
std::string Description(int items) {
  std::string t = "<EDF_FILE_VERSION> Revision: 7.1 \n<EDF_FILE_LAYOUT_TYPE> 1\n";
  t += "<BASE_DESCRIPTION_START>\n<GROUPTEXT_SECTION_START>\n16,\n";
  for (int g = 1; g <= 16; ++g)
    t += std::to_string(g) + ",0," + Columns("Group %d lang %d", g, 28) + "\n";
  t += "<GROUPTEXT_SECTION_END>\n<PARAMETER_SECTION_START>\n300,\n";
  for (int p = 1; p <= PARMS; ++p) {
    const int group = p % 16;
    // Odd and even numbers give two kinds of row: 1 starts
    // "1,4,2,0,0,101,0,x,I,-5,-40,50,1,255,W," and 2 starts
    // "2,1,0,3,0,102,0,x,F,2.35,0,10,2,2,R,".
    t += std::to_string(p) + (p % 2 ? ",4,2,0,0," : ",1,0,3,0,") + std::to_string(100 + p) +
         ",0,x," + (p % 2 ? "I,-5,-40,50," : "F,2.35,0,10,") + std::to_string(group) +
         (p % 2 ? ",255,W," : ",2,R,") + Columns("P%03d name %d", p, 20) + "\n";
  }
  t += "<PARAMETER_SECTION_END>\n<ALARM_SECTION_START>\n500,\n";
  for (int a = 1; a <= ALARMS; ++a)
    t += std::to_string(a) + ",0," + Columns("Alarm %03d of the device in language %d", a, 40) +
         "\n";
  // Each list is written once per language, so the count is 40 * 7 = 280 rows.
  t += "<ALARM_SECTION_END>\n<DYN_LIST_START>\n" + std::to_string(LISTS * LANGS) + ",\n";
  for (int l = 1; l <= LISTS; ++l)
    for (int kind = 0; kind < LANGS; ++kind) {
      // The item count in the row head must match the items the loop below appends, each a text
      // and its number, such as "Item 03 lang 2,3,".
      t += std::to_string(l) + "," + std::to_string(kind) + ",List " + std::to_string(l) + "," +
           std::to_string(items) + ",";
      for (int i = 0; i < items; ++i) {
        char item[40];
        std::snprintf(item, sizeof item, "Item %02d lang %d,%d,", i, kind, i);
        t += item;
      }
      t += "\n";
    }
  t += "<DYN_LIST_END>\n<DEVICE_SPECIFIC_START>\n<0000_MAIN_SWITCH> 1 <0101_EVAP_MAX_CASES> 4\n"
       "<DEVICE_SPECIFIC_END>\n<BASE_DESCRIPTION_END>\n<EDF_EOF>\n";
  return t;
}

bool Setup() {
  static bool ready = false, ok = false;
  if (ready) return ok;
  // Set before the work, so a failed set-up is remembered and not tried again by the next
  // benchmark.
  ready = true;
  Log_capture(true);
  Bench_cleared_db();
  char tmpl[] = "/tmp/qx_bench_devload_XXXXXX";
  if (!mkdtemp(tmpl)) return false;
  dir = tmpl;
  path = dir + "/" + FILE_NAME;
  // Registered before the file is written, so the directory is also removed when a later step
  // fails.
  std::atexit(Remove_files);
  std::snprintf(szDbPath, sizeof szDbPath, "%s/", dir.c_str());
  std::string text;
  // Each step drops one item from all 280 rows. An item numbered 10 to 99 takes 18 bytes, so a
  // step saves about 280 * 18 = 5040 bytes.
  for (int items = DEV_LIST_ITEMS; items > 0; --items) {
    text = Description(items);
    if (text.size() <= READ_FILE_SIZE) break;
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  file_size = text.size();
  // Database rows count from 1, while device_slots is indexed from 0.
  for (int slot = 1; slot <= DEV_SLOTS; ++slot) {
    Db_puts(FILE_NAME, octl_generic_filename, slot);
    Db_raw_put(octl_generic_file_idx, slot, slot);  // node n uses slot n
  }
  ok = true;
  return ok;
}

int Load_once() {
  // Cleared on each call, so a repeated load does not start from a slot marked as loaded.
  device_slots[0].loaded = 0;
  return Load_device_description(0);
}

// The caller supplies the buffer, so its allocation is not timed, but opening and closing the file
// are. The size of buf limits how much is read.
void Plain_read(std::vector<char>& buf) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return;
  benchmark::DoNotOptimize(std::fread(buf.data(), 1, buf.size(), f));
  std::fclose(f);
}

// Mean wall time of n calls in a single batch, with no warm-up.
template <class F>
double ns_per_call(F f, int n) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) f();
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(t1 - t0).count() / n;
}

void BM_plain_read(benchmark::State& st) {
  if (!Setup()) return st.SkipWithError("no description file");
  std::vector<char> buf(file_size);
  for (auto _ : st) Plain_read(buf);
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * file_size));
}
BENCHMARK(BM_plain_read)->Unit(benchmark::kMicrosecond);

void BM_load_description(benchmark::State& st) {
  if (!Setup()) return st.SkipWithError("no description file");
  if (Load_once() != LOAD_DONE) return st.SkipWithError("description not loaded");
  const device_desc_slot& s = device_slots[0];
  // List 40 lies at index 39, and the lists follow the parameters and alarms in the file, so an
  // item there shows that the load got as far as the last list.
  if (s.param_count != PARMS || s.alarm_count != ALARMS || s.text_list[LISTS - 1].count == 0)
    return st.SkipWithError("description not whole");
  for (auto _ : st) benchmark::DoNotOptimize(Load_once());
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * file_size));
  st.counters["file_bytes"] = static_cast<double>(file_size);
  // The number of items per list that Setup's size loop settled on.
  st.counters["list_items"] = s.text_list[0].count;
  std::vector<char> buf(file_size);
  // Both sides are timed again here, apart from the benchmark loop: a mean load of 5 ms over a
  // mean read of 0.25 ms would give 20.
  st.counters["x_plain_read"] =
      ns_per_call(Load_once, 20) / ns_per_call([&] { Plain_read(buf); }, 200);
}
BENCHMARK(BM_load_description)->Unit(benchmark::kMillisecond);

void BM_reload_ten_slots(benchmark::State& st) {
  if (!Setup()) return st.SkipWithError("no description file");
  for (auto _ : st) Load_used_device_types();
  int loaded = 0;
  // Counted after the last pass only. A total below the number of slots means the time does not
  // stand for a full reload.
  for (const device_desc_slot& s : device_slots) loaded += s.loaded;
  st.counters["slots_loaded"] = loaded;
}
BENCHMARK(BM_reload_ten_slots)->Unit(benchmark::kMillisecond);

}  // namespace
