// The caller's side of logging, one step at a time: creating a message (names the channel knows,
// and names it has to register), filling it, sending it, and the admission step that puts a
// sent message on the channel's pending list. Steps that need prepared messages run in batches:
// the preparation is not timed, and the figures are per message (items per second).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <orxloglib2/OrxLogLib.h>

#include "bench/common/Workload.h"
#include "bench/micro/EngineBenchSetup.h"
#include "engine/logging/CCModuleLogging.h"

namespace orx::bench {
namespace {

constexpr int kBatch = 1000;

OrxLogMsg NewMessage() {
  return EngineBenchSetup::Current().Channel().CreateLogMsg(kModule, kCase, LEVEL_INFO);
}

void Fill(OrxLogMsg& message, int id) {
  message << kText << id;
  message.AddParam("msgid", id);
}

// Creating and dropping (cancelling) a message whose module and case the channel knows.
void CreateLogMsgKnownNames(benchmark::State& state) {
  for (auto _ : state) {
    OrxLogMsg message = NewMessage();
    benchmark::DoNotOptimize(message.GetBaseLog());
    message.Cancel();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CreateLogMsgKnownNames);

// Every message brings a module name the channel has not seen: registration and its notice.
void CreateLogMsgNewNames(benchmark::State& state) {
  static int nextName = 0;
  std::vector<std::string> names(kBatch);
  for (auto _ : state) {
    state.PauseTiming();
    EngineBenchSetup::Current().DropPending();  // the notices of the previous batch
    for (auto& name : names) name = "Module" + std::to_string(nextName++);
    state.ResumeTiming();
    for (const auto& name : names) {
      OrxLogMsg message =
          EngineBenchSetup::Current().Channel().CreateLogMsg(name.c_str(), kCase, LEVEL_INFO);
      message.Cancel();
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(CreateLogMsgNewNames);

// Text, one integer and one named parameter into a fresh message.
void FillMessage(benchmark::State& state) {
  std::vector<OrxLogMsg> messages(kBatch);
  for (auto _ : state) {
    state.PauseTiming();
    for (auto& message : messages) message = NewMessage();
    state.ResumeTiming();
    for (int i = 0; i < kBatch; ++i) Fill(messages[i], i);
    state.PauseTiming();
    for (auto& message : messages) message.Cancel();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(FillMessage);

// Send of a filled message: the send lock, the parameter block, admission and the pending list.
void Send(benchmark::State& state) {
  std::vector<OrxLogMsg> messages(kBatch);
  for (auto _ : state) {
    state.PauseTiming();
    EngineBenchSetup::Current().DropPending();
    for (int i = 0; i < kBatch; ++i) {
      messages[i] = NewMessage();
      Fill(messages[i], i);
    }
    state.ResumeTiming();
    for (auto& message : messages) message.Send();
  }
  EngineBenchSetup::Current().DropPending();
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(Send);

// The admission step alone: strategy check and one append to the pending list.
void AdmissionStep(benchmark::State& state) {
  OrxLogMsg message = NewMessage();
  Fill(message, 1);
  CCModuleLogging& module = EngineBenchSetup::Current().Module();
  for (auto _ : state) {
    state.PauseTiming();
    EngineBenchSetup::Current().DropPending();
    state.ResumeTiming();
    for (int i = 0; i < kBatch; ++i) module.AppendSent(*message.GetBaseLog());
  }
  EngineBenchSetup::Current().DropPending();
  message.Cancel();
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(AdmissionStep);

}  // namespace
}  // namespace orx::bench
