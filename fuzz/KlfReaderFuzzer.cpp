// Reads arbitrary bytes as a KLF file that grows while it is read: the input is written in pieces
// (their sizes taken from the input's first bytes), the store polls after each, and once in a
// while the file shrinks back. Every entry read must have a readable text, and the store must
// never hold more entries than its polls could give (a record has at least 14 bytes).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzScratch.h"
#include "viewer/core/CCLogStore.h"
#include "viewer/core/CCViewPort.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t piece = 1 + data[0] % 64;
  const bool shrink = (data[1] & 1) != 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::string path = ScratchDirectory() + "/input.klf";
  std::ofstream(path, std::ios::binary | std::ios::trunc).close();

  CCLogStore store(0, nullptr, false);
  auto& view = static_cast<CCViewPort&>(*store.GetViewPort(store.CreateViewPort(nullptr)));
  store.OpenLogFile(path.c_str());
  std::size_t written = 0;
  int appends = 0;
  int shrinks = 0;
  std::size_t budget = 0;  // entries the polls so far could have read at most
  const auto poll = [&] {
    budget += written / 14;
    store.PollFiles();
  };
  while (written < bytes.size()) {
    const std::size_t count = std::min(piece * 16, bytes.size() - written);
    std::ofstream(path, std::ios::binary | std::ios::app)
        .write(bytes.data() + written, static_cast<std::streamsize>(count));
    written += count;
    poll();
    if (shrink && ++appends % 3 == 0 && shrinks++ < 4) {
      // Shrinks the file in place, as a truncating writer would, under the mapping.
      written /= 2;
      std::filesystem::resize_file(path, written);
      poll();
    }
  }
  poll();
  for (int position = 0; position < view.GetCount(); ++position) {
    OrxLogMsg entry = view.GetEntry(position);
    (void)std::string(entry.GetText());
    (void)std::string(entry.GetModule());
  }
  if (static_cast<std::size_t>(view.GetCount()) > budget) std::abort();
  view.SetLevelFilter(6, true);
  return 0;
}
