#include "config_manager/core/ConfigText.h"

#include <map>
#include <set>
#include <utility>

#include "engine/config/ConfigLine.h"

namespace {

using SectionKey = std::pair<std::string, std::string>;

bool IsOmitted(const std::string& section, std::string_view key) {
  return section == "StdConfig" && (key == "SourceType" || key == "SourceName");
}

// Whether the entry belongs in a file that never had it.
bool IsAdded(const std::string& section, const CCProperty& entry) {
  if (IsOmitted(section, entry.GetKey().View())) return false;
  return !(entry.GetValue().IsEmpty() && !entry.GetDefaultValue().IsEmpty());
}

// The line with its value replaced by `value`; everything around the value stays.
std::string WithValue(const std::string& text, const ConfigLine& parsed, const std::string& value) {
  if (!parsed.value.empty()) {
    const std::size_t at = static_cast<std::size_t>(parsed.value.data() - text.data());
    return text.substr(0, at) + value + text.substr(at + parsed.value.size());
  }
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos) return text + " = " + value;
  std::size_t at = equals + 1;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  const bool blankBefore = at > equals + 1;
  return text.substr(0, at) + (blankBefore ? "" : " ") + value + text.substr(at);
}

}  // namespace

void ConfigText::Load(std::string_view content) {
  m_byteOrderMark.clear();
  m_lines.clear();
  if (content.starts_with(kByteOrderMark)) {
    m_byteOrderMark = kByteOrderMark;
    content.remove_prefix(kByteOrderMark.size());
  }
  std::size_t crlf = 0;
  std::size_t lf = 0;
  while (!content.empty()) {
    const std::size_t newline = content.find('\n');
    Line line;
    if (newline == std::string_view::npos) {
      line.text = content;
      content = {};
    } else {
      const bool cr = newline > 0 && content[newline - 1] == '\r';
      line.text = content.substr(0, cr ? newline - 1 : newline);
      line.end = cr ? "\r\n" : "\n";
      ++(cr ? crlf : lf);
      content.remove_prefix(newline + 1);
    }
    m_lines.push_back(std::move(line));
  }
  m_lineEnd = lf > crlf ? "\n" : "\r\n";
}

void ConfigText::RenameSection(const std::string& name, const std::string& newName) {
  for (Line& line : m_lines) {
    const ConfigLine parsed = ConfigLine::Parse(line.text);
    if (parsed.kind == ConfigLine::Kind::Section && parsed.name == name) {
      line.text = "[" + newName + "]";
    }
  }
}

void ConfigText::RemoveSection(const std::string& name) {
  std::vector<Line> kept;
  bool inRemoved = false;
  for (Line& line : m_lines) {
    const ConfigLine parsed = ConfigLine::Parse(line.text);
    if (parsed.kind == ConfigLine::Kind::Section) inRemoved = parsed.name == name;
    if (!inRemoved) kept.push_back(std::move(line));
  }
  m_lines = std::move(kept);
}

std::size_t ConfigText::LineOf(const std::string& section, const std::string& key) const {
  std::size_t found = 0;
  bool inSection = false;
  for (std::size_t i = 0; i < m_lines.size(); ++i) {
    const ConfigLine parsed = ConfigLine::Parse(m_lines[i].text);
    if (parsed.kind == ConfigLine::Kind::Section) {
      inSection = parsed.name == section;
      if (inSection && key.empty() && found == 0) found = i + 1;
    } else if (inSection && !key.empty() && parsed.kind == ConfigLine::Kind::Entry &&
               parsed.name == key) {
      found = i + 1;
    }
  }
  return found;
}

std::vector<std::pair<std::size_t, std::string>> ConfigText::ValuesCutAtApostrophe() const {
  std::vector<std::pair<std::size_t, std::string>> cut;
  for (std::size_t i = 0; i < m_lines.size(); ++i) {
    const std::string& text = m_lines[i].text;
    const ConfigLine parsed = ConfigLine::Parse(text);
    if (parsed.kind != ConfigLine::Kind::Entry || parsed.value.empty()) continue;
    const std::size_t end =
        static_cast<std::size_t>(parsed.value.data() - text.data()) + parsed.value.size();
    if (end < text.size() && text[end] == '\'') cut.emplace_back(i + 1, std::string(parsed.value));
  }
  return cut;
}

std::string ConfigText::Merge(const CCRegionSet& set) const {
  // Where each section's and key's last occurrence is, and where new keys of a section go.
  std::vector<std::string> sectionOf(m_lines.size());
  std::map<SectionKey, std::size_t> lastEntry;
  std::map<std::string, std::size_t> insertAfter;
  std::string current;
  bool inSection = false;
  for (std::size_t i = 0; i < m_lines.size(); ++i) {
    const ConfigLine parsed = ConfigLine::Parse(m_lines[i].text);
    if (parsed.kind == ConfigLine::Kind::Section) {
      current = std::string(parsed.name);
      inSection = true;
      insertAfter[current] = i;
    } else if (parsed.kind == ConfigLine::Kind::Entry && inSection) {
      lastEntry[{current, std::string(parsed.name)}] = i;
      insertAfter[current] = i;
    }
    sectionOf[i] = inSection ? current : std::string();
  }
  std::map<std::size_t, std::string> additions;
  std::string newSections;
  for (const CCPropertySet& section : set) {
    const std::string name(section.GetName().View());
    std::string lines;
    for (const CCProperty& entry : section) {
      if (lastEntry.count({name, std::string(entry.GetKey().View())}) || !IsAdded(name, entry)) {
        continue;
      }
      lines.append(entry.GetKey().View()).append(" = ").append(entry.GetValue().View());
      lines += m_lineEnd;
    }
    const auto found = insertAfter.find(name);
    if (found != insertAfter.end()) {
      if (!lines.empty()) additions[found->second] += lines;
    } else if (!lines.empty() || name != "StdConfig") {
      newSections.append("[").append(name).append("]").append(m_lineEnd).append(lines);
    }
  }
  std::string text = m_byteOrderMark;
  for (std::size_t i = 0; i < m_lines.size(); ++i) {
    const Line& line = m_lines[i];
    const ConfigLine parsed = ConfigLine::Parse(line.text);
    const bool inKeptSection =
        sectionOf[i].empty() || set.FindSection(sectionOf[i].c_str()) != nullptr;
    if (!inKeptSection) continue;
    if (parsed.kind == ConfigLine::Kind::Entry && !sectionOf[i].empty()) {
      const CCPropertySet* section = set.FindSection(sectionOf[i].c_str());
      const CCProperty* entry = section->Find(std::string(parsed.name).c_str());
      if (entry == nullptr) continue;  // removed
      const bool effective = lastEntry.at({sectionOf[i], std::string(parsed.name)}) == i;
      if (effective && entry->GetValue().View() != parsed.value) {
        text += WithValue(line.text, parsed, std::string(entry->GetValue().View()));
      } else {
        text += line.text;
      }
    } else {
      text += line.text;
    }
    // A last line without a line end gets one when something follows it.
    const auto added = additions.find(i);
    const bool more = added != additions.end() || i + 1 < m_lines.size() || !newSections.empty();
    text += line.end.empty() && more ? m_lineEnd : line.end;
    if (added != additions.end()) text += added->second;
  }
  if (!newSections.empty() && !text.empty() && !text.ends_with(m_lineEnd + m_lineEnd) &&
      text.size() > m_byteOrderMark.size()) {
    text += m_lineEnd;
  }
  return text + newSections;
}
