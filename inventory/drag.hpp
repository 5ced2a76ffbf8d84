#pragma once
// Dragging an item from the strip onto the scene and what the scene does with
// it. The decision call-backs are called by the targets that hold a dragged
// tool until their animation reaches a fixed frame.
namespace velmoss {

class Ads;

class Drag {
 public:
  explicit Drag(Ads& ads) : ads_(ads) {}

  void brushfun();
  void spannerfun();
  void sissorfun();

 private:
  Ads& ads_;
};

}  // namespace velmoss
