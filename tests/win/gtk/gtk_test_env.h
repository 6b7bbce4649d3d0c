// Tests of the GTK windows: a display (the virtual X server the suite starts),
// or a skip when there is none (a failure when CI is set).
#pragma once
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <cstdlib>

#include "platform/gtk/gtk_host.h"
#include "platform/loop.h"

// Opens the display for the GTK host; false (the test then returns) when
// there is none.
// The simulated keys and buttons (gdk_test_simulate_key and _button) are
// core X events, which GDK takes only with core device events chosen.
#define QX_NEED_DISPLAY()                                                       \
  do {                                                                          \
    setenv("GDK_CORE_DEVICE_EVENTS", "1", 0);                                   \
    if (!Gtk_host_open()) {                                                     \
      if (getenv("CI")) FAIL() << "no display: the GTK tests need an X server"; \
      GTEST_SKIP() << "no display";                                             \
    }                                                                           \
  } while (0)

// Runs the toolkit and the window messages until cond holds or ms pass.
template <class F>
bool Settle_until(F cond, int ms = 30000) {
  const gint64 end = g_get_monotonic_time() + ms * 1000;
  do {
    Gtk_host_iterate();
    Pump_messages();
    Gtk_host_iterate();
    if (cond()) return true;
    g_usleep(5000);
  } while (g_get_monotonic_time() < end);
  return cond();
}
inline void Settle(int ms = 150) {
  Settle_until([] { return false; }, ms);
}
