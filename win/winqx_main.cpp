// The winqx program entry: wires the console into the host shell and runs it.
#include "service/console.h"
#include "win/startup.h"

int main(int argc, char** argv) {
  console_run_text = Run_command_text;
  return Winqx_main(argc, argv);
}
