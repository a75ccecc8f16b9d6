#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/CCLogAdapterFile.h"
#include "engine/store/TemplatePieces.h"
#include "engine/store/TemplateSections.h"
#include "engine/store/TemplateVariables.h"

// What sets one template format apart: the key that names its template file, its built-in
// template (chosen by the channel's configuration), and how a template text splits into
// header, body and footer.
struct TemplateFormat {
  const char* key;
  const std::string& (*builtinTemplate)(const CCRegionSet& regions, const char* channel);
  TemplateSections (*parse)(std::string text);
};

// Writes text files made from a template ("LogFileTemplateTXT", else the built-in template): the
// header once at the top of every file, the body once per message ($Level$, $Timestamp$,
// $Module$, $Case$ and $Text$; also $LevelName$, the name of the most severe level bit,
// $PlainText$, the text without its parameter block, and $Parameters$, the named parameters on
// their own), and the footer, which always ends the file: it is written right after the header
// and is overwritten and written again around every message, so a file is a complete document
// whenever it is closed. The footer links the files of a run ($PreviousPage$, $NextPage$).
//
// A configuration change that alters the header or body starts a new file, which gets the new
// layout (the finished file keeps the footer of its own layout); a change of the footer alone
// rewrites the footer of the current file in place.
class CCLogAdapterFileTXT : public CCLogAdapterFile {
 public:
  explicit CCLogAdapterFileTXT(const CCLogAdapterArgs& args);

  bool Reconfigure(const CCRegionSet& regions, bool construction) override;
  bool WriteMessage(CCBaseLog& message) override;
  void WriteHeader() override;
  void PrepareSwitch(const std::string& newPath) override;
  void BeforeWrite() override;
  void AfterWrite() override;
  // The extension of the template file's name, else "txt".
  std::string Extension() const override;

 protected:
  CCLogAdapterFileTXT(const TemplateFormat& format, const CCLogAdapterArgs& args);

  // The text to write for every other value: names, header and footer values; what
  // AppendEscapedValue appends.
  std::string EscapeValue(std::string_view text) const;
  // Appends the text to write for a name or a header or footer value to out (unchanged here).
  virtual void AppendEscapedValue(std::string& out, std::string_view text) const;
  // Appends what $Parameters$ stands for: here "name=value, ..." with names and values as
  // AppendEscapedValue writes them.
  virtual void AppendParameters(std::string& out,
                                const std::map<std::string, std::string>& parameters);

  void OnFileOpened() override;
  void RollBackTo(std::int64_t openedSize) override;

  const std::string& TemplatePath() const { return m_templatePath; }

 private:
  void ApplyTemplate(const CCRegionSet& regions, bool construction);
  void UseSections(TemplateSections sections);
  void AppendBodyValue(std::string& out, std::size_t variable, CCBaseLog& message);
  const std::string& TimestampText(std::int64_t seconds);
  std::string LoadTemplate(const CCRegionSet& regions) const;
  bool CurrentFileHasContent() const;
  void PositionBeforeFooter();
  void RenderFooter();
  void WriteFooter();
  void WriteRenderedFooter();
  void RewriteFooter();
  std::vector<TemplateVariable> FileVariables(bool footer) const;
  void Write(const std::string& text);

  const TemplateFormat& m_format;
  TemplateSections m_sections;
  TemplatePieces m_body;                 // m_sections.body split into pieces
  std::string m_record;                  // one message's body, reused
  std::string m_footerText;              // the footer with the file's values, as last rendered
  std::int64_t m_timestampSeconds = -1;  // the time m_timestampText shows
  std::string m_timestampText;           // "" until a time was formatted
  std::optional<TemplateSections> m_nextSections;  // a new layout, taken up by the next file
  std::int64_t m_footerLength = 0;                 // of the footer that ends the current file
  std::int64_t m_openedFooterLength = 0;           // the same when the file was opened
  std::int64_t m_fileEnd = 0;  // where the file ended before the footer was rewritten
  std::string m_templatePath;
};
