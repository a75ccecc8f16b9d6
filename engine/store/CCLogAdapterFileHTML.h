#pragma once

#include "engine/store/CCLogAdapterFileTXT.h"

// Writes HTML files made from a template ("LogFileTemplateHTML", else the built-in template that
// "HtmlBuiltinTemplate" chooses: CLASSIC, the plain table, or MODERN, a styled page).
// Works as the text format does; the template is split the HTML way (the document start in
// front of the comment is kept, and marker cells of a table are left out so that each message is
// one table row), and every value written is HTML-escaped, names and header values as well as the
// message text, so no log content can add markup to the page.
class CCLogAdapterFileHTML : public CCLogAdapterFileTXT {
 public:
  explicit CCLogAdapterFileHTML(const CCLogAdapterArgs& args);

  std::string Extension() const override;
  void AppendEscapedText(std::string& out, std::string_view text) const override;

 protected:
  void AppendEscapedValue(std::string& out, std::string_view text) const override;
  // $Parameters$ as a table of name and value rows (class "params").
  void AppendParameters(std::string& out,
                        const std::map<std::string, std::string>& parameters) override;
};
