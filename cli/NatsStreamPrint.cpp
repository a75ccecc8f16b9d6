/*
 * Prints the messages of a JetStream stream as text lines or as their original JSON. PrintStream
 * splits the URL, connects, notes the stream's last sequence number and subscribes; then each
 * message is parsed, filtered by StreamFilter, formatted by Append and written to standard output.
 * Without follow, the noted number or a wait without a message ends the loop; with follow, it runs
 * until interrupted or until an error. StreamSession releases the NATS handles on every return
 * path.
 */
#include "cli/NatsStreamPrint.h"

#include <nats/nats.h>

#include <algorithm>
#include <cstdio>

#include "cli/CatExitCodes.h"
#include "cli/EntryFormat.h"
#include "cli/StreamMessage.h"
#include "cli/TimeArgument.h"
#include "viewer/core/CCRegex.h"

namespace {

// Also bounds how long an interrupt can go unnoticed, since the loop tests the flag only between
// waits.
constexpr int kWaitMs = 500;

int Fail(int code, const std::string& text) {
  std::fprintf(stderr, "orxlogcat: %s\n", text.c_str());
  return code;
}

std::string StatusText(natsStatus status) {
  const char* last = nats_GetLastError(nullptr);
  return std::string(natsStatus_GetText(status)) +
         (last != nullptr && *last != '\0' ? std::string(" (") + last + ")" : "");
}

// The connection and consumer of one run, ended in reverse order.
struct StreamSession {
  natsConnection* connection = nullptr;
  jsCtx* js = nullptr;
  natsSubscription* subscription = nullptr;
  // The order matters: the subscription depends on the context and connection, so it goes first.
  // After an early failure some handles are still null, which the Destroy calls accept.
  ~StreamSession() {
    if (subscription != nullptr) natsSubscription_Unsubscribe(subscription);
    natsSubscription_Destroy(subscription);
    jsCtx_Destroy(js);
    natsConnection_Destroy(connection);
  }
};

class StreamFilter {
 public:
  explicit StreamFilter(const CatOptions& options) : m_options(options) {}

  bool Shows(const StreamMessage& message) const {
    const auto level = message.numbers.find("level");
    const int bits = level == message.numbers.end() ? 0 : static_cast<int>(level->second);
    // Exact mode wants the same bits, otherwise one shared bit is enough. With a mask of 12, level
    // 5 passes the normal test (5 & 12 is 4) but fails the exact one. A message without a level
    // counts as 0 and so passes only an exact mask of 0.
    if (m_options.exactLevel ? bits != m_options.levelMask : (bits & m_options.levelMask) == 0)
      return false;
    if (!Listed(m_options.filter.modules, Member(message, "module"))) return false;
    if (!Listed(m_options.filter.cases, Member(message, "case"))) return false;
    const std::string& text = Member(message, "text");
    if (m_options.filter.grep.empty()) return true;
    // The pattern was compiled (and refused when bad) before the stream was opened.
    if (m_options.filter.grepRegex) return m_options.filter.grepRegex->Search(text);
    return text.find(m_options.filter.grep) != std::string::npos;
  }

  // Returns a reference into message, or to a static empty string when the member is absent, so
  // callers may keep views of it as long as message lives.
  static const std::string& Member(const StreamMessage& message, const std::string& name) {
    static const std::string kNone;
    const auto found = message.strings.find(name);
    return found == message.strings.end() ? kNone : found->second;
  }

 private:
  static bool Listed(const std::vector<std::string>& names, const std::string& name) {
    return names.empty() || std::find(names.begin(), names.end(), name) != names.end();
  }

  const CatOptions& m_options;
};

void Append(std::string& out, const StreamMessage& message, std::string_view payload,
            const CatOptions& options) {
  if (options.format == "jsonl") {
    out.append(payload);
    out += '\n';
    return;
  }
  const auto level = message.numbers.find("level");
  PrintedEntry entry;
  entry.level = level == message.numbers.end() ? 0 : static_cast<int>(level->second);
  entry.time = ParseTimeArgument(StreamFilter::Member(message, "time")).value_or(0);
  entry.module = StreamFilter::Member(message, "module");
  entry.logCase = StreamFilter::Member(message, "case");
  entry.text = StreamFilter::Member(message, "text");
  AppendTextLine(out, entry, options.terminal, options.colour);
}

}  // namespace

bool IsStreamUrl(const std::string& path) {
  return path.rfind("nats://", 0) == 0 || path.rfind("tls://", 0) == 0;
}

