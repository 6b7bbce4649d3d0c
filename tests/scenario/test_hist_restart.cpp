// History across restarts, black-box: a unit logs a point for two hours and
// logs off; started again later on the same database it restores the page and
// goes on, the time between coded as missed slots. The archive files then
// hold point 1's pages of both runs in one chain. A unit killed mid-run
// restarts consistent.
#include <signal.h>

#include <cstring>
#include <map>
#include <string>

#include "history/hist.h"
#include "history/hist_bytes.h"
#include "qx_test_paths.h"
#include "winqx_run.h"

namespace {

constexpr long long T1 = 1790000000;  // host time of the first run
constexpr int RUN = 7200;

class Hist_restart : public Winqx_run {
 protected:
  static std::string At(long long t) { return Faked_clock(t); }
  std::string Run_at(long long t, const std::string& commands, int* code, int secs = RUN) {
    return Run(commands, code, "--virtual-clock --run-for " + std::to_string(secs), At(t));
  }
  struct sample {
    int32_t value;
    bool valid;
  };
  // Point 1's samples by slot time along its chain, newest archive page
  // first; the number of pages walked.
  int Walk(std::map<int32_t, sample>* out) {
    const std::string heads = Read_file(dir + "/archead.hst");
    const std::string data = Read_file(dir + "/arcdata.hst");
    const int pages = static_cast<int>(heads.size() / HIST_HEAD_SIZE);
    int newest = 0;
    int32_t newest_time = 0;
    auto head_of = [&](int k) {
      hist_page_head h{};
      uint8_t page[HIST_PAGE_SIZE] = {};
      std::memcpy(page + HIST_PAGE_DATA, heads.data() + k * HIST_HEAD_SIZE, HIST_HEAD_SIZE);
      Hist_head_load(&h, page);
      return h;
    };
    for (int k = 0; k < pages; ++k) {
      const hist_page_head h = head_of(k);
      if (h.point == 1 && h.last_time > newest_time) {
        newest = 2001 + k;
        newest_time = h.last_time;
      }
    }
    int walked = 0;
    for (int p = newest; p >= 2001 && p < 2001 + pages && walked < pages; ++walked) {
      const int k = p - 2001;
      if (data.size() < static_cast<size_t>(k + 1) * HIST_PAGE_DATA) break;
      uint8_t page[HIST_PAGE_SIZE];
      std::memcpy(page, data.data() + k * HIST_PAGE_DATA, HIST_PAGE_DATA);
      std::memcpy(page + HIST_PAGE_DATA, heads.data() + k * HIST_HEAD_SIZE, HIST_HEAD_SIZE);
      hist_page_head h;
      Hist_head_load(&h, page);
      if (h.point != 1) break;
      hist_decoder d{};
      Hist_decode_start(&d, page, 1, HDT_S32);
      for (int32_t t = h.first_time; t <= h.last_time; t += 5) {
        const int32_t v = Hist_decode_until(static_cast<uint32_t>(t), &d);
        (*out)[t] = {v, !Hist_is_invalid(v)};
      }
      p = h.older;
    }
    return walked;
  }
  // Within a run the logged value is the seconds since start: two valid
  // samples with only valid samples between differ by their time (the first
  // slot of a run may be read before the first second is counted whole).
  static std::string Steady(const std::map<int32_t, sample>& s) {
    const std::pair<const int32_t, sample>* last = nullptr;
    int stretch = 0;
    for (const auto& e : s) {
      if (!e.second.valid) {
        last = nullptr;
        stretch = 0;
        continue;
      }
      if (++stretch > 2 && e.second.value - last->second.value != e.first - last->first)
        return "at " + std::to_string(e.first) + ": " + std::to_string(e.second.value) + " after " +
               std::to_string(last->second.value);
      last = &e;
    }
    return "";
  }
};

TEST_F(Hist_restart, PagesOfBothRunsFormOneChainWithTheGapMissed) {
  int code = -1;
  if (!Faketime_present())
    GTEST_SKIP() << "libfaketime is not installed (tools/install-deps installs it)";
  const std::string setup = "PUTI 5504 1 = 4846; PUTI 5502 = 1; HISTAUTOCONFIG 5; PUTI 9000 = 5";
  const std::string first = Run_at(T1, setup, &code);
  ASSERT_EQ(code, 0) << first;
  const long long t2 = T1 + RUN + 3600;
  std::string out = Run_at(t2, "GET 9000", &code);
  ASSERT_EQ(code, 0) << out;
  EXPECT_EQ(out.find("Bad"), std::string::npos) << out;
  EXPECT_LE(Read_file(dir + "/current.hst").size(), 49u * 16384u);

  std::map<int32_t, sample> s;
  EXPECT_GE(Walk(&s), 4);
  ASSERT_FALSE(s.empty());
  EXPECT_LT(s.begin()->first, T1 + 3600) << "the chain reaches the first run";
  EXPECT_GT(s.rbegin()->first, t2) << "and starts in the second";
  EXPECT_EQ(Steady(s), "");
  int valid_gap = 0, missed = 0, first_run = 0;
  for (const auto& e : s) {
    if (e.first > T1 + RUN + 5 && e.first < t2) {
      valid_gap += e.second.valid;
      ++missed;
    }
    first_run += e.second.valid && e.first <= T1 + RUN;
  }
  EXPECT_EQ(valid_gap, 0);
  EXPECT_GT(missed, 600) << "the hour between the runs is coded as missed slots";
  EXPECT_GT(first_run, 1000);

  // Killed mid-run, it restarts consistent. $! is the unit itself; the
  // clock's objects it leaves behind are removed.
  const std::string bg =
      "cd '" + dir + "' && env WINQX_CONFIG='" + dir + "' HOME='" + dir + "' " +
      Faked_clock(t2 + RUN + 600) + " '" + WINQX_PATH +
      "' --headless --virtual-clock --run-for 1000000 --db '" + dir +
      "' 'GET 9000' </dev/null >/dev/null 2>&1 & pid=$!; sleep 1.5; kill -9 $pid; wait $pid; "
      "rc=$?; "
      "rm -f /dev/shm/faketime_shm_$pid /dev/shm/sem.faketime_sem_$pid; echo $rc";
  EXPECT_EQ(Shell_output(bg, &code), "137\n");
  out = Run_at(t2 + 200000, "GET 9000", &code, 600);
  ASSERT_EQ(code, 0) << out;
  EXPECT_EQ(out.find("Bad"), std::string::npos) << out;
  s.clear();
  Walk(&s);
  EXPECT_EQ(Steady(s), "");
  EXPECT_LE(Read_file(dir + "/current.hst").size(), 49u * 16384u);
}

}  // namespace
