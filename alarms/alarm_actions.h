// Alarm actions: the 21 output components an alarm's action number selects
// (relays 1..10, front LED, buzzer, dial-out destinations, internal relay),
// each with its time rule, start delay, on duration, stop rule and repeat
// delay, run on three kernel timers per component.
#pragma once
#include <cstdint>

constexpr int NUM_COMPONENTS = 21;
constexpr int NUM_ALARM_RELAYS = 10;
constexpr int COMP_LED = 10;
constexpr int COMP_BUZZER = 11;
constexpr int COMP_FIRST_DEST = 12;  // dial-out destinations 12..19
constexpr int COMP_INTERNAL = 20;

// Kernel timers of each component (-1 until the alarm task creates them);
// Alarm_action_timers_reset puts them back.
struct alarm_action_timers {
  int delay_timer[NUM_COMPONENTS];
  int duration_timer[NUM_COMPONENTS];
  int repeat_timer[NUM_COMPONENTS];
};
extern alarm_action_timers alarm_action_state;
void Alarm_action_timers_reset();

void Run_alarm_actions(int level, int action, int state);
bool Building_hours_gate(int rule);
bool Action_targets_exist(int action);
void Start_action_component(int n);
void Stop_action_component(int n, int reason);  // 0 duration over, 1 acknowledged
void Recheck_action_component(int n);
void Switch_action_component(int n);
void Action_component_op(int n, int op);
void Send_relay_command(int r, int state, int reason);
void Remote_relay_command(int unit, int r, int state, int reason);
void Relay_point_on(int r);
void Relay_point_off(int r);
bool Relay_held_by_unit(int r);
int Count_rows_for_component(int n);
int Count_unacked_rows_for_component(int n);
bool Any_active_alarm(bool any);
bool Component_still_needed(int n);
int Count_action_selections(int n);  // n one-based
void Release_alarm_actions(int action);
void All_components_off();
void Reset_local_annunciators();
void Mark_dial_due(int n);

// Outputs of the unit itself. The LED and buzzer have none in this build; the
// internal relay writes its log line.
void Front_led_output(bool on);
void Buzzer_output(bool on);
void Internal_relay_output(bool on);
void Set_internal_relay_state(bool on);

// Action numbers 9..16 select the settings of 1..8.
inline int Fold_action(int a) { return a >= 9 && a <= 16 ? a - 8 : a; }
