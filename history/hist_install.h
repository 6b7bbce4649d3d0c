// What the program's start-up enters for the history: its task procedures
// and the calls the database makes upward (start-up, revalidation of logged
// points, the structural commands).
#pragma once

void Hist_install_task();
