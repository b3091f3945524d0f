#pragma once
// Helpers of the controls' suites: a twin's name as replies show it, and the
// number of rows in a data reply.

#include <string>

#include "components/container_fixture.h"

namespace zeb::testing {

inline std::string TwinName(TExtObject* Twin) { return RemoveJSDelimeter(Twin->FJSName); }

// Rows of a data-set grid's data reply (each carries its record number "_r").
inline int ReplyRows(const std::string& Reply) {
  int N = 0;
  for (std::size_t At = Reply.find("\"_r\":"); At != std::string::npos; At = Reply.find("\"_r\":", At + 1)) ++N;
  return N;
}

}  // namespace zeb::testing
