#pragma once
// The services' parts as a clip's behaviour finds them on the root of its
// tree (contextOf<ServiceParts>(clip)): the hint, the interstitial, the spots.
namespace velmoss {

class Hint;
class Interstitial;
class Spots;

class ServiceParts {
 public:
  virtual Hint& hint() = 0;
  virtual Interstitial& interstitial() = 0;
  virtual Spots& spots() = 0;

 protected:
  ~ServiceParts() = default;
};

}  // namespace velmoss
