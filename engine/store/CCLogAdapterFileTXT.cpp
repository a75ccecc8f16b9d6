#include "engine/store/CCLogAdapterFileTXT.h"

#include "engine/file/CCFileAdapterFactory.h"
#include "engine/logging/CCLogObject.h"
#include "engine/logging/ConfigRead.h"
#include "engine/logging/LogValueFormat.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/FileTruncate.h"
#include "engine/store/BuiltinTemplates.h"

namespace {

// A template file larger than this is not read (the built-in template stands in); reading stops
// there too should the file grow meanwhile.
constexpr std::int64_t kMaxTemplateSize = std::int64_t{4} * 1024 * 1024;

const std::string& TextTemplate(const CCRegionSet&, const char*) {
  return BuiltinTemplateTXT();
}

const TemplateFormat kTextFormat = {"LogFileTemplateTXT", TextTemplate, ParseLineTemplate};

// The body's variables, in the order in which a message body replaces them.
enum BodyVariable : std::size_t {
  kLevel,
  kTimestamp,
  kModule,
  kCase,
  kText,
  kLevelName,
  kPlainText,
  kParameters
};
constexpr std::string_view kBodyNames[] = {"$Level$", "$Timestamp$", "$Module$",    "$Case$",
                                           "$Text$",  "$LevelName$", "$PlainText$", "$Parameters$"};

// The template text of a file: every line (a CR before its LF dropped) followed by "\r\n"; a
// file that ends with a line feed has one more, empty, line. Nothing when it cannot be read.
std::optional<std::string> ReadTemplateFile(const std::string& path) {
  const auto status = orx::platform::GetFileStatus(path);
  if (!status || status->isDirectory || status->size > kMaxTemplateSize) return std::nullopt;
  const std::unique_ptr<CCFileReadAdapter> reader = CreateFileReadAdapter();
  if (!reader->Open(path.c_str())) return std::nullopt;
  std::string text;
  CCStrStream line;
  while (reader->ReadLine(line) >= 0 && text.size() <= kMaxTemplateSize) {
    text.append(line.Text(), static_cast<std::size_t>(line.Length())).append("\r\n");
  }
  return text;
}

}  // namespace

CCLogAdapterFileTXT::CCLogAdapterFileTXT(const CCLogAdapterArgs& args)
    : CCLogAdapterFileTXT(kTextFormat, args) {}

CCLogAdapterFileTXT::CCLogAdapterFileTXT(const TemplateFormat& format, const CCLogAdapterArgs& args)
    : CCLogAdapterFile(args), m_format(format) {
  ApplyTemplate(args.regions, true);
}

bool CCLogAdapterFileTXT::Reconfigure(const CCRegionSet& regions, bool construction) {
  ApplyTemplate(regions, construction);
  return CCLogAdapterFile::Reconfigure(regions, construction);
}

// The body is built in a buffer that keeps its capacity, so that a message costs no allocation.
bool CCLogAdapterFileTXT::WriteMessage(CCBaseLog& message) {
  m_record.clear();
  m_body.AppendTo(m_record, [this, &message](std::string& out, std::size_t variable) {
    AppendBodyValue(out, variable, message);
  });
  Write(m_record);
  return true;
}

void CCLogAdapterFileTXT::AppendBodyValue(std::string& out, std::size_t variable,
                                          CCBaseLog& message) {
  switch (variable) {
    case kLevel:
      out += LevelText(message.GetLogLevel());
      break;
    case kTimestamp:
      out += TimestampText(message.GetTime());
      break;
    case kModule:
      AppendEscapedValue(out, message.GetModule());
      break;
    case kCase:
      AppendEscapedValue(out, message.GetCase());
      break;
    case kText:
      AppendEscapedText(out, message.GetText());
      break;
    case kLevelName:
      AppendEscapedValue(out, FormatLevelName(message.GetLogLevel()));
      break;
    case kPlainText:
    case kParameters: {
      // Messages read back from files (exports) carry their parameters in the text only.
      auto* object = dynamic_cast<CCLogObject*>(&message);
      if (variable == kPlainText) {
        AppendEscapedText(out, object != nullptr ? object->PlainText() : message.GetText());
      } else if (object != nullptr && object->Parameters() != nullptr) {
        AppendParameters(out, *object->Parameters());
      }
      break;
    }
  }
}

void CCLogAdapterFileTXT::AppendParameters(std::string& out,
                                           const std::map<std::string, std::string>& parameters) {
  AppendParameterList(out, parameters, [this](std::string& text, std::string_view value) {
    AppendEscapedValue(text, value);
  });
}

// Messages of one second share their time stamp text: local time is converted once a second.
const std::string& CCLogAdapterFileTXT::TimestampText(std::int64_t seconds) {
  if (m_timestampText.empty() || seconds != m_timestampSeconds) {
    m_timestampSeconds = seconds;
    m_timestampText = CCTime(seconds).FormatDateTime();
  }
  return m_timestampText;
}

void CCLogAdapterFileTXT::WriteHeader() {
  if (m_nextSections) {
    UseSections(std::move(*m_nextSections));
    m_nextSections.reset();
  }
  m_fileEnd = Writer().GetPosition();
  Write(ReplaceVariables(m_sections.header, FileVariables(false), false));
  WriteFooter();
}

void CCLogAdapterFileTXT::PrepareSwitch(const std::string& newPath) {
  CCLogAdapterFile::PrepareSwitch(newPath);
  RewriteFooter();
}

void CCLogAdapterFileTXT::BeforeWrite() {
  PositionBeforeFooter();
}

