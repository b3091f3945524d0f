#pragma once
// A request-by-request fixture for the controls: the host form of the
// container tests, plus helpers that read what a reply did to a twin and
// evaluate JavaScript values with node.

#include <string>
#include <vector>

#include "components/container_fixture.h"
#include "platform/http_util.h"

namespace zeb::testing {

class ControlsTest : public ContainerTest {
 protected:
  // The "_fp_" block that the client script posts for the given inputs.
  static std::string FieldBlock(const std::vector<std::pair<std::string, std::string>>& Lines) {
    std::string Block;
    for (const auto& [Name, Value] : Lines) {
      if (!Block.empty()) Block += "%26";
      Block += HttpPercentEncode(Name) + "=" + HttpPercentEncode(HttpPercentEncode(Value));
    }
    return Block + (Block.empty() ? "" : "%26") + "_S_ID=ABCDEFGHIJ12345";
  }
  // Posts one value for a control's input, as an event's field values do.
  void Post(TZebFormControl* Control, const std::string& Value) {
    Form->WebForm()->AssignFieldValues(FieldBlock({{Control->GetFormControlWebName(0), Value}}));
  }
  // The JS name of a control's main twin.
  static std::string NameOf(TZebControl* Control) { return Control->GetThisJSName(); }
  // The value of a JavaScript expression as JSON (node), or "<no node>".
  static std::string EvalJSON(const std::string& Expression);
  // Counts the occurrences of Part in Text.
  static int Count(const std::string& Text, const std::string& Part);
};

// A twin's name as replies show it.
inline std::string TwinName(TExtObject* Twin) { return RemoveJSDelimeter(Twin->FJSName); }

// Rows of a data-set grid's data reply (each carries its record number "_r").
inline int ReplyRows(const std::string& Reply) {
  int N = 0;
  for (std::size_t At = Reply.find("\"_r\":"); At != std::string::npos; At = Reply.find("\"_r\":", At + 1)) ++N;
  return N;
}

}  // namespace zeb::testing
