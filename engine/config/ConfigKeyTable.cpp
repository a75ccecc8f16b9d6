/*
 * Holds the descriptions of the configuration keys in one constant array and gives read access to
 * it. Each row is a ConfigKey filled in by position: section, name, type, range, choices, four
 * defaults, unit, meaning. ConfigKeyTable hands out the whole array for listing, FindConfigKey
 * picks one row by section and name, and ConfigSectionLabel turns a row's section into text. All
 * three only read constant data, so they need no set-up call and no lock, and what they return
 * stays valid until the program ends. The order of the rows is the order a caller walking the
 * table sees.
 */
#include "engine/config/ConfigKeyTable.h"

#include <algorithm>
#include <array>

namespace {

using Section = ConfigSection;
using Type = ConfigValueType;

// Upper limit of the Integer keys that have no narrower one of their own, as SyslogPort (65535)
// and SyslogFacility (23) do. It is the top of a 32-bit int, and CCPropertySet::GetInt clamps to
// the int range: with a higher limit here, 3000000000 would count as valid and yet be read as
// 2147483647. Rows of every other type carry 0, 0, which is a filler and not a range, so the type
// has to be looked at before minimum and maximum are used.
constexpr std::int64_t kMaxInt = 2147483647;

// clang-format off
constexpr std::array kKeys = {
  ConfigKey{Section::LoggingApplication, "ApplicationName", Type::Text, 0, 0, "",
    "the application name given to Initialize; <unnamed> when that is empty", nullptr, nullptr,
    "", "", "application name in file headers and templates"},
  ConfigKey{Section::LoggingApplication, "ComputerName", Type::Text, 0, 0, "",
    "the host name", nullptr, nullptr, "", "",
    "computer name in file headers, templates and syslog messages"},
  ConfigKey{Section::StdConfig, "ConfigReloadPeriod", Type::Integer, 1, kMaxInt, "",
    "60", "1", nullptr, "1", "s",
    "time between two checks of the configuration file for changes; -1: never"},
  ConfigKey{Section::StdConfig, "SourceType", Type::Choice, 0, 0, "FILE",
    "FILE", "FILE", nullptr, "FILE", "", "kind of configuration source"},
  ConfigKey{Section::StdConfig, "SourceName", Type::FilePath, 0, 0, "",
    "the configuration file given to Initialize", nullptr, nullptr, "", "",
    "the configuration file that is read and watched"},
  ConfigKey{Section::StdConfig, "CrashFlush", Type::Boolean, 0, 0, "",
    "true", nullptr, nullptr, "true", "",
    "on a fatal signal or std::terminate every open channel writes what is pending (waiting at "
    "most 2 s) before the process ends; false: the process ends at once"},
  ConfigKey{Section::StdConfig, "ServerSyncBatches", Type::Boolean, 0, 0, "",
    "false", nullptr, nullptr, "false", "",
    "log server only: every sequenced batch's journal records and files reach the disk before "
    "it is confirmed, so that a power loss neither loses nor repeats it (given a journal on a "
    "persistent file system, see docs/protocol.md); false: that holds for a kill of the server "
    "process only"},
  ConfigKey{Section::Channel, "LogDestination", Type::Choice, 0, 0,
    "FILE, KLF, NOTHING, TXT, HTML, XML, XLS, SVRCOM, SYSLOG, JOURNAL, CONSOLE, NATS",
    "FILE", "KLF", "KLF", "KLF", "",
    "output of the channel: FILE, KLF and NOTHING write KLF files, TXT, HTML and XML template "
    "files, XLS empty files, SVRCOM the log server, SYSLOG a syslog collector, JOURNAL the "
    "journal, CONSOLE the standard output or standard error, NATS a NATS JetStream stream (needs "
    "the plugin liborxlog-nats.so); any other value: the channel does not open"},
  ConfigKey{Section::Channel, "LogDirectory", Type::Directory, 0, 0, "",
    "%TEMP% for StdLog, %TEMP%/<channel> for other channels", ".\\Log",
    "the directory of StdLog with its last part replaced by the channel name", "", "",
    "root directory of the channel's files (see Where the files go)"},
  ConfigKey{Section::Channel, "LogFileUseSubDirectory", Type::Boolean, 0, 0, "",
    "true", nullptr, "true", "true", "",
    "files go to day and run directories below the root directory"},
  ConfigKey{Section::Channel, "LogFileAutoSwitch", Type::Boolean, 0, 0, "",
    "true", nullptr, nullptr, "true", "",
    "a file that vanished while being written is replaced by a new one"},
  ConfigKey{Section::Channel, "LogMaxFileSizeKB", Type::Integer, 1, kMaxInt, "",
    "1000", "1000", "1000", "1000", "KB",
    "size at which the next file of the run begins; 0 or less: a file per message"},
  ConfigKey{Section::Channel, "LogMaxFiles", Type::Integer, 1, kMaxInt, "",
    "5", "5", "5", "5", "files",
    "files kept per run, the oldest deleted first; 0 or less: every file is kept"},
  ConfigKey{Section::Channel, "LogMaxOldRunsToSave", Type::Integer, 0, kMaxInt, "",
    "10", "10", "10", "10", "runs",
    "earlier runs kept when the channel opens; older run directories are deleted"},
  ConfigKey{Section::Channel, "LogWriteBufferSize", Type::Integer, 1, kMaxInt, "",
    "10000", "10000", "10000", "10000", "messages",
    "pending messages at which the buffering strategy applies"},
  ConfigKey{Section::Channel, "LogWritePeriod", Type::Integer, 0, kMaxInt, "",
    "1", "1", "1", "1", "s",
    "time between two writes of the pending messages"},
  ConfigKey{Section::Channel, "UseStrategyDelOldMsg", Type::Boolean, 0, 0, "",
    "false", "false", "true", "false", "",
    "at the buffer limit the channel writes at once; while that write has not made room the "
    "oldest pending messages are dropped, and a note counts them"},
  ConfigKey{Section::Channel, "UseStrategyBlockSend", Type::Boolean, 0, 0, "",
    "false", "false", "false", "false", "",
    "at the buffer limit the channel writes at once, and its senders (only this channel's) "
    "wait until that write has made room"},
  ConfigKey{Section::Channel, "UseStrategyNothing", Type::Boolean, 0, 0, "",
    "false", "true", "false", "false", "",
    "the limit is ignored (also when neither other strategy is set)"},
  ConfigKey{Section::Channel, "PreRegisteredModules", Type::NameList, 0, 0, "",
    "", "", "", "", "",
    "module names numbered when the channel is configured, so their first use writes no "
    "notice"},
  ConfigKey{Section::Channel, "PreRegisteredCases", Type::NameList, 0, 0, "",
    "", "", "", "", "",
    "case names numbered when the channel is configured, so their first use writes no notice"},
  ConfigKey{Section::Channel, "UseCreationFilter", Type::Boolean, 0, 0, "",
    "true", "false", "false", "false", "",
    "apply LogModules and LogCases when a message is created; false lets every message pass"},
  ConfigKey{Section::Channel, "UseWriteOutFilter", Type::Boolean, 0, 0, "",
    "not read", "false", "false", "false", "",
    "kept for the configuration editor; the engine does not read it"},
  ConfigKey{Section::Channel, "LogModules", Type::FilterList, 0, 0, "",
    "true", "true", "true", "true", "",
    "true: every module passes; false: none; a list: the listed modules pass"},
  ConfigKey{Section::Channel, "LogCases", Type::FilterList, 0, 0, "",
    "true", "true", "true", "true", "",
    "true: every case passes; false: none; a list: the listed cases pass"},
  ConfigKey{Section::Channel, "LogSuppressModules", Type::Boolean, 0, 0, "",
    "false", nullptr, "false", "false", "",
    "with a LogModules list, every module but the listed ones passes"},
  ConfigKey{Section::Channel, "LogSuppressCases", Type::Boolean, 0, 0, "",
    "false", nullptr, "false", "false", "",
    "with a LogCases list, every case but the listed ones passes"},
  ConfigKey{Section::Channel, "ForwardTo", Type::NameList, 0, 0, "",
    "", nullptr, "", "", "",
    "channels that also receive every message of this channel (not passed on further)"},
  ConfigKey{Section::Channel, "LogFileTemplateTXT", Type::FilePath, 0, 0, "",
    "", nullptr, "", "", "",
    "template file of the TXT destination; empty or unreadable: the built-in template"},
  ConfigKey{Section::Channel, "LogFileTemplateHTML", Type::FilePath, 0, 0, "",
    "", nullptr, "", "", "",
    "template file of the HTML destination; empty or unreadable: the built-in template"},
  ConfigKey{Section::Channel, "HtmlBuiltinTemplate", Type::Choice, 0, 0, "CLASSIC, MODERN",
    "CLASSIC", nullptr, nullptr, "CLASSIC", "",
    "built-in template of the HTML destination when LogFileTemplateHTML names none: CLASSIC "
    "a plain table, MODERN a styled page with level colours, a fixed header row, parameters "
    "as a table, a filter box and level switches"},
  ConfigKey{Section::Channel, "LogFileTemplateXML", Type::FilePath, 0, 0, "",
    "", nullptr, "", "", "",
    "template file of the XML destination; empty or unreadable: the built-in template"},
  ConfigKey{Section::Channel, "ServerLogChannelName", Type::Text, 0, 0, "",
    "SectionStr", nullptr, "StdLog", "StdLog", "",
    "name of the channel on the log server (SVRCOM)"},
  ConfigKey{Section::Channel, "ServerConnectTimeout", Type::Integer, 1, kMaxInt, "",
    "3000", nullptr, nullptr, "3000", "ms",
    "longest wait for the log server to accept a connection (SVRCOM; a registered server started "
    "on demand included)"},
  ConfigKey{Section::Channel, "ServerHelloTimeout", Type::Integer, 1, kMaxInt, "",
    "3000", nullptr, nullptr, "3000", "ms",
    "longest wait for the log server's answer to a connection's first exchange (SVRCOM)"},
  ConfigKey{Section::Channel, "ServerReplyTimeout", Type::Integer, 1, kMaxInt, "",
    "5000", nullptr, nullptr, "5000", "ms",
    "longest wait for the log server's reply to one request, a batch included (SVRCOM); then the "
    "channel's thread reconnects and sends the batch again under the same numbers"},
  ConfigKey{Section::Channel, "RemoteCloseTime", Type::Integer, 0, kMaxInt, "",
    "5000", nullptr, nullptr, "5000", "ms",
    "how long closing a channel (CloseLogChannel, Deinitialize) keeps trying to deliver what is "
    "pending to an absent peer (SVRCOM, SYSLOG, JOURNAL), reconnecting, before the rest goes to "
    "the channel's spool; 0: one attempt"},
  ConfigKey{Section::Channel, "RemoteSpoolMaxSizeKB", Type::Integer, 1, kMaxInt, "",
    "102400", nullptr, nullptr, "102400", "KB",
    "largest spool a closing channel writes (SVRCOM, SYSLOG over TCP or LOCAL, JOURNAL); beyond it "
    "the strategy decides: UseStrategyDelOldMsg drops the oldest, otherwise the newest, and a "
    "dropped-messages note counts them"},
  ConfigKey{Section::Channel, "SyslogTransport", Type::Choice, 0, 0, "LOCAL, UDP, TCP",
    "LOCAL", nullptr, nullptr, "LOCAL", "",
    "how SYSLOG messages travel: LOCAL the local syslog socket, UDP datagrams, TCP a stream "
    "with octet-counting framing (a connect waits at most 5 s for the collector; one that does "
    "not answer is tried again at the next write). UDP may lose what the network drops, unseen; "
    "datagrams the socket refuses are counted in a dropped-messages note, and nothing is "
    "spooled"},
  ConfigKey{Section::Channel, "SyslogFormat", Type::Choice, 0, 0, "TRADITIONAL, RFC5424",
    "TRADITIONAL for SyslogTransport LOCAL, RFC5424 for UDP and TCP", nullptr, nullptr,
    "TRADITIONAL", "",
    "form of SYSLOG messages: TRADITIONAL \"<PRI>Mmm dd HH:MM:SS TAG[PID]: [module/case] text "
    "{name=value, ...}\" as syslog(3) writes it, which local daemons parse out of the box; "
    "RFC5424 with module, case, channel, level and the parameters as structured data"},
  ConfigKey{Section::Channel, "SyslogSocket", Type::FilePath, 0, 0, "",
    "/dev/log", nullptr, nullptr, "/dev/log", "",
    "the local syslog socket (SYSLOG with SyslogTransport LOCAL)"},
  ConfigKey{Section::Channel, "SyslogHost", Type::Text, 0, 0, "",
    "127.0.0.1", nullptr, nullptr, "127.0.0.1", "",
    "numeric IPv4 or IPv6 address of the syslog collector (SYSLOG over UDP or TCP)"},
  ConfigKey{Section::Channel, "SyslogPort", Type::Integer, 1, 65535, "",
    "514", nullptr, nullptr, "514", "",
    "port of the syslog collector (SYSLOG over UDP or TCP)"},
  ConfigKey{Section::Channel, "SyslogFacility", Type::Integer, 0, 23, "",
    "1", nullptr, nullptr, "1", "",
    "syslog facility of the channel's messages: 1 user, 16 to 23 local0 to local7 (SYSLOG)"},
  ConfigKey{Section::Channel, "JournalSocket", Type::FilePath, 0, 0, "",
    "/run/systemd/journal/socket", nullptr, nullptr, "/run/systemd/journal/socket", "",
    "the journal's native socket (JOURNAL)"},
  ConfigKey{Section::Channel, "ConsoleStream", Type::Choice, 0, 0, "STDERR, STDOUT",
    "STDERR", nullptr, nullptr, "STDERR", "",
    "the stream CONSOLE writes to; levels are coloured when it is a terminal and the "
    "environment variable NO_COLOR is unset or empty"},
  ConfigKey{Section::Channel, "ConsoleLayout", Type::Choice, 0, 0, "COMPACT, TEXT",
    "COMPACT", nullptr, nullptr, "COMPACT", "",
    "layout of CONSOLE: COMPACT one line of time, level name, module/case, text and "
    "{name=value, ...} per message; TEXT the message part of the built-in TXT template"},
  ConfigKey{Section::Channel, "PluginWindow", Type::Integer, 1, kMaxInt, "",
    "1024", nullptr, nullptr, "1024", "messages",
    "most messages a plugin destination (NATS) has out without an acknowledgement; while that "
    "many are out, new ones stay pending under the channel's strategy"},
  ConfigKey{Section::Channel, "NatsServers", Type::NameList, 0, 0, "",
    "nats://127.0.0.1:4222", nullptr, nullptr, "nats://127.0.0.1:4222", "",
    "comma-separated URLs of the NATS servers (NATS); the client fails over between them and "
    "reconnects without end; a tls:// URL requires TLS"},
  ConfigKey{Section::Channel, "NatsSubject", Type::Text, 0, 0, "",
    "orxlog.<host>.<channel>", nullptr, nullptr, "orxlog.<host>.<channel>", "",
    "subject the channel's messages are published to (NATS); in the default, host and channel "
    "are escaped for subjects (every byte but letters, digits and '-' as _ and two hex digits)"},
  ConfigKey{Section::Channel, "NatsStream", Type::Text, 0, 0, "",
    "", nullptr, nullptr, "", "",
    "JetStream stream that must exist before messages are published (NATS); empty: not checked"},
  ConfigKey{Section::Channel, "NatsCreateStream", Type::Boolean, 0, 0, "",
    "false", nullptr, nullptr, "false", "",
    "a missing NatsStream is created: file storage, one replica, the channel's subject, the "
    "server's default duplicate window (NATS)"},
  ConfigKey{Section::Channel, "NatsCredentialsFile", Type::FilePath, 0, 0, "",
    "", nullptr, nullptr, "", "",
    "NATS credentials file (user JWT and seed) the client authenticates with (NATS)"},
  ConfigKey{Section::Channel, "NatsTokenFile", Type::FilePath, 0, 0, "",
    "", nullptr, nullptr, "", "",
    "file holding the token the client authenticates with (NATS); the token itself never "
    "stands in the configuration"},
  ConfigKey{Section::Channel, "NatsTlsCaFile", Type::FilePath, 0, 0, "",
    "", nullptr, nullptr, "", "",
    "CA certificates the server's TLS certificate is checked against (NATS); empty: the "
    "system's"},
  ConfigKey{Section::Channel, "NatsAckTimeout", Type::Integer, 1, kMaxInt, "",
    "5000", nullptr, nullptr, "5000", "ms",
    "longest wait for a message's acknowledgement (NATS); then it is published again under the "
    "same id"},
};
// clang-format on

}  // namespace

