// Fan-out of data set events to links and callbacks.

#include "platform/data_source.h"

#include <algorithm>

#include "platform/handler_call.h"

namespace zeb {

// Removing the link from its source's list on destruction keeps the source from later calling a
// freed link. A link with no source has nothing to remove.
TDataLink::~TDataLink() {
  if (FSource) std::erase(FSource->FLinks, this);
}

void TDataLink::SetDataSource(TDataSource* source) {
  // Setting the same source again returns here, so the source's list never gets a second entry for
  // this link and no extra ActiveChanged is sent.
  if (FSource == source) return;
  if (FSource) std::erase(FSource->FLinks, this);
  FSource = source;
  if (FSource) FSource->FLinks.push_back(this);
  // Only this link hears ActiveChanged. It is sent on every real change of source, including a
  // change to null, so the owner can redraw from the new source or from none.
  ActiveChanged();
}

TDataSet* TDataLink::DataSet() const noexcept { return FSource ? FSource->DataSet() : nullptr; }

// All four must hold: there is a source, it is enabled, it has a data set, and that set is open.
// If any one is missing, the result is false.
bool TDataLink::Active() const noexcept {
  return FSource && FSource->Enabled() && FSource->DataSet() && FSource->DataSet()->Active();
}

const TPublishedClass& TDataSource::StaticPublished() {
  using C = TDataSource;
  static const TPublishedClass Table = TPublishedBuilder<C>(TComponent::StaticPublished())
                                           .Component("DataSet", &C::DataSet, &C::SetDataSet)
                                           .Bool("Enabled", &C::Enabled, &C::SetEnabled)
                                           .Build();
  return Table;
}

TDataSource::~TDataSource() {
  // Detaching from the data set first broadcasts ActiveChanged while the links are still attached,
  // so they hear that the source is going inactive.
  SetDataSet(nullptr);
  // Each link's back pointer is cleared, so a link that outlives the source neither erases itself
  // from the freed source nor reads it through DataSet or Active.
  for (TDataLink* l : std::vector<TDataLink*>(FLinks)) l->FSource = nullptr;
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
  if (FDataSet == dataSet) return;
  if (FDataSet) std::erase(FDataSet->FSources, this);
  FDataSet = dataSet;
  if (FDataSet) FDataSet->FSources.push_back(this);
  // Only links hear this change. OnStateChange and OnDataChange are called from DataEvent alone,
  // and SetDataSet does not call them.
  Broadcast(TDataEvent::ActiveChanged, nullptr, 0);
}

void TDataSource::SetEnabled(bool enabled) {
  if (FEnabled == enabled) return;
  FEnabled = enabled;
  Broadcast(TDataEvent::ActiveChanged, nullptr, 0);
}

void TDataSource::DataEvent(TDataEvent event, TField* field, int info) {
  // A disabled source drops the event completely: neither links nor callbacks hear it.
  if (!FEnabled) return;
  // A link's owner (a grid) may run handlers that free this source.
  TLifeWatch Self(this);
  Broadcast(event, field, info);
  // If a link's handler freed this source, reading its handlers would touch freed memory, so the
  // method stops here.
  if (!Self.Alive()) return;
  switch (event) {
    case TDataEvent::StateChanged:
      ZebCallHandler(this, "OnStateChange", OnStateChange, *this);
      break;
    case TDataEvent::RecordChanged:
    case TDataEvent::DataSetChanged:
    case TDataEvent::DataSetScrolled:
      ZebCallHandler(this, "OnDataChange", OnDataChange, *this, field);
      break;
    case TDataEvent::ActiveChanged:
      // OnDataChange, with a null field, follows only when the OnStateChange call returns true.
      if (ZebCallHandler(this, "OnStateChange", OnStateChange, *this))
        ZebCallHandler(this, "OnDataChange", OnDataChange, *this, nullptr);
      break;
    default:
      break;
  }
}

void TDataSource::Broadcast(TDataEvent event, TField* field, int info) {
  // A link may detach itself or others while hearing the event, or free
  // this source.
  TLifeWatch Self(this);
  // The loop runs over a copy because a link's handler may attach or detach links. A link added
  // during the loop is not in the copy and does not hear this event.
  for (TDataLink* l : std::vector<TDataLink*>(FLinks)) {
    if (!Self.Alive()) return;
    // This skips a link that was detached after the copy was taken, so a link removed
    // mid-broadcast is not called.
    if (std::find(FLinks.begin(), FLinks.end(), l) == FLinks.end()) continue;
    switch (event) {
      case TDataEvent::ActiveChanged: l->ActiveChanged(); break;
      case TDataEvent::LayoutChanged: l->LayoutChanged(); break;
      case TDataEvent::DataSetChanged: l->DataSetChanged(); break;
      case TDataEvent::DataSetScrolled: l->DataSetScrolled(info); break;
      case TDataEvent::RecordChanged: l->RecordChanged(field); break;
      case TDataEvent::StateChanged: l->StateChanged(); break;
    }
  }
}

}  // namespace zeb
