// On-put hooks of the site-wide calendar, communication and network settings:
// every unit of a site shares them, so accepted changes go to the others;
// building hours must open before they close, the UART follows the modem,
// and address and mask texts must be valid dotted addresses.
#include <cstdint>
#include <cstring>

#include "Database/engine/put_origin.h"
#include "Database/hooks/hooks.h"
#include "platform/log.h"
#include "slib/util.h"

namespace {

constexpr int32_t MODEM_HAYES_ACCURA_V92 = 7;
constexpr int32_t BAUD_38400 = 6;
constexpr int32_t BAUD_57600 = 7;
constexpr int PHRASE_HOLIDAY_NEEDS_SCHEDULE = 3870;

// The new text of a string put, at most its element size long.
void New_text(const put_ctx* c, char* out, size_t size) {
  const char* text = static_cast<const char*>(c->val.p);
  size_t n = text ? strnlen(text, size - 1) : 0;
  if (text) std::memcpy(out, text, n);
  out[n] = '\0';
}

bool Is_marker(const char* text, const char* marker) {
  return std::strcmp(text, marker) == 0 || std::strcmp(text, "ERROR") == 0;
}

// A mask is one run of set bits from bit 31 down; 0.0.0.0 passes, and a mask
// whose lowest set bit is bit 0 leaves no host part.
bool Mask_is_contiguous(uint32_t m) {
  if (m == 0) return true;
  if (m & 1u) return false;
  const uint32_t inverted = ~m;
  return (inverted & (inverted + 1)) == 0;
}

int Check_address(put_ctx* c, const char* marker, bool mask) {
  if (!Hook_changed(c)) return DB_AOK;
  char text[64];
  New_text(c, text, sizeof text);
  if (Is_blank(text) || Is_marker(text, marker)) return DB_AOK;
  uint32_t a = 0;
  if (Parse_ipv4(text, &a) != 0) return Hook_refuse(c, "not an IP address");
  // The parser gives network order; the mask test reads host order.
  if (mask && !Mask_is_contiguous(Ipv4_to_host(a))) return Hook_refuse(c, "not a network mask");
  return DB_AOK;
}

}  // namespace

int Hook_syst_building_hours_open(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t closed = Hook_get_ctx(c, syst_building_hours_closed);
  if (closed != 0 && c->val.i >= closed) return Hook_refuse(c, "open time must be before close");
  Broadcast_parm_change(c);
  return DB_AOK;
}

int Hook_syst_building_hours_closed(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  if (c->val.i != 0 && c->val.i <= Hook_get_ctx(c, syst_building_hours_open))
    return Hook_refuse(c, "close time must be after open");
  Broadcast_parm_change(c);
  return DB_AOK;
}

int Hook_syst_hol_config(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  if (c->old.i == 0 && c->val.i != 0) {
    // The reminder is for the user who set the holiday, not for loads or peers.
    if (db_put_origin.kind == ORIGIN_USER && hook_link.show_box)
      hook_link.show_box(PHRASE_HOLIDAY_NEEDS_SCHEDULE);
    else
      Log_printf("Holiday %d in use: it needs a lighting schedule\n",
                 static_cast<int>(Hook_ix(c, DK_HD)));
  }
  Broadcast_parm_change(c);
  return DB_AOK;
}

int Hook_comm_modem_brand(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  Db_putval(c->val.i == MODEM_HAYES_ACCURA_V92 ? BAUD_57600 : BAUD_38400, comm_uart_baud);
  return DB_AOK;
}

int Hook_ethe_ntp_server(put_ctx* c) {
  if (Hook_changed(c)) Db_putval(1, ethe_ntp_server_update);
  return DB_AOK;
}

int Hook_ethe_using_dns(put_ctx* c) {
  if (c->val.i == 0) {
    Db_putval(0, ethe_ntp_server_by_name);
    Db_putval(0, acfg_email_srv_byname);
  }
  return DB_AOK;
}

int Hook_ethe_preferred_hostname(put_ctx* c) {
  if (c->val.i == 0) Db_puts("", Db_getval(ethe_master) ? ethe_master_name : ethe_slave_name);
  return DB_AOK;
}

int Hook_ethe_ip_addr(put_ctx* c) { return Check_address(c, "Error Address", false); }
int Hook_ethe_default_gateway(put_ctx* c) { return Check_address(c, "Error Gateway", false); }
int Hook_ethe_network_mask(put_ctx* c) { return Check_address(c, "Error Netmask", true); }