// The result is a view of kKeys, not a copy, so calling this repeatedly costs next to nothing and
// pointers to rows may be kept. Because kKeys is constexpr, its contents exist before any code
// runs; even the initializer of a global object in another source file can call this. Callers see
// the rows as const and cannot change a description at run time.
std::span<const ConfigKey> ConfigKeyTable() {
  // The array converts to a span that carries its length, and std::array deduces that length from
  // the rows, so adding or removing a row needs no count changed anywhere. Among the text fields
  // only builtInValue and newChannelValue are null in some rows, and null differs from "":
  // LogFileUseSubDirectory has no built-in value (null), while PreRegisteredModules has one that
  // is empty. Test these two for null before making a string or string_view of them, since
  // building either from a null pointer is undefined.
  return kKeys;
}

// Scans the rows from the first one and stops at the first match, so a second row with the same
// section and name would never be found; keep the pair unique when adding keys. For a channel's
// key the section is ConfigSection::Channel whatever the channel is called, as the channel's own
// name plays no part here. For example, Channel with "LogMaxFiles" gives the row with minimum 1
// and engine default "5", while StdConfig with "LogMaxFiles" gives null, as do "logmaxfiles" and
// an empty name.
const ConfigKey* FindConfigKey(ConfigSection section, std::string_view name) {
  // A linear search is enough for a table of this size, and it leaves the rows free to stand in
  // reading order instead of being sorted by name. The lambda may capture the parameters by
  // reference because find_if is done with it before the function returns.
  auto found = std::find_if(kKeys.begin(), kKeys.end(), [&](const ConfigKey& key) {
    // The section is compared first, so the text comparison is skipped for rows of other sections.
    // As `name` is a string_view, key.name is converted to one too and the characters and lengths
    // are compared, not the addresses. The whole name has to match: "LogMaxFile" does not find
    // "LogMaxFiles". If both sides were const char*, this would compile but compare pointers.
    return key.section == section && key.name == name;
  });
  // The end iterator refers to no row and must not be dereferenced, hence the test first. `&*`
  // turns the iterator into a plain pointer, which is needed because a standard library may
  // implement array iterators as a class. The pointer leads into kKeys itself, so the caller must
  // not delete it.
  return found == kKeys.end() ? nullptr : &*found;
}

// Returns string literals, so the caller neither frees nor copies them. The text for a channel is
// a general label and not the name of a section: it serves for display, but looking it up in a
// CCRegionSet would not lead to the section of a particular channel.
const char* ConfigSectionLabel(ConfigSection section) {
  // There is no default case on purpose of the check it allows: a compiler that warns about
  // unhandled enumerators can then point here when ConfigSection gains a value.
  switch (section) {
    case ConfigSection::LoggingApplication:
      return "LoggingApplication";
    // The spelling is that of the section in the configuration file, where names are matched
    // exactly, so a change of letter case here would make the label differ from the real section.
    case ConfigSection::StdConfig:
      return "StdConfig";
    // Leaves the switch for the return below instead of returning here, so that the function has a
    // final return on every path.
    case ConfigSection::Channel:
      break;
  }
  // Reached for Channel, and also for a value cast to ConfigSection that matches no enumerator.
  // Without a return here such a value would run off the end of a non-void function, which is
  // undefined behaviour.
  return "channel";
}
