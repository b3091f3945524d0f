#pragma once
// Wires every event a class publishes to the freeing plan's Act, with the
// object whose event it is: the events of every control (clicks, mouse,
// size, moves, every browser event), of every value control (changes, keys,
// focus, edits, clicks on the input, triggers), and those of each class
// (grids and their cells, columns, sorting and action buttons; combo box
// lists, queries and triggers; panels collapsing; page controls and their
// sheets; timers; menu items; tool items; actions; data sets, their fields
// and sources; frames; forms). Each wired event is noted in the census.

#include <memory>

#include "hostile/freeing_plan.h"

namespace zeb {
class TBasicAction;
class TComponent;
class TDataSet;
class TDataSource;
class TZebBaseForm;
class TZebFrame;
class TZebMenuItem;
}  // namespace zeb

namespace zeb::hostile {

using TPlanPtr = std::shared_ptr<TFreeingPlan>;

// Every event of a control or non-visual component of the framework, by its
// class (controls, timers, menus, image lists, screen masks).
void WireComponent(TComponent* C, const TPlanPtr& Plan);
void WireMenuItem(TZebMenuItem* Item, const TPlanPtr& Plan);
void WireAction(TBasicAction* Action, const TPlanPtr& Plan);
// The data set's events, its fields' texts and the source's notices.
void WireData(TDataSet* Data, TDataSource* Source, const TPlanPtr& Plan);
// All but OnCreate, which the builder sets before the frame completes.
void WireFrame(TZebFrame* Frame, const TPlanPtr& Plan);
void WireForm(TZebBaseForm* Form, const TPlanPtr& Plan);

}  // namespace zeb::hostile