// The footer's values change only with the file or between batches, so it is rendered then
// and written as rendered after every message.
void CCLogAdapterFileTXT::AfterWrite() {
  WriteRenderedFooter();
}

std::string CCLogAdapterFileTXT::Extension() const {
  const std::size_t dot = m_templatePath.rfind('.');
  if (dot == std::string::npos) return "txt";
  std::string extension = m_templatePath.substr(dot + 1);
  if (extension.empty() || extension.find_first_of("/\\") != std::string::npos) return "txt";
  return extension;
}

std::string CCLogAdapterFileTXT::EscapeValue(std::string_view text) const {
  std::string escaped;
  AppendEscapedValue(escaped, text);
  return escaped;
}

void CCLogAdapterFileTXT::AppendEscapedValue(std::string& out, std::string_view text) const {
  out += text;
}

// A new header or body waits for the next file, which is started at once; a new footer replaces
// the current file's footer in place. Changes are judged against the layout of the current file.
void CCLogAdapterFileTXT::ApplyTemplate(const CCRegionSet& regions, bool construction) {
  m_templatePath = ReadString(regions, GetChannelName(), m_format.key, "");
  TemplateSections sections = m_format.parse(LoadTemplate(regions));
  if (construction || !CurrentFileHasContent()) {
    UseSections(std::move(sections));
    m_nextSections.reset();
    return;
  }
  if (sections.header != m_sections.header || sections.body != m_sections.body) {
    m_nextSections = std::move(sections);
    if (OpenCurrentFile()) SwitchFile();
    CloseFile();
    return;
  }
  m_nextSections.reset();
  if (sections.footer == m_sections.footer) return;
  m_sections.footer = std::move(sections.footer);
  if (OpenCurrentFile()) RewriteFooter();
  CloseFile();
}

void CCLogAdapterFileTXT::UseSections(TemplateSections sections) {
  m_sections = std::move(sections);
  m_body = TemplatePieces(m_sections.body, kBodyNames, true);
}

std::string CCLogAdapterFileTXT::LoadTemplate(const CCRegionSet& regions) const {
  if (!m_templatePath.empty()) {
    if (std::optional<std::string> text = ReadTemplateFile(m_templatePath)) return std::move(*text);
  }
  return m_format.builtinTemplate(regions, GetChannelName());
}

bool CCLogAdapterFileTXT::CurrentFileHasContent() const {
  if (CurrentPath().empty()) return false;
  const auto status = orx::platform::GetFileStatus(CurrentPath());
  return status && !status->isDirectory && status->size > 0;
}

// Values may have changed since the last batch (a reconfiguration): the footer is rendered anew.
void CCLogAdapterFileTXT::OnFileOpened() {
  m_openedFooterLength = m_footerLength;
  RenderFooter();
}

// The footer written when the file was opened was overwritten by the first message: cut the file
// back to where that footer began and end it with the footer again.
void CCLogAdapterFileTXT::RollBackTo(std::int64_t openedSize) {
  const std::int64_t footerStart = openedSize - m_openedFooterLength;
  if (!orx::platform::TruncateFile(CurrentPath(), footerStart) ||
      !Writer().Open(CurrentPath().c_str()))
    return;
  m_fileEnd = footerStart;
  WriteFooter();
  Writer().Close();
}

// Places the next write where the footer begins, so that it is overwritten.
void CCLogAdapterFileTXT::PositionBeforeFooter() {
  m_fileEnd = Writer().GetPosition();
  Writer().SeekFromEnd(m_footerLength);
}

void CCLogAdapterFileTXT::RenderFooter() {
  m_footerText = ReplaceVariables(m_sections.footer, FileVariables(true), false);
}

// Writes the footer with the current values at the current position.
void CCLogAdapterFileTXT::WriteFooter() {
  RenderFooter();
  WriteRenderedFooter();
}

// Writes the footer as last rendered at the current position. When the file ends earlier than
// before (a shorter footer), the rest of the old content is cut off, so the file always ends with
// the footer.
void CCLogAdapterFileTXT::WriteRenderedFooter() {
  Write(m_footerText);
  m_footerLength = static_cast<std::int64_t>(m_footerText.size());
  const std::int64_t end = Writer().GetPosition();
  if (end >= 0 && end < m_fileEnd && Writer().Flush())
    orx::platform::TruncateFile(CurrentPath(), end);
  m_fileEnd = end;
}

// Replaces the footer at the end of the open file by the current one.
void CCLogAdapterFileTXT::RewriteFooter() {
  PositionBeforeFooter();
  WriteFooter();
}

std::vector<TemplateVariable> CCLogAdapterFileTXT::FileVariables(bool footer) const {
  std::vector<TemplateVariable> variables = {{"$ComputerName$", EscapeValue(ComputerName())},
                                             {"$Application$", EscapeValue(GetApplicationName())},
                                             {"$LogChannel$", EscapeValue(GetChannelName())},
                                             {"$CreateDate$", EscapeValue(CreateDate())},
                                             {"$CreateTime$", EscapeValue(CreateTime())},
                                             {"$CreateDateTime$", EscapeValue(CreateDateTime())},
                                             {"$LogfilePath$", EscapeValue(ShownFileDirectory())},
                                             {"$LogfileName$", EscapeValue(CurrentFileName())}};
  if (footer) {
    variables.push_back({"$PreviousPage$", EscapeValue(PreviousFileName())});
    variables.push_back({"$NextPage$", EscapeValue(NextFileName())});
  }
  return variables;
}

void CCLogAdapterFileTXT::Write(const std::string& text) {
  Writer().WriteText(std::string_view(text));
}
