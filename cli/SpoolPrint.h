#pragma once

#include <string>

// orxlogcat --spool: prints the messages a remote channel kept in its spool file
// (docs/reliability.md, Spool), in the spool's order. txt: the client identity in hex ("-" for
// none), its number, then the text layout of an entry; jsonl: one object per message. Returns an
// exit code of CatExitCodes.h (a damaged spool prints what could be read and returns
// kExitDamaged).
int PrintSpool(const std::string& path, const std::string& format, bool terminal, bool colour);
