/*
 * Finds the written part of a batch by parsing KLF files back into records and comparing them with
 * the batch. FindBatchPartInKlfFiles collects the file at path and the .klf files sorting behind
 * it, ReadRecords appends their records to one vector with module and case indices resolved to
 * names, and Matches compares a record with a batch record in the form the engine stores. Because
 * the files share that vector, a run may cross from one file into the next. The result is the
 * longest run, with the file and offset behind its last matching record.
 */
#include "log_server/KlfBatchFinder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/logging/NameLimit.h"
#include "engine/platform/DirectoryListing.h"
#include "engine/store/KlfEncoding.h"

namespace {

// The length is given because the literal begins with a NUL: built from the pointer alone, the
// view would be empty.
constexpr std::string_view kLineEnd("\0\n", 2);
constexpr std::string_view kDataLine = "[LOG-DATA]";

// One record of a file with its names resolved; a name the file cannot give is empty and
// matches any.
struct FileRecord {
  std::uint16_t level = 0;
  std::uint32_t time = 0;
  std::optional<std::string> module;
  std::optional<std::string> logCase;
  std::string text;
  bool engine = false;   // the engine's own (module LOG with one of its built-in cases)
  std::size_t file = 0;  // which of the files read
  std::int64_t end = 0;  // offset behind the record in its file
};

// Little-endian: the bytes 34 12 give 0x1234. Going through unsigned char keeps bytes from 0x80 on
// from being sign-extended. The caller makes sure that at + 1 lies within bytes.
std::uint16_t Read16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::uint32_t Read32(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(Read16(bytes, at)) |
         static_cast<std::uint32_t>(Read16(bytes, at + 2)) << 16;
}

// Only names closed by a tab count: "Modules=LOG\tNet\t" gives LOG and Net. An empty name keeps
// its place, since the position in the list is the index the records use.
std::vector<std::string> TabList(std::string_view line, std::string_view prefix) {
  std::vector<std::string> names;
  if (!line.starts_with(prefix)) return names;
  line.remove_prefix(prefix.size());
  for (std::size_t tab = line.find('\t'); tab != std::string_view::npos; tab = line.find('\t')) {
    names.emplace_back(line.substr(0, tab));
    line.remove_prefix(tab + 1);
  }
  return names;
}

// "Module '<name>' (<index>) ..." (or "Case '..."): adds the announced name to names.
void TakeAnnouncement(std::string_view text, std::string_view word,
                      std::vector<std::string>& names) {
  if (!text.starts_with(word)) return;
  // The last "' (" is taken, so a name containing these characters stays whole: "Module 'Net' (5)"
  // gives the name Net and the index 5.
  const std::size_t close = text.rfind("' (");
  const std::size_t end = close == std::string_view::npos ? close : text.find(')', close);
  if (end == std::string_view::npos) return;
  const std::string name(text.substr(word.size(), close - word.size()));
  std::size_t index = 0;
  for (const char c : text.substr(close + 3, end - close - 3)) {
    // Testing index before each further digit ends a long digit string early, before the number
    // can grow without bound.
    if (c < '0' || c > '9' || index > kKlfUnknownIndex) return;
    index = index * 10 + static_cast<std::size_t>(c - '0');
  }
  if (index >= kKlfUnknownIndex) return;
  if (names.size() <= index) names.resize(index + 1);
  // The first name of an index wins, whether from the header or an earlier announcement. Places
  // skipped by the resize stay empty, which NameAt reports as no name.
  if (names[index].empty()) names[index] = name;
}

std::optional<std::string> NameAt(const std::vector<std::string>& names, std::uint16_t index) {
  if (index >= names.size() || names[index].empty()) return std::nullopt;
  return names[index];
}

// Appends the records of one KLF file from offset on (from its first record when offset lies in
// the header); false when the file is not KLF.
bool ReadRecords(const std::string& path, std::size_t file, std::int64_t offset,
                 std::vector<FileRecord>& out) {
  std::ifstream in(path, std::ios::binary);
  const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string_view bytes(content);
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  // Collects the header lines up to the data line and leaves at on the first record. A file that
  // cannot be opened gives empty content and so ends here with false.
  while (lines.empty() || lines.back() != kDataLine) {
    const std::size_t end = bytes.find(kLineEnd, at);
    if (end == std::string_view::npos) return false;
    lines.push_back(bytes.substr(at, end - at));
    at = end + kLineEnd.size();
  }
  // The eight lines make the accesses to lines[5] and lines[6] below valid.
  if (lines.front() != "[LOG-HEADER]" || lines.size() < 8) return false;
  std::vector<std::string> modules = TabList(lines[5], "Modules=");
  std::vector<std::string> cases = TabList(lines[6], "Cases=");
  const std::size_t from =
      std::max<std::size_t>(at, static_cast<std::size_t>(std::max<std::int64_t>(offset, 0)));
  for (; at + kKlfFixedLength <= bytes.size();) {
    const std::uint16_t level = Read16(bytes, at);
    const std::size_t length = Read16(bytes, at + 10);
    // A zero level or length, or a record reaching past the end of the file, ends the reading; the
    // records before it stay in out. The zero test also keeps length - 1 below from wrapping.
    if (level == 0 || length == 0 || at + kKlfFixedLength + length > bytes.size()) break;
    FileRecord record;
    record.level = level;
    record.time = Read32(bytes, at + 2);
    const std::uint16_t module = Read16(bytes, at + 6);
    const std::uint16_t logCase = Read16(bytes, at + 8);
    // The stored length counts one byte more than the text: a length of 4 gives 3 characters.
    record.text = std::string(bytes.substr(at + kKlfFixedLength, length - 1));
    record.engine = module == 0 && logCase <= 2;
    // Announcements before the offset still name what follows it.
    if (module == 0 && logCase == 0) TakeAnnouncement(record.text, "Module '", modules);
    if (module == 0 && logCase == 1) TakeAnnouncement(record.text, "Case '", cases);
    // Resolved with the names known so far, so an announcement must be taken before this line and
    // does not reach records read earlier.
    record.module = NameAt(modules, module);
    record.logCase = NameAt(cases, logCase);
    record.file = file;
    at += kKlfFixedLength + length;
    record.end = static_cast<std::int64_t>(at);
    // With from at 500, a record ending at 500 is left out, and one that begins before 500 but
    // ends behind it is kept.
    if (record.end > static_cast<std::int64_t>(from)) out.push_back(std::move(record));
  }
  return true;
}

std::string_view CutName(std::string_view name) {
  return name.substr(0, std::min(name.find('\0'), kMaxNameLength));
}

bool Matches(const FileRecord& file, const orx::protocol::LogRecord& sent) {
  // Without a NUL, find gives npos and the whole text is kept.
  const std::string_view text = std::string_view(sent.text).substr(0, sent.text.find('\0'));
  const auto time = static_cast<std::uint32_t>(
      std::clamp<std::int64_t>(sent.timeStamp, 0, std::numeric_limits<std::uint32_t>::max()));
  // A batch record of level 0 matches level 1 in the file, one of level 20 matches 15, and a
  // negative time matches 0.
  return file.level == std::clamp<std::int16_t>(sent.level, 1, 15) && file.time == time &&
         file.text == text.substr(0, kKlfMaxTextLength) &&
         (!file.module || *file.module == CutName(sent.module)) &&
         (!file.logCase || *file.logCase == CutName(sent.logCase));
}

}  // namespace

