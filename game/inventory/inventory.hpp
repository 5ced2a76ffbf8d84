#pragma once
// The inventory's parts as a clip's behaviour finds them on the root of its
// tree (contextOf<Inventory>(clip)): the strip, dragging, the counted kinds.
namespace velmoss {

class Strip;
class Drag;
class Counters;

class Inventory {
 public:
  virtual Strip& strip() = 0;
  virtual Drag& drag() = 0;
  virtual Counters& counters() = 0;

 protected:
  ~Inventory() = default;
};

}  // namespace velmoss
