#pragma once

#include "engine/store/CCLogAdapterFileTXT.h"

// Writes XML files made from a template ("LogFileTemplateXML", else the built-in template).
// Works as the text format does. The message text goes into a CDATA section, so only "]]>" is
// escaped in it; names and header and footer values are escaped for elements and attributes. In
// both, bytes XML cannot carry (most control characters, malformed UTF-8) become U+FFFD, so every
// file stays well-formed.
class CCLogAdapterFileXML : public CCLogAdapterFileTXT {
 public:
  explicit CCLogAdapterFileXML(const CCLogAdapterArgs& args);

  std::string Extension() const override;
  void AppendEscapedText(std::string& out, std::string_view text) const override;

 protected:
  void AppendEscapedValue(std::string& out, std::string_view text) const override;
};
