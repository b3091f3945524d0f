#pragma once
// The control host's scenario of the value controls ("/?s=values").

namespace zeb::host {

void RegisterValueControlScenarios();

}  // namespace zeb::host
