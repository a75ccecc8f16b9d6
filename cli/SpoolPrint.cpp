/*
 * Turns one spool file into printed messages: the whole file is read into memory, ParseSpool
 * splits it into records, and each record becomes a text or JSON line in one output buffer.
 * Records read before a parse error are printed first; the error and its exit code come
 * afterwards, so damage at the end does not hide the messages before it.
 */
#include "cli/SpoolPrint.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "cli/CatExitCodes.h"
#include "cli/EntryFormat.h"
#include "engine/spool/SpoolRecord.h"

namespace {

std::string Hex(const std::string& bytes) {
  if (bytes.empty()) return "-";
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char byte : bytes) {
    // The cast comes before the shift because plain char may be signed; byte 0xAF gives "af".
    hex += kDigits[(static_cast<unsigned char>(byte) >> 4) & 0xF];
    hex += kDigits[static_cast<unsigned char>(byte) & 0xF];
  }
  return hex;
}

}  // namespace

int PrintSpool(const std::string& path, const std::string& format, bool terminal, bool colour) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "orxlogcat: cannot read '%s'\n", path.c_str());
    return kExitMissingFile;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<SpoolRecord> records;
  std::string error;
  const bool whole = orx::spool::ParseSpool(bytes, records, error);
  std::string out;
  for (const SpoolRecord& record : records) {
    const PrintedEntry entry{record.level,   record.time, record.module,
                             record.logCase, record.text, {}};
    if (format == "jsonl") {
      AppendJsonLine(out, entry, EntrySource{});
    } else {
      out += Hex(record.identity) + "\t" + std::to_string(record.sequence) + "\t";
      AppendTextLine(out, entry, terminal, colour);
    }
  }
  // fwrite may only fill stdio's buffer, so the flush is checked too; otherwise a full disk could
  // still end in kExitOk.
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
    return kExitOutput;
  if (whole) return kExitOk;
  std::fprintf(stderr, "orxlogcat: %s: %s\n", path.c_str(), error.c_str());
  // Without the magic and without a single record the file is taken for another kind; one readable
  // record or the right start makes it a damaged spool. substr also copes with a file shorter than
  // the magic.
  return records.empty() && bytes.substr(0, orx::spool::kMagic.size()) != orx::spool::kMagic
             ? kExitNotKlf
             : kExitDamaged;
}
