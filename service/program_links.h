// The link tables the program entry fills before start-up: the phrase and
// host hooks of the database, the console's entry points and the description
// loads' reports. Called by main before Winqx_main; tests call it to start a
// unit the way the program does.
#pragma once

void Install_program_links();
