// Arrival functions of the generic-device list fields: each names the row
// provider of the field's dynamic list; the description choice also sets
// the context node of the row.
#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/edit/dynlist_callbacks.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/screen_rec.h"

namespace {

// Prepares the context for the generic-device list fields by choosing the callback that supplies
// their rows. Dynlist_generic_device also finds the node wired to the current row, from a database
// value that depends on the screen, and leaves it in cur_dim[DK_OCTL].
constexpr int GN_NODE_LAST = 120;

// Values outside 1..120 become 0, so 255 reads as no node.
int32_t Node_or_none(int32_t n) { return n >= 1 && n <= GN_NODE_LAST ? n : 0; }

}  // namespace

void Dynlist_generic_device(int) {
  int32_t* ctx = edit_state.cur_dim;
  const int32_t k = Fld_row();
  ctx[DK_CA] = k;
  int32_t node = 0;
  switch (Screen_number(edit_state.current_screen)) {
    case SCR_02_1060: node = Db_getval(hvgn_addr, ctx[DK_AH]); break;
    case SCR_12_0502: node = Db_getval(emgn_addr, ctx[DK_EM]); break;
    case SCR_01_1200: node = Db_getval(rfgn_pack, ctx[DK_SG]); break;
    case SCR_01_1201:
      // On this screen the row k is the second index and the last one is fixed at 1, so the row
      // stored above is replaced.
      ctx[DK_CA] = 1;
      if (Db_getval(rfct_type, ctx[DK_SG], k) == 0) {
        node = Db_getval(rfct_case_temp, ctx[DK_SG], k, 1);
        // Stored as read, before the range check that DK_OCTL gets below.
        ctx[DK_ANLG] = node;
      } else {
        node = Db_getval(rfgn_addr, ctx[DK_SG], k, 1);
      }
      break;
    default: node = Db_getval(rfgn_addr, ctx[DK_SG], ctx[DK_CT], ctx[DK_CA]); break;
  }
  ctx[DK_OCTL] = Node_or_none(node);
  edit_state.dynlist_func = Gn_device_callback;
}

void Dynlist_generic_plist(int) { edit_state.dynlist_func = Gn_plist_callback; }
void Dynlist_generic_bdpt(int) { edit_state.dynlist_func = Gn_bdpt_callback; }
void Dynlist_monitor_generic_bdpt(int) { edit_state.dynlist_func = Gn_monitor_bdpt_callback; }
void Dynlist_evaps(int) { edit_state.dynlist_func = Evaps_list_callback; }
