// The value controls' costs: JavaScript bytes and reply time for a form of
// 100 edits and 100 combo boxes (10 items each), for a later request that
// changes every text and adds an item to every list, and the server-side
// filter of a remote query over 10,000 items.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_session.h"
#include "controls/zeb_combo_box.h"
#include "controls/zeb_edit.h"

namespace {

using namespace zeb;

using bench::BenchSessionScope;

struct TForm {
  TComponent Owner;
  std::vector<TZebEdit*> Edits;
  std::vector<TZebComboBox*> Combos;
};

void MakeControls(TForm& Form, int Count) {
  for (int I = 0; I < Count; ++I) {
    auto* E = new TZebEdit(&Form.Owner);
    E->SetBounds(10, 20 + I * 24, 121, 22);
    E->SetText("Edit " + std::to_string(I));
    E->SetFieldLabel("Field " + std::to_string(I));
    E->SetMaxLength(40);
    Form.Edits.push_back(E);
    auto* C = new TZebComboBox(&Form.Owner);
    C->SetBounds(200, 20 + I * 24, 145, 22);
    for (int K = 0; K < 10; ++K) C->Items().Add("Item " + std::to_string(K) + " of " + std::to_string(I));
    C->SetItemIndex(I % 10);
    Form.Combos.push_back(C);
  }
}

// Bytes of the last reply, in total and per control.
void CountBytes(benchmark::State& State, std::size_t Bytes, int Controls) {
  State.counters["js_bytes"] = static_cast<double>(Bytes);
  State.counters["js_bytes_per_control"] = static_cast<double>(Bytes) / Controls;
  State.SetItemsProcessed(State.iterations() * Controls);
}

// The phases run on the form and its reply finished; the reply's bytes.
std::size_t Reply(BenchSessionScope& Scope, TForm& Form) {
  bench::RunFormPhases(Form.Owner);
  const std::size_t Bytes = Scope.Session.FinishResponse().size();
  benchmark::DoNotOptimize(Bytes);
  return Bytes;
}

// Build the form, run the phases and finish the reply, in a new session each time.
void BM_FormOfEditsAndCombos(benchmark::State& State) {
  const int Count = static_cast<int>(State.range(0));
  std::size_t Bytes = 0;
  for (auto _ : State) {
    BenchSessionScope Scope;
    TForm Form;
    MakeControls(Form, Count);
    Bytes = Reply(Scope, Form);
    Scope.NextRequest();  // the form is freed in a request of its own
  }
  CountBytes(State, Bytes, 2 * Count);
}
BENCHMARK(BM_FormOfEditsAndCombos)->Arg(100)->Unit(benchmark::kMillisecond);

// A later request: every edit's text set (twice) and an item added to every list.
void BM_AjaxChangesOfEditsAndCombos(benchmark::State& State) {
  const int Count = static_cast<int>(State.range(0));
  std::size_t Bytes = 0;
  BenchSessionScope Scope;
  TForm Form;
  MakeControls(Form, Count);
  Reply(Scope, Form);
  int Round = 0;
  for (auto _ : State) {
    Scope.NextRequest(true);
    ++Round;
    for (int I = 0; I < Count; ++I) {
      Form.Edits[I]->SetText("first " + std::to_string(Round));
      Form.Edits[I]->SetText("Text " + std::to_string(Round) + " of " + std::to_string(I));
      Form.Combos[I]->Items().Add("Added " + std::to_string(Round));
    }
    Bytes = Reply(Scope, Form);
  }
  Scope.NextRequest();
  CountBytes(State, Bytes, 2 * Count);
}
BENCHMARK(BM_AjaxChangesOfEditsAndCombos)->Arg(100)->Unit(benchmark::kMillisecond);

// The server's filter of a remote query (any match, any case) over many items.
void BM_RemoteQueryFilter(benchmark::State& State) {
  const int Count = static_cast<int>(State.range(0));
  std::size_t Bytes = 0;
  {
    BenchSessionScope Scope;
    TComponent Owner;
    auto* C = new TZebComboBox(&Owner);
    for (int I = 0; I < Count; ++I) C->Items().Add("Customer " + std::to_string(I * 7919 % 100000));
    C->SetRemoteQuery(true);
    C->SetAnyMatch(true);
    for (auto _ : State) {
      Bytes = C->RemoteQueryReply("er 12").size();
      benchmark::DoNotOptimize(Bytes);
    }
  }
  State.counters["reply_bytes"] = static_cast<double>(Bytes);
  State.SetItemsProcessed(State.iterations() * Count);
}
BENCHMARK(BM_RemoteQueryFilter)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
