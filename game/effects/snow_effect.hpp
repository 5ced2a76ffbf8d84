#pragma once
// SnowEffect: falling snow in 32 depth layers over an optional slideshow of
// background pictures, placed in a scene like any clip with its settings as
// component parameters (docs/scene-format.md lists them).
//
// Near layers (0 is the bottom one) hold large, strongly blurred flakes, far
// layers small, faintly blurred ones. Every flake is a picture of an image
// drawn once when the effect is built, blur included: a frame only moves
// pictures. Layers 8 to 31 move every second frame by two steps at once.
// A common wind and gravity drive all layers, scaled by each layer's flake
// size; a change of either takes 72 frames. The slideshow shows each picture
// of its list for its display time, cross-fading from a snapshot of the one
// before, and starts over after the last.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "effects/slide_list.hpp"
#include "platform/core/clip.hpp"
#include "platform/core/library.hpp"
#include "platform/core/stage.hpp"
#include "platform/os/picture_loader.hpp"
#include "platform/render/bitmap.hpp"

namespace velmoss {

inline constexpr int kSnowLayers = 32;
// Layers from this one up move on every second frame, two steps at once.
inline constexpr int kSnowHalfRateLayer = 8;
// Where a flake comes back after leaving by an edge.
inline constexpr double kSnowWrap = -16;
// Frames a change of wind or gravity takes.
inline constexpr int kSnowWindGravityFrames = 72;
// Most flakes a layer holds, whatever is asked for.
inline constexpr int kSnowMostPerLayer = 256;

// Flake size s(d) and blur b(d) of layer d.
double snowFlakeSize(int layer);
double snowFlakeBlur(int layer, double blurCoeff);
// The display time of a slideshow entry, in seconds: its duration when that
// is a number above 3, otherwise 10.
double snowDisplaySeconds(const std::string& duration);

// What the effect needs from around it.
struct SnowHost {
  platform::Stage* stage = nullptr;             // the per-frame update runs on it (none: call frame())
  platform::Library* library = nullptr;         // flake samples by name
  platform::PictureLoader* pictures = nullptr;  // the slideshow's pictures
  std::string assetDir;                         // the slideshow list and the samples' pictures
  double stageWidth = 960, stageHeight = 640, fps = 30;
  std::function<double()> random;  // uniform in [0, 1)
};

class SnowEffect : public platform::Behaviour {
 public:
  // Construction: the stage's size as the current and requested size, scale
  // 1, every child (the scene's placeholder) removed.
  SnowEffect(platform::Clip& c, SnowHost host);
  ~SnowEffect() override;
  SnowEffect(const SnowEffect&) = delete;
  SnowEffect& operator=(const SnowEffect&) = delete;

  // --- settings ---
  int numOfFlakes = 1000;  // asked for; the per-layer count once built
  double blurCoeff = 0.4;
  double transitionDuration = 2;  // seconds
  std::vector<std::string> flakeSamples;
  double wind() const { return wind_.now; }
  double gravity() const { return gravity_.now; }
  void setWind(double v);  // a new target, reached in 72 frames
  void setGravity(double v);
  double width() const { return width_; }
  double height() const { return height_; }
  void setWidth(double w);  // taken over on the next frame
  void setHeight(double h);

  // The scene applies the component parameters between true and false;
  // false builds the effect.
  void componentInspectorSetting(bool on);
  // Applies the parameters of a placement (numbers and texts as documented);
  // a value out of range is brought into it. The slideshow list named by
  // "slideshow" is read and started once built.
  void applyParams(const platform::Params& params);

  // Starts or continues the slideshow, with a new list or the kept one.
  // Builds the effect first when that has not happened.
  void load();
  void load(std::vector<SlideEntry> list);

  // One frame of the effect (the stage calls it once built).
  void frame();

  // --- what tests and benchmarks look at ---
  struct Flake {
    double x = 0, y = 0, speed = 0;
    platform::Clip* picture = nullptr;
  };
  bool built() const { return built_; }
  const std::vector<Flake>& layer(int d) const { return layers_[d]; }
  // Puts flake k of layer d somewhere (tests set up the edge cases so).
  void placeFlake(int d, int k, double x, double y, double speed);
  int sampleCount() const { return sampleCount_; }
  // The in-memory image of layer d's sample i ("mem:..."), and its size.
  std::string flakeImage(int layer, int sample) const;
  platform::BitmapRef flakeBitmap(int layer, int sample) const;
  int ticker() const { return ticker_; }
  int wgTweenCnt() const { return wgTweenCnt_; }
  int loadCnt() const { return loadCnt_; }
  int loadId() const { return loadId_; }
  int transitionCnt() const { return transitionCnt_; }
  const std::string& loading() const { return loadingUrl_; }  // url of the load under way or shown
  bool pictureShown() const { return pictureLoaded_; }
  platform::Clip* container() const { return container_.get(); }
  platform::Clip* loaderContainer() const { return loaderContainer_.get(); }
  platform::Clip* loader() const { return loader_.get(); }
  platform::Clip* bgLoader() const { return bgLoader_.get(); }
  platform::BitmapRef snapshot() const;
  const std::vector<SlideEntry>& slides() const { return loadList_; }

 private:
  struct Eased {
    double now = 0, start = 0, target = 0;
    bool targetSet = false;
  };
  void build();
  void restartWindGravity();
  void makeSamples(std::vector<platform::Bitmap>& out, std::vector<double>& blurs);
  void loadNext();
  void takeSnapshot();
  void unloadPicture();
  void pictureArrived(platform::LoadedPicture loaded);
  void coverFit();
  void startSlideshowFromParam();

  SnowHost host_;
  std::string id_;  // prefix of its in-memory images
  std::string frameKey_;
  bool built_ = false, listening_ = false;
  double width_, height_, reqWidth_, reqHeight_;
  Eased wind_, gravity_;
  int wgTweenCnt_ = 0;
  int ticker_ = 0;
  int sampleCount_ = 0;
  std::vector<std::vector<Flake>> layers_;
  std::string slideshowFile_;  // from the params, read when built

  platform::ClipPtr container_, loaderContainer_, bgLoader_, loader_;
  platform::Bitmap snapshot_;  // reused while the size stays
  platform::Bitmap shown_;     // the loaded picture, for its snapshot
  bool pictureLoaded_ = false;
  platform::PictureTicket ticket_ = 0;
  std::uint64_t generation_ = 0;
  std::string loadingUrl_;
  std::vector<SlideEntry> loadList_;
  int loadId_ = 0, loadCnt_ = 0, transitionCnt_ = -1;
};

// Reads the slideshow list at `path` under the assets folder. The error
// names the file and line.
SlideList readSlideListFile(const std::string& assetDir, const std::string& path);

// Checks every placement of a SnowEffect symbol in the library: its
// slideshow list reads, and its local pictures are there. One problem a
// line, naming the scene file, symbol and placement.
std::vector<std::string> checkSnowPlacements(const platform::Library& library);

}  // namespace velmoss
