#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/shipping/ShippedMessage.h"

// Where a syslog message comes from: the header fields that are the same for every message of a
// channel.
struct SyslogOrigin {
  int facility = 1;  // 0..23
  std::string hostName;
  std::string appName;
  int processId = 0;
  std::string channel;
};

// The structured-data ids of this system's elements: message fields and named parameters.
inline constexpr std::string_view kSyslogMessageSdId = "orx@32473";
inline constexpr std::string_view kSyslogParamsSdId = "orxparams@32473";

// Appends one RFC 5424 message (no framing):
//   <PRI>1 TIMESTAMP HOSTNAME APP-NAME PROCID - [orx@32473 module=".." case=".." channel=".."
//   level=".."][orxparams@32473 name="value"...] text
// Header fields are cut to their lengths and anything but printable ASCII becomes '_'.
// maxBytes > 0 bounds the appended bytes: the text is cut first, then the parameters element
// is left out, then the message is cut (datagram transports).
void AppendSyslogMessage(std::string& out, const SyslogOrigin& origin,
                         const ShippedMessage& message, std::size_t maxBytes = 0);

// Appends one message in the traditional form that local syslog daemons parse out of the box
// (the form syslog(3) writes to /dev/log):
//   <PRI>Mmm dd HH:MM:SS TAG[PID]: [module/case] text {name=value, ...}
// The time is local time (English month names whatever the locale; left out when invalid). TAG
// is the application name in printable ASCII without '[', ']' and ':' (others become '_'), at
// most 32 characters, "-" when empty; the parameters follow the text in name order. The text is
// written as it is. maxBytes > 0 bounds the appended bytes: a longer message is cut and ends with
// the marker " [...]" (datagram transports).
void AppendTraditionalSyslogMessage(std::string& out, const SyslogOrigin& origin,
                                    const ShippedMessage& message, std::size_t maxBytes = 0);

// The marker that ends a traditional message cut at the datagram limit.
inline constexpr std::string_view kSyslogCutMarker = " [...]";

// name as an RFC 5424 SD-NAME: printable ASCII except '=', ' ', ']' and '"' (others become '_'),
// at most 32 characters, "_" for an empty name.
std::string SyslogSdName(std::string_view name);
// Appends value as a PARAM-VALUE: '"', '\' and ']' escaped with a backslash.
void AppendSdValue(std::string& out, std::string_view value);
