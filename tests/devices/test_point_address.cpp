// Display names of logged points by point type.
#include "../Database/image_fixture.h"

#include <string>

#include "devices/octl_types.h"
#include "devices/point_address.h"
#include "slib/phrase.h"

namespace {

// Checks the text Format_point_address builds from a point type, a parameter number and up to
// three index bytes. The tests write names and links straight into the parameter image, then
// compare what Name returns. Some types take their name from a linked element, while type 255
// shows the parameter's own name with its indices, or the text of a hook if one is set.
class PointAddress : public ImageTest {
 protected:
  static std::string Name(int type, int pnum, uint8_t i0, uint8_t i1 = 0, uint8_t i2 = 0) {
    const uint8_t index[3] = {i0, i1, i2};
    char out[POINT_ADDRESS_MAX + 1];
    // With the buffer full of x, the text can end only at a NUL the formatter wrote itself.
    memset(out, 'x', sizeof out);
    Format_point_address(out, type, pnum, index);
    EXPECT_LE(strlen(out), static_cast<size_t>(POINT_ADDRESS_MAX));
    return out;
  }
  // Values written straight into their elements (the board points of the
  // nodes are not allocated in a bare image).
  static void Text(const char* text, int32_t pnum, int32_t i1, int32_t i2 = 1) {
    const parm_def& d = Def(pnum);
    // A negative element means the indices name no element. The ASSERT then leaves this helper
    // only, not the calling test.
    const int32_t e = Db_elem_of(&d, i1, i2);
    ASSERT_GE(e, 0);
    snprintf(reinterpret_cast<char*>(Db_elem_ptr(&d, e)), d.esize, "%s", text);
  }
  // A plain parameter with three dimensions (the third at least 10), no text
  // hook and a name longer than 18 characters.
  static int32_t Three_index_parameter() {
    // Searches the dictionary instead of fixing a number. The name must exceed 18 characters to
    // show the cut, and the bound must allow a two-digit third index. 0 means none was found.
    for (int r = 0; r < parm_count; ++r) {
      const parm_def& d = parm_defs[r];
      if (d.ndims == 3 && !Hook_text_of(r) && strlen(Db_parm_name(r)) > 18 &&
          dim_defs[d.dims[2]].bound >= 10)
        return d.pnum;
    }
    return 0;
  }
};

TEST_F(PointAddress, NamesByPointType) {
  Text("LP-1", octl_name, 2);
  Text("Case line 12 long name", octl_name, 4);
  Text("Main AHU", hvac_unit_name, 1);
  // The value comes before the indices: element 6 links to unit 1, "Main AHU". The 0 stored at
  // element 8 below gives an empty name.
  Db_raw_put(hvac_ct_ah_num, 1, 6);
  Db_raw_put(octl_rtc_ah_num, 1, 7);
  Db_raw_put(octl_rtc_ah_num, 0, 8);
  Text("Outside", anlg_name, 3);
  Text("Door", digi_name, 9);
  // Board 4 leads to indices 1 and 2, the element where the name type and the user text are stored
  // below.
  Db_raw_put(boot_octl_dim1, 1, 4);
  Db_raw_put(boot_octl_dim2, 2, 4);
  Db_raw_put(rfzmx_sensor_name_type, 2, 1, 2);
  Text("User defined text", rfzmx_ud_case_name, 1, 2);
  // The expected texts show the column widths. CT, RT, HV and CM pad or cut the first name to 11
  // characters ("LP-1" plus 7 blanks, then "Run"); ZMX cuts it to 15 and the user text to 10.
  struct nm {
    int type, pnum;
    uint8_t i0, i1;
    std::string text;
  } cases[] = {
      {Pt_row(PT_LP), octl_case_temp, 2, 3, "LP-1-3"},
      {Pt_row(PT_CH), octl_case_temp, 2, 12, "LP-1-12"},
      {Pt_row(PT_CT), octl_case_temp, 6, 45, "Main AHU    45"},
      {Pt_row(PT_CT), octl_case_temp, 6, 23, "Main AHU    " + std::string(Get_phrase(1272)) + " 2"},
      {Pt_row(PT_RT), octl_case_temp, 8, 3, ""},
      {Pt_row(PT_RT), octl_case_temp, 7, 99, "Main AHU   "},
      {Pt_row(PT_SV), octl_case_temp, 2, 0, "err"},
      {Pt_row(PT_HV), octl_halvo_run, 2, 0, "LP-1       Run"},
      {Pt_row(PT_CM), octl_bitz_oil_valve, 4, 0, "Case line 1Oil Valve"},
      {Pt_row(PT_ZMX), octl_case_temp, 4, 0, "Case line 12 loUser defin"},
      {Pt_row(PT_ZMX), octl_init_time, 4, 0, "Case line 12 lo"},
      {Pt_row(PT_SI), octl_case_temp, 3, 0, "Outside"},
      {Pt_row(PT_OI), octl_case_temp, 9, 0, "Door"},
      {255, 9950, 1, 0, "???9950???"},
      {255, 999, 1, 0, "???999???"},
      {21, refr_num_of_sctn_groups, 0, 0, "refr_num_of_sctn_groups"},
      // A calculated point by its number, after the phrase "Ca".
      {22, cal_point_value, 5, 0, std::string(Get_phrase(3705)).substr(0, 2) + "-05"},
      {22, cal_point_value, 96, 0, std::string(Get_phrase(3705)).substr(0, 2) + "-96"},
  };
  for (const nm& c : cases) EXPECT_EQ(Name(c.type, c.pnum, c.i0, c.i1), c.text) << c.type;
}

TEST_F(PointAddress, PlainParametersShowTheirIndices) {
  const int32_t p = Three_index_parameter();
  ASSERT_NE(p, 0);
  const std::string name = Db_parm_name(Db_pidx(p));
  // 18 characters of name and the 7 of " 1 2 10" make 25.
  EXPECT_EQ(Name(255, p, 1, 2, 10), name.substr(0, 18) + " 1 2 10");
}

TEST_F(PointAddress, TextHooksNameTheirParameters) {
  int32_t seen[3] = {};
  // A lambda used as a plain function pointer cannot capture, so it reaches the local array
  // through this static pointer.
  static int32_t* seen_at;
  seen_at = seen;
  const int32_t p = Three_index_parameter();
  const parm_def& d = parm_defs[Db_pidx(p)];
  ASSERT_EQ(Hook_set_text(p,
                          [](put_ctx* c) {
                            const parm_def& dd = parm_defs[c->pidx];
                            // dim_ctx is indexed by dimension, not by position, so dims[k]
                            // translates the k-th index.
                            for (int k = 0; k < 3; ++k) seen_at[k] = c->dim_ctx[dd.dims[k]];
                            snprintf(static_cast<char*>(c->val.p),
                                     static_cast<size_t>(c->out_size) + 1, "%s",
                                     "A name from the hook that is too long");
                            return 0;
                          }),
            0);
  // The hook's text replaces name and indices alike and is cut to 25 characters.
  EXPECT_EQ(Name(255, p, 4, 5, 6),
            std::string("A name from the hook that is too long").substr(0, 25));
  EXPECT_EQ(seen[0], 4);
  EXPECT_EQ(seen[2], 6);
  (void)d;
}

}  // namespace
