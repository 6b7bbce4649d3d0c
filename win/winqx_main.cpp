// The winqx program entry: wires the console into the host shell and runs it.
#include "service/program_links.h"
#include "win/startup.h"

int main(int argc, char** argv) {
  Install_program_links();
  return Winqx_main(argc, argv);
}
