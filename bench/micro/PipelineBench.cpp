// The channel thread's side: one KLF record written into an open file (the channel's name
// registries looked up, the record encoded and buffered), and one WritePending batch of 10000
// messages (file opened, records written, file closed, handles let go). Both write into the
// set-up's temporary directory; the iteration counts are fixed to bound the files' size.
#include <benchmark/benchmark.h>

#include <vector>

#include <orxloglib2/OrxLogLib.h>

#include "bench/common/Workload.h"
#include "bench/micro/EngineBenchSetup.h"
#include "engine/config/CCRegionSet.h"
#include "engine/logging/CCModuleLogging.h"
#include "engine/store/CCLogAdapterFileKLF.h"

namespace orx::bench {
namespace {

constexpr int kBatchMessages = 10000;

OrxLogMsg FilledMessage(int id) {
  OrxLogMsg message =
      EngineBenchSetup::Current().Channel().CreateLogMsg(kModule, kCase, LEVEL_INFO);
  message << kText << kIdMarker << id;
  return message;
}

// A KLF adapter of its own over the channel's registries, writing into a folder of the set-up's
// directory. No channel thread drives it, so the benchmark's thread is its only writer.
class OwnKlfAdapter final : public CCLogAdapterFileKLF {
 public:
  OwnKlfAdapter(CCModuleLogging& module, const CCRegionSet& regions)
      : CCLogAdapterFileKLF({"Micro", module.ModuleNames(), module.CaseNames(), "", regions}) {}
  using CCLogAdapterFile::CloseFile;
  using CCLogAdapterFile::EnsureOpen;
};

CCRegionSet OwnAdapterRegions(const char* folder) {
  CCRegionSet regions;
  const std::string directory = (EngineBenchSetup::Current().Directory() / folder).string();
  regions.SetValue("Micro", "LogDirectory", directory.c_str());
  regions.SetValue("Micro", "LogMaxFileSizeKB", "1000000");
  regions.SetValue("Micro", "LogMaxFiles", "0");
  return regions;
}

void KlfRecordWrite(benchmark::State& state) {
  OwnKlfAdapter adapter(EngineBenchSetup::Current().Module(), OwnAdapterRegions("records"));
  if (!adapter.EnsureOpen()) {
    state.SkipWithError("cannot open the KLF file");
    return;
  }
  OrxLogMsg message = FilledMessage(1);
  for (auto _ : state) adapter.WriteMessage(*message.GetBaseLog());
  adapter.CloseFile();
  message.Cancel();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(KlfRecordWrite)->Iterations(1'000'000);

// The channel's own adapter would race with the channel's thread, which writes it too.
void WritePendingBatch(benchmark::State& state) {
  OwnKlfAdapter adapter(EngineBenchSetup::Current().Module(), OwnAdapterRegions("batches"));
  std::vector<OrxLogMsg> messages;
  for (int id = 0; id < kBatchMessages; ++id) messages.push_back(FilledMessage(id));
  for (auto _ : state) {
    state.PauseTiming();
    for (auto& message : messages) adapter.Pending().PushBack(*message.GetBaseLog());
    state.ResumeTiming();
    adapter.WritePending();
  }
  for (auto& message : messages) message.Cancel();
  state.SetItemsProcessed(state.iterations() * kBatchMessages);
}
BENCHMARK(WritePendingBatch)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orx::bench
