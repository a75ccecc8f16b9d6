#include "engine/config/CCConfigAdapterFile.h"

#include <exception>

#include "engine/config/ConfigLine.h"
#include "engine/file/CCFileAdapterFactory.h"

namespace {

constexpr std::int16_t kCannotOpen = -1001;
constexpr std::int16_t kTooLarge = -1002;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

CCConfigAdapterFile::CCConfigAdapterFile(CCRegionSet& set)
    : CCConfigAdapter(set), m_reader(CreateFileReadAdapter()) {
  CCConfigAdapterFile::Read(set);
}

bool CCConfigAdapterFile::Read(CCRegionSet& set) {
  ClearError();
  if (GetSourceName().IsEmpty()) return true;
  if (!m_reader->Open(GetSourceName().Text())) {
    return Fail(kCannotOpen, "Cannot open config file: ");
  }
  bool complete = false;
  try {
    complete = ReadLines(set);
  } catch (const std::exception&) {
    // Only allocation can fail here: report it as a file too large to read.
  }
  m_reader->Close();
  if (!complete) return Fail(kTooLarge, "Config file too large: ");
  m_lastRead = CCTime();
  return true;
}

// Applies the file line by line. The size is checked first so that no single line can be larger
// than the limit, and counted while reading in case the file grows meanwhile. A file that grows
// beyond the limit while it is read leaves what was read so far in the set.
bool CCConfigAdapterFile::ReadLines(CCRegionSet& set) {
  if (m_reader->GetFileSize(GetSourceName().Text()) > kMaxFileBytes) return false;
  CCPropertySet* section = nullptr;
  std::int64_t total = 0;
  CCStrStream line;
  for (int length; (length = m_reader->ReadLine(line)) >= 0;) {
    const bool first = total == 0;
    total += length + 1;
    if (total > kMaxFileBytes + 1) return false;
    // A line is text: it ends at a NUL byte, if the file holds one.
    std::string_view text = line.View().substr(0, line.View().find('\0'));
    // Editors that save UTF-8 may put a byte-order mark first; it is not part of the text.
    if (first && text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    ConfigLine parsed = ConfigLine::Parse(text);
    if (parsed.kind == ConfigLine::Kind::Section) {
      section = &set.ProvideSection(CCStrStream(parsed.name).Text());
    } else if (parsed.kind == ConfigLine::Kind::Entry && section) {
      section->SetValue(CCStrStream(parsed.name).Text(), CCStrStream(parsed.value).Text());
    }
  }
  return true;
}

bool CCConfigAdapterFile::HasChanged() {
  CCTime modified = m_reader->GetModificationTime(GetSourceName().Text());
  return modified.Seconds() > 0 && modified >= m_lastRead;
}

bool CCConfigAdapterFile::Fail(std::int16_t code, const char* text) {
  CCStrStream description(text);
  description.AppendChar('\'').Append(GetSourceName()).AppendChar('\'');
  SetError(code, description);
  return false;
}

std::unique_ptr<CCConfigAdapter> CreateConfigAdapter(CCRegionSet& set) {
  return std::make_unique<CCConfigAdapterFile>(set);
}
