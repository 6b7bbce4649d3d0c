// The winqx program entry.
#include "win/startup.h"

int main(int argc, char** argv) { return Winqx_main(argc, argv); }
