// The generic-device routines the put functions of the device screens share:
// a device parameter written from an edited value, a device command in the
// audit trail, a description assigned to a unit part, one device's settings
// copied to others, the alarm rows of circuits, and two small screen
// routines of the same screens.
#pragma once
#include <cstdint>
#include <initializer_list>

constexpr int GN_VALUE_TEXT = 16;  // the text a stored value is shown in

// The device parameter written from the edited value (fld_val_buf) on the
// screen shown: form 0 list or boolean, 1 integer, 2 float; slot 0..9 and
// parameter 0..299. The value is converted to its stored unit and checked
// against the description's range. 1 when the stored value changed (text,
// when given, holds at least GN_VALUE_TEXT bytes and receives the new
// value), else 0.
int Put_generic_param_value(char* text, int form, int slot, int p);
// The same for a value given here, the node read from pnum with the context
// ctx (cur_dim layout); nothing is shown but "Error".
void Put_generic_param_value_at(int32_t pnum, int32_t ivalue, float fvalue, int form, int slot,
                                int p, const int32_t* ctx);
// The stored form of an entered value of unit kind `unit` under the unit's
// display units: integer form from whole units, float form from tenths.
int32_t Gn_stored_int(int32_t v, int unit);
int32_t Gn_stored_tenths(int32_t tenths, int unit);

// An audit entry for a command sent to node n (1..119) through the address
// parameter pnum: the device's name and the phrase, then the state's text
// (1 Manual On, 2 Manual Off, 3 Auto). 0 for a node outside 1..119.
int Audit_gn_command(int32_t pnum, int n, int circuit_case, int phrase, int state);
// The device name an audit entry starts with: the node's description at
// index i, else its point name, else "err".
void Gn_audit_name(char* out, int size, int n, int i);

// Results of Install_gn_device_file.
enum : int { GN_INSTALL_DONE = 0, GN_INSTALL_PUT_FAILED = 2, GN_INSTALL_NO_SLOT = 3 };
// Assigns the description of list choice `choice` to a unit part: kind 1 an
// air handler, 2 a pack, 3 a pack-circuit list entry, 4 a meter, any other
// a circuit's case; `row` is the circuit (kind 3) or case; ctx holds RK, SG,
// CT, AH, EM and receives DFILE. The flags turn the choice into the rack
// type, the air handler's control method or the meter's kind first.
int Install_gn_device_file(int kind, int row, int choice, int32_t* ctx, bool rack, bool ahu,
                           bool meter);

// Copies the settings of the source device (its node and its unit part) to
// every enabled row of the copy-target list: mode 0 circuits, 1 air handlers,
// 2 packs, 3 case controllers.
void Copy_generic_settings(int mode, int sg, int ct, int ca, int ah, int node);

// Alarm configuration rows of circuits (types 38, 39, 172..175).
void Release_alarm_row(int type, int sg, int ct);
void Release_circuit_alarm_rows(int sg, int ct);
void Copy_alarm_row(int32_t row, int type, int sg, int ct);

// A box text of phrases, one a line.
constexpr int GN_BOX_TEXT = 200;
void Gn_box_text(char* out, int size, std::initializer_list<int> phrases);
// The confirm text of the device commands: continue with 1, cancel with 2.
const char* Gn_confirm_text();

// The answer to the offer: 1 reads the device's settings, 2 its model.
int Gn_upload_answer(int key);
// In the remote window: the offer, when the device of the address parameter
// is online and the user comes back to its configuration page.
void Offer_gn_upload(int32_t pnum);
// Leaves in the file list only the settings files (.cfx) made for the
// device type of the context's description slot.
void List_device_cfx_files();
// The style of the node grids' page tab (its blank cells).
int Grid_tab_style();

// The reads that keep a page's values fresh: due on a new screen and every
// 15th run; Finish clears the reading message at run 5 and has the page run
// again on each redraw.
struct gn_read_cycle {
  int runs = 0;
  bool Due();
  void Finish();
};
// One read of parameters (numbers 1..300, at most 30) from node 1..120:
// {2, n, numbers high byte first}; the message line says so when sent.
void Gn_read_params(const int* params, int n, int node);

// Closes the open dialog and shows view `view` of the node-detail grid.
void Close_dialog_and_show(int view);
// The node-detail grid read afresh from its first row in the view chosen.
void Restart_device_grid();
// A message box's answer: Esc erases it; every key is consumed (0).
int Close_box_on_esc(int key);
