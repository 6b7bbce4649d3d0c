// Orderly shutdown: the main window's close, LOGOFF, and the loss of the PC
// front end end the program through Close_application.
#pragma once

// Tells the other side this window disconnects, writes the browser settings
// that changed, destroys the windows and posts the quit message (exit code 0).
// Runs once; later calls do nothing.
void Close_application();
// The same for a run that failed (exit code 1): a remote window that cannot
// go on as its unit's.
void Close_application_failed();
// Whether Close_application has run.
bool Application_closing();
// Tests: allow another shutdown.
void Shutdown_reset();
