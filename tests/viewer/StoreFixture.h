/*
 * Gives the viewer tests a temporary directory, a store and a view port, and turns what the view
 * port shows into plain values that matchers can compare. The view port exists before a test opens
 * a file. Entries come in when the test calls PollFiles, and Shown and Texts read the view afresh
 * at each call.
 */
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/logging/CCBaseLog.h"
#include "support/TempDir.h"
#include "viewer/core/CCLogStore.h"
#include "viewer/core/CCViewPort.h"

// What a view port shows of one entry.
struct ShownEntry {
  int level;
  std::int64_t time;
  std::string module;
  std::string logCase;
  std::string text;
  bool operator==(const ShownEntry&) const = default;
};

// GoogleTest uses this to print an entry readably when a comparison fails.
inline std::ostream& operator<<(std::ostream& out, const ShownEntry& entry) {
  return out << entry.level << ' ' << entry.time << " [" << entry.module << "] [" << entry.logCase
             << "] " << entry.text;
}

// A store polled by the test itself, with one view port over it.
class StoreFixture : public ::testing::Test {
 protected:
  void SetUp() override { m_viewPortId = m_store.CreateViewPort(nullptr); }

  CCViewPort& View() { return static_cast<CCViewPort&>(*m_store.GetViewPort(m_viewPortId)); }

  // Copies the texts into strings, so the result does not depend on later polls or filter changes.
  std::vector<ShownEntry> Shown() {
    std::vector<ShownEntry> shown;
    for (int position = 0; position < View().GetCount(); ++position) {
      OrxLogMsg entry = View().GetEntry(position);
      shown.push_back({entry.GetLogLevel(), entry.GetBaseLog()->GetTime(), entry.GetModule(),
                       entry.GetCase(), entry.GetText()});
    }
    return shown;
  }

  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const ShownEntry& entry : Shown()) texts.push_back(entry.text);
    return texts;
  }

  // Appends bytes to a file of the temporary directory.
  void Append(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
  }

  // Declared before the store, so it is destroyed after it.
  TempDir m_dir;
  CCLogStore m_store{0, nullptr, false};
  int m_viewPortId = 0;
};
