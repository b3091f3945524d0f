#pragma once
// Root of the class tree that events and stored descriptions speak about.

#include <functional>
#include <string>

namespace zeb {

class TObject {
 public:
  virtual ~TObject() = default;
  // The class name as stored descriptions and messages name it ("TZebServerModule").
  virtual std::string ClassName() const { return "TObject"; }
};

// The plain event: the sender only.
using TNotifyEvent = std::function<void(TObject* Sender)>;

}  // namespace zeb
