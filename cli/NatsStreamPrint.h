#pragma once

#include <atomic>
#include <string>

#include "cli/CatReader.h"

// True for an orxlogcat input that names a stream: nats://HOST:PORT/STREAM (or tls://).
bool IsStreamUrl(const std::string& path);

// orxlogcat nats://HOST:PORT/STREAM: prints the messages of a JetStream stream that the NATS
// destination wrote (docs/plugins.md), through an ordered consumer of its own that is deleted
// when orxlogcat ends (the server also drops it after 5 s without a client). Without follow it
// ends after the last message the stream held; with follow it waits for new ones until
// interrupted. since starts the consumer at that time; the level, module, case and grep filters
// apply. txt prints the text layout (terminal-safe on a terminal); jsonl each message's object
// as it is. A message that is not such an object is reported on standard error with its stream
// number and skipped; the exit code is then kExitDamaged. Returns an exit code of
// CatExitCodes.h.
int PrintStream(const CatOptions& options, const std::atomic<bool>& interrupted);
