#pragma once

#include <string>

#include "engine/spool/SpoolRecord.h"

// Where a message comes from: the same for every message of a channel.
struct MessageOrigin {
  std::string host;
  std::string application;
  std::string channel;
  int processId = 0;
};

// Appends the JSON object of one message (docs/plugins.md, "Message"): the fields orxlogcat
// prints as JSON Lines (time in UTC, level, levels, module, case, text without the parameter
// block), then "params" (an object of the named parameters), "host", "application", "channel",
// "pid", and the message's place in its channel object's numbered stream: "client" (the
// identity, 32 hex digits) and "seq". No line feed.
void AppendMessageJson(std::string& out, const SpoolRecord& record, const MessageOrigin& origin);

// The message id that names record for a duplicate check: "<client>-<seq>".
std::string MessageId(const SpoolRecord& record);
