#pragma once

#include <string>

#include "engine/store/CCLogAdapterFile.h"

// Writes KLF files: a header of eight text lines naming the computer, application, channel and
// the channel's module and case names known when the file is created, then one binary record per
// message carrying 16-bit indices into those names (see KlfEncoding.h). The message itself is
// never changed; a text longer than a record can carry is cut in the record only.
class CCLogAdapterFileKLF : public CCLogAdapterFile {
 public:
  explicit CCLogAdapterFileKLF(const CCLogAdapterArgs& args);

  bool WriteMessage(CCBaseLog& message) override;
  void WriteHeader() override;
  // KLF files carry no page links or creation texts.
  void PrepareSwitch(const std::string& newPath) override;
  void SetFileNames(const std::string& previousPath, bool keepPrevious) override;
  std::string Extension() const override;

 private:
  std::string m_buffer;  // one record or the header, reused so that writing allocates nothing
};
