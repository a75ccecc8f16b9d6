/*
 * Turns each message into one binary record and opens each file with a header listing the names
 * that the records' indices refer to. Records and header are built in the shared m_buffer, which
 * is cleared first and then handed to the writer in one call.
 */
#include "engine/store/CCLogAdapterFileKLF.h"

#include <cstring>

#include "engine/base/CCIndexedStrStreamList.h"
#include "engine/file/CCFileWriteAdapter.h"
#include "engine/logging/CCBaseLog.h"
#include "engine/store/KlfEncoding.h"

namespace {

// The names of a registry in number order; a number without a name gives "" so that the
// positions still match the numbers.
std::vector<std::string> NamesInOrder(CCIndexedStrStreamList& names) {
  std::vector<std::string> list;
  const int count = names.Count();
  // With numbers 0 and 2 named "a" and "c" and number 1 unnamed, the list is "a", "", "c", so
  // index 2 still finds "c".
  for (int number = 0; number < count; ++number) {
    const CCStrStream* name = names.NameOf(static_cast<unsigned>(number));
    list.emplace_back(name != nullptr ? name->Text() : "");
  }
  return list;
}

}  // namespace

CCLogAdapterFileKLF::CCLogAdapterFileKLF(const CCLogAdapterArgs& args) : CCLogAdapterFile(args) {}

bool CCLogAdapterFileKLF::WriteMessage(CCBaseLog& message) {
  // Must not be null: strlen measures it, and the record's text ends at its first zero byte.
  const char* text = message.GetText();
  m_buffer.clear();
  AppendKlfRecord(m_buffer, {.level = message.GetLogLevel(),
                             .time = message.GetTime(),
                             .moduleIndex = ModuleNames().IndexOf(message.GetModule()),
                             .caseIndex = CaseNames().IndexOf(message.GetCase()),
                             .text = std::string_view(text, std::strlen(text))});
  // The view carries the length because records contain zero bytes: level 1 is stored as 01 00,
  // where a C string would end after one byte.
  Writer().WriteText(std::string_view(m_buffer));
  return true;
}

void CCLogAdapterFileKLF::WriteHeader() {
  m_buffer.clear();
  AppendKlfHeader(m_buffer, {.logInfo = GetInfoText(),
                             .computer = ComputerName(),
                             .application = GetApplicationName(),
                             .channel = GetChannelName(),
                             .modules = NamesInOrder(ModuleNames()),
                             .cases = NamesInOrder(CaseNames())});
  Writer().WriteText(std::string_view(m_buffer));
}

void CCLogAdapterFileKLF::PrepareSwitch(const std::string&) {}

void CCLogAdapterFileKLF::SetFileNames(const std::string&, bool) {}

std::string CCLogAdapterFileKLF::Extension() const {
  return "klf";
}
