/*
 * Builds the complete file text in memory and hands it to ReplaceFileContent after the last
 * section was accepted, so a name that cannot be stored stops the write before the file is
 * touched. Write and Format share AppendSections, which descends to AppendSection and AppendEntry;
 * both test a line by parsing it with the reader's ConfigLine before appending it. Fail sets the
 * description and returns false, which the callers pass up.
 */
#include "engine/config/CCConfigWriter.h"

#include <string>

#include "engine/config/ConfigLine.h"
#include "engine/platform/FileReplace.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kIndent = 3;
constexpr std::size_t kKeyWidth = 30;

bool HasLineFeed(const CCStrStream& text) {
  return text.View().find('\n') != std::string_view::npos;
}

// Matches by exact bytes. A skipped entry is not checked either, and the header of StdConfig is
// still written when nothing else is in it.
bool IsOmitted(const CCPropertySet& section, const CCProperty& entry) {
  return section.GetName() == "StdConfig" &&
         (entry.GetKey() == "SourceType" || entry.GetKey() == "SourceName");
}

std::string Quoted(const CCStrStream& text) {
  return "'" + std::string(text.View()) + "'";
}

}  // namespace

bool CCConfigWriter::Write(const CCRegionSet& set, const char* fileName) {
  m_fileName.Assign(fileName);
  m_errorDescription.Assign("");
  if (m_fileName.IsEmpty()) return Fail("no file name given");
  std::string text;
  if (!AppendSections(set, text)) return false;
  std::string reason;
  if (orx::platform::ReplaceFileContent(m_fileName.Text(), text, reason)) return true;
  return Fail(reason);
}

bool CCConfigWriter::Format(const CCRegionSet& set, std::string& text) {
  // With the name cleared, Fail leaves the file part out of its message. After a failure `text`
  // keeps what was appended before the bad name.
  m_fileName.Assign("");
  m_errorDescription.Assign("");
  text.clear();
  return AppendSections(set, text);
}

bool CCConfigWriter::AppendSections(const CCRegionSet& set, std::string& text) {
  for (const CCPropertySet& section : set) {
    if (!AppendSection(section, text)) return false;
  }
  return true;
}

bool CCConfigWriter::AppendSection(const CCPropertySet& section, std::string& text) {
  std::string header = "[" + std::string(section.GetName().View()) + "]";
  ConfigLine parsed = ConfigLine::Parse(header);
  if (HasLineFeed(section.GetName()) || parsed.kind != ConfigLine::Kind::Section ||
      parsed.name != section.GetName().View()) {
    return Fail("section name " + Quoted(section.GetName()) + " cannot be stored");
  }
  text.append(header).append(kLineEnd);
  for (const CCProperty& entry : section) {
    if (IsOmitted(section, entry)) continue;
    if (!AppendEntry(section, entry, text)) return false;
  }
  text.append(kLineEnd);
  return true;
}

bool CCConfigWriter::AppendEntry(const CCPropertySet& section, const CCProperty& entry,
                                 std::string& text) {
  // "   %-30s = " and the value.
  std::string line(kIndent, ' ');
  line.append(entry.GetKey().View());
  if (line.size() < kIndent + kKeyWidth) line.resize(kIndent + kKeyWidth, ' ');
  line.append(" = ").append(entry.GetValue().View());
  std::string where = " in section " + Quoted(section.GetName());
  ConfigLine parsed = ConfigLine::Parse(line);
  // Compares the kind and the key but not the value, so a value that reads back trimmed does not
  // fail the write.
  if (HasLineFeed(entry.GetKey()) || parsed.kind != ConfigLine::Kind::Entry ||
      parsed.name != entry.GetKey().View()) {
    return Fail("key " + Quoted(entry.GetKey()) + where + " cannot be stored");
  }
  if (HasLineFeed(entry.GetValue())) {
    return Fail("value of key " + Quoted(entry.GetKey()) + where + " contains a line break");
  }
  text.append(line).append(kLineEnd);
  return true;
}

bool CCConfigWriter::Fail(const std::string& detail) {
  m_errorDescription.Assign("Cannot write config file");
  if (!m_fileName.IsEmpty()) m_errorDescription.Append(": ").Append(Quoted(m_fileName).c_str());
  m_errorDescription.Append(" (").Append(detail.c_str()).Append(")");
  return false;
}