KlfBatchPart FindBatchPartInKlfFiles(const std::string& path, std::int64_t offset,
                                     std::span<const orx::protocol::LogRecord> records) {
  const std::size_t slash = path.find_last_of('/');
  // Other formats cannot be read back.
  if (records.empty() || slash == std::string::npos || !path.ends_with(".klf")) return {};
  const std::string directory = path.substr(0, slash);
  const std::string name = path.substr(slash + 1);
  // The file at path comes first whatever the listing gives. The others are chosen by plain string
  // comparison, so their names must sort in the order they were written.
  std::vector<std::string> files{path};
  std::vector<std::string> names;
  orx::platform::ListDirectory(directory, "*.klf", names);
  for (const std::string& later : names)
    if (later > name) files.push_back(std::string(directory).append("/").append(later));
  std::vector<FileRecord> written;
  // The offset belongs to the first file alone. A file that is not KLF adds no records, so its
  // false result needs no handling.
  for (std::size_t file = 0; file < files.size(); ++file)
    ReadRecords(files[file], file, file == 0 ? offset : 0, written);
  // Runs that begin inside an earlier run cannot be longer than it, so each record is looked at
  // about once.
  KlfBatchPart best;
  for (std::size_t start = 0; start < written.size();) {
    if (!Matches(written[start], records[0])) {
      ++start;
      continue;
    }
    std::size_t at = start;
    std::size_t matched = 0;
    std::size_t last = start;
    // For a batch A, B, C and a file with A, an engine note, B, D, the note is stepped over and D
    // ends the run with two matched. Matches is asked first, so a batch record that looks like an
    // engine one still counts.
    while (at < written.size() && matched < records.size()) {
      if (Matches(written[at], records[matched])) {
        ++matched;
        last = at;
      } else if (!written[at].engine) {
        break;
      }
      ++at;
    }
    // Only a longer run replaces best, so the first of equally long ones stays. The end is taken
    // from the last match, not from engine records stepped over behind it.
    if (matched > best.count)
      best = KlfBatchPart{matched, files[written[last].file], written[last].end};
    if (matched == records.size() || at == written.size()) break;
    // Goes on with the record that broke the run, as that one may itself match records[0].
    start = std::max(start + 1, at);
  }
  return best;
}
