// Test environment of the boolean-logic task and its functions: the lighting
// environment (zones, inputs, the clock), the boolean-logic and demand-limit
// tasks in the task table as at program start, and a trace of the tick's steps.
#pragma once
#include <string>
#include <vector>

#include "control/calc/bool_task.h"
#include "control/calc/demand_limit.h"
#include "control/calc/energy_meters.h"
#include "control/calc/manual_overrides.h"
#include "lite_env.h"

class BoolTest : public LiteTest {
 protected:
  static std::vector<std::string>& steps() {
    static std::vector<std::string> s;
    return s;
  }
  static void Record(const char* step) { steps().push_back(step); }

  void SetUp() override {
    LiteTest::SetUp();
    Set_task_procedure(ROW_BOOL, Bool_task);
    Set_task_procedure(ROW_DEML, Deml_task);
    Bool_task_reset();
    Deml_reset();
    Energy_meters_reset();
    steps().clear();
    bool_trace = Record;
  }
  void TearDown() override {
    bool_trace = nullptr;
    bool_link = {};
    LiteTest::TearDown();
  }
  // The seconds (1-based) at which step ran in the trace of whole ticks.
  static std::vector<int> Seconds_of(const std::string& step, const std::vector<int>& at) {
    std::vector<int> out;
    for (size_t i = 0; i < steps().size(); i++)
      if (steps()[i] == step) out.push_back(at[i]);
    return out;
  }
};
