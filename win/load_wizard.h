// The load-database wizard of the remote window: an opening screen, the
// choice of a settings file, the transfer of its stream into the unit's
// staging area (load request 834, accepted by 835, then blocks 836 on the
// transfer dialog's timer until the unit reports 837) and the request that
// the unit resets into the staged database (838). A refusal (839) ends it.
// The unit's replies reach the open dialog as HM_TRANSFER_REPLY with the
// message in lparam (Forward_transfer_reply).
#pragma once
#include <cstdint>

#include "platform/loop.h"

constexpr uint32_t HM_TRANSFER_REPLY = HM_USER + 1;
constexpr uintptr_t STAGING_TIMER_ID = 789;
constexpr int32_t DBTMP_SIZE = 132000;  // 250 staging blocks
constexpr int32_t STAGING_BLOCK_SIZE = 528;
// A free message buffer is waited for at most this many ticks.
constexpr int WIZARD_BUFFER_TICKS = 100;
// The pause before each staging block goes.
constexpr uint32_t STAGING_PAUSE_MS = 500;

struct staging_rec {
  int32_t next;
  int32_t end;
  uint8_t block;  // the last block sent, 0 before the first
  bool pausing;   // the next expiry sends the block
};
// The wizard's record; Reset_load_wizard puts it back as at program start.
struct load_wizard_state_rec {
  // The stream being staged and what of it is still to go (offsets in dbtmp).
  uint8_t dbtmp[DBTMP_SIZE] = {};
  staging_rec staging = {};
};
extern load_wizard_state_rec load_wizard_state;
void Reset_load_wizard();

// Runs the wizard (role JX; nothing in role QX); returns 1.
int Load_database_wizard(host_wnd owner);

intptr_t Step_msg_dlg_proc(host_wnd dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam);
intptr_t Transfer_dlg_proc(host_wnd dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam);
intptr_t Reset_step_dlg_proc(host_wnd dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam);

// Starts sending the first len bytes of dbtmp from the dialog's timer.
void Staging_start(host_wnd dlg, int32_t len);
// One expiry of the staging timer (a one-shot, armed again while blocks are
// left): every UPTIME milliseconds a pause, then one block.
void Staging_timer_proc(host_wnd dlg);
