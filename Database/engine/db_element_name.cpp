// Display names of parameter elements (RK01SG02, CT05, or a map parameter's
// own format), used as the tags of allocated board points.
#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/index_codes.h"
#include "Database/vkind_ids.h"

// Writes the name into out, cut to out_size, and returns out. A map parameter with its own format
// prints through that alone; otherwise the first dimension gives the leading part and each later
// tagged dimension appends to it. An unknown pnum or an untagged first dimension leaves an empty
// string.
char* Db_element_name(char* out, size_t out_size, int32_t pnum, int32_t i1, int32_t i2,
                      int32_t i3) {
  if (out_size == 0) return out;
  out[0] = 0;
  const int32_t pidx = Db_pidx(pnum);
  if (pidx < 0) return out;
  const parm_def* pd = &parm_defs[pidx];
  if (pd->extra && pd->vkind == VK_BPIDX) {
    std::snprintf(out, out_size, static_cast<const char*>(pd->extra), i1 & 0xFF, i2 & 0xFF,
                  i3 & 0xFF);
    return out;
  }
  if (pd->ndims == 0) return out;
  const dim_def& k0 = dim_defs[pd->dims[0]];
  if (k0.tag[0] == 0) return out;
  // A star means the index alone does not name the place, so the context helpers derive the rack
  // and its fellows from it into dims.
  if (k0.tag[0] == '*') {
    int32_t dims[NUM_DIM_KINDS] = {};
    put_ctx c;
    c.dim_ctx = dims;
    if (pd->dims[0] == DK_SC) {
      dims[DK_SC] = i1;
      Db_ctx_sg_ct_of_sc(&c);
      std::snprintf(out, out_size, "RK%02dSG%02dCT%02d", dims[DK_RK], dims[DK_SG], dims[DK_CT]);
    } else if (pd->dims[0] == DK_SG) {
      dims[DK_SG] = i1;
      Db_ctx_rack_of_sg(&c);
      std::snprintf(out, out_size, "RK%02dSG%02d", dims[DK_RK], i1);
    } else {
      return out;
    }
  } else {
    // The tag is padded or cut to two characters, so CT with index 5 gives CT05.
    std::snprintf(out, out_size, "%-2.2s%02d", k0.tag, i1);
  }
  const int32_t ix[3] = {i1, i2, i3};
  for (int d = 1; d < pd->ndims; ++d) {
    const dim_def& k = dim_defs[pd->dims[d]];
    if (k.tag[0] == 0) continue;
    const size_t len = std::strlen(out);
    // Stops once only the terminator fits; a 17-byte buffer holds four such four-character parts.
    if (len + 1 >= out_size) break;
    std::snprintf(out + len, out_size - len, "%-2.2s%02d", k.tag, ix[d]);
  }
  return out;
}
