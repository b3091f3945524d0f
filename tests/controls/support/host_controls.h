#pragma once
// Scenarios of the control host that show the framework's label, buttons,
// panel, group box, images and screen mask ("/?s=statics", ...), for the
// browser tests and the integration tests of the controls.

#include <string>

#include "platform/graphic.h"

namespace zeb::host {

// A PNG picture of Width x Height: red left half, blue right half.
TZebGraphic TwoColourPng(int Width, int Height);

// Registers the scenarios by name.
void RegisterControlScenarios();

}  // namespace zeb::host
