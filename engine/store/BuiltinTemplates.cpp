/*
 * Joins lines into template text: "a" and "" give "a\r\n\r\n".
 */
#include "engine/store/BuiltinTemplates.h"

std::string JoinTemplateLines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (const std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}
