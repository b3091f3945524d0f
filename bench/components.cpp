// The component model's costs: server memory per control (live heap bytes,
// counted by replacing operator new), JavaScript bytes per control, and the
// time to build and finish a reply of 1,000 controls. A typical control here
// has five properties set: text, colour, bounds, hint and enabled.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "components/zeb_control.h"
#include "js/ext_request.h"
#include "js/ext_session.h"
#include "js/thread_scope.h"
#include "bench_session.h"

namespace {

std::atomic<long long> gLiveBytes{0};

}  // namespace

// Every allocation carries its size in front, so that the live total is exact.
// (The compiler cannot see that the replaced operators pair malloc and free.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t Size) {
  auto* Block = static_cast<std::size_t*>(std::malloc(Size + sizeof(std::max_align_t)));
  if (!Block) throw std::bad_alloc();
  *Block = Size;
  gLiveBytes += static_cast<long long>(Size);
  return reinterpret_cast<char*>(Block) + sizeof(std::max_align_t);
}
void operator delete(void* P) noexcept {
  if (!P) return;
  auto* Block = reinterpret_cast<std::size_t*>(static_cast<char*>(P) - sizeof(std::max_align_t));
  gLiveBytes -= static_cast<long long>(*Block);
  std::free(Block);
}
void operator delete(void* P, std::size_t) noexcept { operator delete(P); }

namespace {

using namespace zeb;

using bench::BenchRequest;
using bench::BenchSession;

// A control with a text, as the controls of a form are.
class TBenchLabel : public TZebControl {
 public:
  explicit TBenchLabel(TComponent* AOwner) : TZebControl(AOwner) {}
  void ConfigJSClasses(bool) override { FJSObjectList.SetDefaultJSClassName("Ext.Component"); }
  void InternalSetText(const std::string& Value) override {
    TZebControl::InternalSetText(Value);
    JSProperty("html", Value, GetJSMainControl(), "update");
  }
};

void MakeControls(TComponent& Owner, int Count) {
  for (int I = 0; I < Count; ++I) {
    auto* C = new TBenchLabel(&Owner);
    C->SetText("Item " + std::to_string(I));
    C->SetColor(clYellow);
    C->SetBounds(10 + I % 40, 20 + I / 40, 120, 22);
    C->SetHint("Hint of item " + std::to_string(I));
    C->SetEnabled(I % 2 == 0);
  }
}

// Build the controls, run the phases and finish the reply.
void BM_ReplyOfControls(benchmark::State& State) {
  const int Count = static_cast<int>(State.range(0));
  std::size_t Bytes = 0;
  for (auto _ : State) {
    BenchRequest Request;
    BenchSession Session;
    Session.BeginRequest(&Request);
    {
      TComponent Form;
      MakeControls(Form, Count);
      bench::RunFormPhases(Form);
      Bytes = Session.FinishResponse().size();
      benchmark::DoNotOptimize(Bytes);
      Session.EndRequest();
      Session.BeginRequest(&Request);  // freeing writes nothing that matters here
    }
    Session.EndRequest();
    SetCurrentSessionThread(nullptr);
  }
  State.counters["js_bytes_per_control"] = static_cast<double>(Bytes) / Count;
  State.SetItemsProcessed(State.iterations() * Count);
}
BENCHMARK(BM_ReplyOfControls)->Arg(1000)->Unit(benchmark::kMillisecond);

// Live heap bytes that 10,000 controls keep after their reply was finished.
void BM_MemoryPerControl(benchmark::State& State) {
  const int Count = static_cast<int>(State.range(0));
  double PerControl = 0;
  for (auto _ : State) {
    BenchRequest Request;
    BenchSession Session;
    Session.BeginRequest(&Request);
    auto* Form = new TComponent();
    MakeControls(*Form, 10);  // warm up the lazily made tables
    bench::RunFormPhases(*Form);
    Session.FinishResponse();
    Session.EndRequest();
    Session.BeginRequest(&Request);
    const long long Before = gLiveBytes.load();
    auto* Many = new TComponent();
    MakeControls(*Many, Count);
    bench::RunFormPhases(*Many);
    Session.FinishResponse();
    Session.Response.clear();
    PerControl = static_cast<double>(gLiveBytes.load() - Before) / Count;
    delete Many;
    delete Form;
    Session.EndRequest();
    SetCurrentSessionThread(nullptr);
  }
  State.counters["bytes_per_control"] = PerControl;
}
BENCHMARK(BM_MemoryPerControl)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
