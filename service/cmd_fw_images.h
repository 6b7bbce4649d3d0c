// The conversions of one chosen file by the CSI, MOT and CMOT commands: the
// name's form (by its masks), the output beside it under the new extension,
// written whole or not at all. msg receives the one line of the result.
#pragma once
#include <string>

// .mot or .cmot to .csi (application), b*.mot to .csi (boot).
bool Cmd_CSI(const char* dir, const char* name, std::string* msg);
// .csi or .cmot to .mot (application), b*.csi to .mot (boot).
bool Cmd_MOT(const char* dir, const char* name, std::string* msg);
// .csi or .mot to .cmot (application only).
bool Cmd_CMOT(const char* dir, const char* name, std::string* msg);
