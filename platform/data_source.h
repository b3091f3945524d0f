#pragma once
// A data source connects one data set to the controls that show it. Controls
// hold a TDataLink (subclassed) on the source and hear about opening and
// closing, cursor moves, record and field changes and state changes; the
// source's own callbacks serve simple consumers.
//
// Lifetimes are independent: destroying a data set, a source or a link
// detaches it from the others. A source is a component, so that stored
// descriptions can hold one (`DataSet = Query1`) and grids can name it.

#include <functional>
#include <vector>

#include "platform/data_set.h"

namespace zeb {

class TDataSource;

class TDataLink {
 public:
  TDataLink() = default;
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;
  virtual ~TDataLink();

  TDataSource* DataSource() const noexcept { return FSource; }
  void SetDataSource(TDataSource* source);
  TDataSet* DataSet() const noexcept;
  // The source is enabled and its data set open.
  bool Active() const noexcept;

 protected:
  friend class TDataSource;
  virtual void ActiveChanged() {}
  virtual void LayoutChanged() {}
  virtual void DataSetChanged() {}
  virtual void DataSetScrolled(int distance) {}
  virtual void RecordChanged(TField* field) {}
  virtual void StateChanged() {}

 private:
  TDataSource* FSource = nullptr;
};

class TDataSource : public TComponent {
  ZEB_PUBLISHED_CLASS(TDataSource)
 public:
  explicit TDataSource(TComponent* owner = nullptr) : TComponent(owner) {}
  explicit TDataSource(TDataSet* dataSet) { SetDataSet(dataSet); }
  ~TDataSource() override;

  TDataSet* DataSet() const noexcept { return FDataSet; }
  void SetDataSet(TDataSet* dataSet);
  // A disabled source passes nothing on; enabling it sends ActiveChanged.
  bool Enabled() const noexcept { return FEnabled; }
  void SetEnabled(bool enabled);
  TDataSetState State() const noexcept {
    return FEnabled && FDataSet ? FDataSet->State() : dsInactive;
  }

  // A record was scrolled to, changed or reloaded (field null), or one field
  // of the record being edited changed (that field).
  std::function<void(TDataSource&, TField*)> OnDataChange;
  std::function<void(TDataSource&)> OnStateChange;

 private:
  friend class TDataSet;
  friend class TDataLink;
  void DataEvent(TDataEvent event, TField* field, int info);
  void Broadcast(TDataEvent event, TField* field, int info);

  TDataSet* FDataSet = nullptr;
  bool FEnabled = true;
  std::vector<TDataLink*> FLinks;
};

}  // namespace zeb
