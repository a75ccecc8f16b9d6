#pragma once

#include <string>
#include <string_view>

#include "engine/shipping/ShippedMessage.h"

// Appends one entry in the journal's native datagram format: MESSAGE, PRIORITY,
// SYSLOG_IDENTIFIER, ORX_MODULE, ORX_CASE, ORX_CHANNEL, ORX_LEVEL, ORX_TIME and one
// ORX_PARAM_<NAME> field per named parameter.
void AppendJournalEntry(std::string& out, std::string_view identifier, std::string_view channel,
                        const ShippedMessage& message);

// Appends one field: "NAME=value\n", or, for a value holding a newline, "NAME\n", the value's
// length as 64-bit little-endian, the value and "\n".
void AppendJournalField(std::string& out, std::string_view name, std::string_view value);

// prefix + name as a journal field name: ASCII letters upper-cased, anything but letters, digits
// and '_' becomes '_', at most 64 characters. prefix must be a valid name of its own (it keeps
// the result from starting with '_' or a digit).
std::string JournalFieldName(std::string_view prefix, std::string_view name);
