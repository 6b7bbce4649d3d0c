// Screen runs of a rooftop controller at node 7 of the simulated network:
// one such air handler configured, and the controller's point slots read
// from its node file.
#pragma once
#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>

#include "Database/pnums.h"
#include "winqx_run.h"

class Rtc_run : public Screen_run {
 protected:
  static constexpr size_t SLOT = 24;  // bytes per point in the node file
  // One rooftop-controller air handler "AHU-1" whose controller is node 7.
  static std::string Rtc_unit() {
    return Put(hvac_num_of_ahu, "", "1") + "PUTS " + std::to_string(hvac_unit_name) +
           " 1 = AHU-1; " + Put(hvac_cntl_mthd, "1", "2") + Put(hvac_ahu_exists, "1", "1") +
           Put(rtc_addr, "1", "65535") + Put(dbsy_octl_rt_bdpt_num, "BPINDEX 1", "7");
  }
  // Two bytes of point p's slot in the controller's file, low byte first.
  int Point(int p) const {
    std::ifstream in(dir + "/OCTL-RT.7", std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = static_cast<size_t>(p) * SLOT;
    if (file.size() < at + 2) return -1;
    return static_cast<uint8_t>(file[at]) | static_cast<uint8_t>(file[at + 1]) << 8;
  }
};
