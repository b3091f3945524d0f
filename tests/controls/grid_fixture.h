#pragma once
// A data-set grid on a form, fed by a memory data set: the set-up the grid
// suites share.

#include <memory>
#include <string>

#include "controls/controls_fixture.h"
#include "controls/zeb_db_grid.h"
#include "platform/memory_data_set.h"

namespace zeb::testing {

// A memory data set "name" (string), "n" (integer) with Rows records name1.., 1...
inline std::unique_ptr<TMemoryDataSet> Names(int Rows) {
  auto DS = std::make_unique<TMemoryDataSet>();
  DS->AddFieldDef("name", ftString, 20);
  DS->AddFieldDef("n", ftInteger);
  DS->CreateDataSet();
  for (int I = 1; I <= Rows; ++I) {
    DS->Append();
    DS->FieldByName("name").SetValue("name" + std::to_string(I));
    DS->FieldByName("n").SetValue(I);
    DS->Post();
  }
  DS->First();
  return DS;
}

class GridTest : public ContainerTest {
 protected:
  // The grid "Grid1" on the form, showing DS through Source.
  TZebDBGrid* MakeGrid(TDataSet* DS) {
    Source.SetDataSet(DS);
    auto* G = Make<TZebDBGrid>("Grid1");
    G->SetDataSource(&Source);
    return G;
  }
  TDataSource Source;
};

}  // namespace zeb::testing
