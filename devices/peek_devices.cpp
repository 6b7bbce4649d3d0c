// The field-device layer's variables for the memory viewer: the screens'
// node request record, the device description slots and node set-up state.
#include "devices/peek_devices.h"

#include "devices/device_slot.h"
#include "devices/node_init.h"
#include "devices/node_reply.h"
#include "devices/rivo_view.h"

namespace {

const peek_reg regs[] = {
    PEEK_ARR(node_reply_state.mmi_node_request, sizeof node_reply_state.mmi_node_request, PT_BYTE),
    PEEK_VAR(node_reply_state.mmi_comm_fld_char, PT_CHAR),
    PEEK_VAR(node_reply_state.mmi_comm_run_enter, PT_INT),
    PEEK_ARR2(device_slots, DEV_SLOTS, sizeof(device_desc_slot), PT_BYTE),
    PEEK_VAR(node_init_state.node_init_flag, PT_INT),
    PEEK_VAR(node_init_state.node_init_node, PT_INT),
    PEEK_VAR(node_init_state.node_init_step, PT_INT),
    PEEK_VAR(node_init_state.node_init_progress, PT_INT),
    PEEK_VAR(update_rivo_now, PT_BYTE),
};

}  // namespace

const peek_list devices_peek_list = {regs, sizeof regs / sizeof regs[0]};
