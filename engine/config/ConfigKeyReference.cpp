/*
 * Renders the rows of ConfigKeyTable, in table order, as one Markdown string.
 * ConfigKeyMarkdownTable builds a row from the section label, the texts of Values and Default, and
 * the meaning, with Cell escaping characters that would break the table.
 */
#include "engine/config/ConfigKeyReference.h"

#include "engine/config/ConfigKeyTable.h"

namespace {

// Table text: "empty" for an empty value; angle brackets and bars cannot stand as they are.
std::string Cell(const char* value) {
  // `value` must not be null, as it is read at once; Default tests the built-in value before
  // passing it.
  if (*value == '\0') return "empty";
  std::string text;
  for (const char* c = value; *c != '\0'; ++c) {
    switch (*c) {
      case '<':
        text += "&lt;";
        break;
      case '>':
        text += "&gt;";
        break;
      case '|':
        text += "\\|";
        break;
      default:
        text += *c;
    }
  }
  return text;
}

std::string Values(const ConfigKey& key) {
  switch (key.type) {
    case ConfigValueType::Integer:
      // The bounds are used for integers alone; SyslogPort gives "integer 1 to 65535".
      return "integer " + std::to_string(key.minimum) + " to " + std::to_string(key.maximum);
    case ConfigValueType::Boolean:
      return "boolean";
    case ConfigValueType::Choice:
      return Cell(key.choices);
    case ConfigValueType::NameList:
      return "list of names";
    case ConfigValueType::FilterList:
      return "boolean or list of names";
    case ConfigValueType::FilePath:
      return "file path";
    case ConfigValueType::Directory:
      return "directory";
    case ConfigValueType::Text:
      break;
  }
  return "text";
}

std::string Default(const ConfigKey& key) {
  std::string text = Cell(key.engineDefault);
  // Compares the characters, not the pointers, so equal texts are not shown twice. A built-in
  // value of "" that differs from the engine default appears as "empty", whereas null adds
  // nothing.
  if (key.builtInValue != nullptr && std::string(key.builtInValue) != key.engineDefault) {
    text += "; built-in configuration: " + Cell(key.builtInValue);
  }
  return text;
}

}  // namespace

std::string ConfigKeyMarkdownTable() {
  std::string table =
      "| section | key | values | default | unit | meaning |\n"
      "|---|---|---|---|---|---|\n";
  for (const ConfigKey& key : ConfigKeyTable()) {
    table += std::string("| ") + ConfigSectionLabel(key.section) + " | `" + key.name + "` | " +
             Values(key) + " | " + Default(key) + " | " + key.unit + " | " + Cell(key.meaning) +
             " |\n";
  }
  return table;
}