int PrintStream(const CatOptions& options, const std::atomic<bool>& interrupted) {
  const std::string& url = options.paths.front();
  const std::size_t hostAt = url.find("://") + 3;
  const std::size_t slash = url.find('/', hostAt);
  if (slash == std::string::npos || slash + 1 == url.size() ||
      url.find_first_of("/.*> ", slash + 1) != std::string::npos)
    return Fail(kExitUsage, "give a stream as nats://HOST:PORT/STREAM, not '" + url + "'");
  const std::string server = url.substr(0, slash);
  const std::string stream = url.substr(slash + 1);
  StreamSession session;
  natsStatus status = natsConnection_ConnectTo(&session.connection, server.c_str());
  if (status == NATS_OK)
    status = natsConnection_JetStream(&session.js, session.connection, nullptr);
  if (status != NATS_OK)
    return Fail(kExitMissingFile, "cannot connect to " + server + ": " + StatusText(status));
  jsStreamInfo* info = nullptr;
  status = js_GetStreamInfo(&info, session.js, stream.c_str(), nullptr, nullptr);
  if (status != NATS_OK)
    return Fail(kExitMissingFile,
                "no stream " + stream + " at " + server + ": " + StatusText(status));
  // These numbers and the subject are copied out because info is destroyed before they are used.
  const std::uint64_t last = info->State.LastSeq;
  const std::uint64_t held = info->State.Msgs;
  // The consumer needs a subject: the stream's own when it has one, else every subject.
  const std::string subject =
      info->Config->SubjectsLen == 1 ? info->Config->Subjects[0] : std::string(">");
  jsStreamInfo_Destroy(info);

  jsSubOptions subscribe;
  jsSubOptions_Init(&subscribe);
  subscribe.Stream = stream.c_str();
  subscribe.Ordered = true;
  if (options.since) {
    subscribe.Config.DeliverPolicy = js_DeliverByStartTime;
    // The option is in seconds, the NATS field in nanoseconds.
    subscribe.Config.OptStartTime = *options.since * 1000000000;
  }
  // An empty stream has no last message to reach, so the run ends here before a consumer is
  // created.
  if (!options.follow && held == 0) return kExitOk;
  status = js_SubscribeSync(&session.subscription, session.js, subject.c_str(), nullptr, &subscribe,
                            nullptr);
  if (status != NATS_OK)
    return Fail(kExitMissingFile, "cannot read the stream " + stream + ": " + StatusText(status));

  const StreamFilter filter(options);
  int code = kExitOk;
  std::string out;
  while (!interrupted.load()) {
    natsMsg* received = nullptr;
    status = natsSubscription_NextMsg(&received, session.subscription, kWaitMs);
    if (status == NATS_TIMEOUT) {
      // Nothing newer than the start's last message is printed without follow, and a consumer
      // that starts after the last message gets nothing at all.
      if (!options.follow) break;
      continue;
    }
    if (status != NATS_OK)
      return Fail(kExitMissingFile, "reading " + url + ": " + StatusText(status));
    jsMsgMetaData* meta = nullptr;
    std::uint64_t sequence = 0;
    // If the metadata cannot be read, sequence stays 0 and this message cannot end the loop; a
    // later message or the timeout does.
    if (natsMsg_GetMetaData(&meta, received) == NATS_OK) {
      sequence = meta->Sequence.Stream;
      jsMsgMetaData_Destroy(meta);
    }
    const std::string_view payload(natsMsg_GetData(received),
                                   static_cast<std::size_t>(natsMsg_GetDataLength(received)));
    StreamMessage message;
    std::string error;
    if (!StreamMessage::Parse(payload, message, error)) {
      std::fprintf(stderr, "orxlogcat: %s message %llu: %s\n", stream.c_str(),
                   static_cast<unsigned long long>(sequence), error.c_str());
      // Remembered rather than returned, so one bad message does not stop the messages after it
      // from being printed.
      code = kExitDamaged;
    } else if (filter.Shows(message) &&
               (!options.until ||
                ParseTimeArgument(StreamFilter::Member(message, "time")).value_or(0) <=
                    *options.until)) {
      out.clear();
      Append(out, message, payload, options);
      if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size())
        return Fail(kExitOutput, "standard output cannot be written");
    }
    // Must follow the printing, because payload is a view of this message's data.
    natsMsg_Destroy(received);
    if (options.follow) std::fflush(stdout);
    // Tested for filtered and damaged messages too: with last at 120, message 120 ends the run
    // even when it is not shown. Messages added after the start therefore do not prolong it.
    if (!options.follow && sequence >= last) break;
  }
  // Catches a write failure that stdio's buffering held back until now.
  if (std::fflush(stdout) != 0) return Fail(kExitOutput, "standard output cannot be written");
  return code;
}
