/*
 * Draws snow over an optional cross-fading slideshow. installEffects makes one effect per
 * placement, applies its parameters and then builds it: makeSamples renders the flake images and
 * build scatters clips that share them. From then on the stage's frame event drives frame(), which
 * eases wind and gravity, takes over a new size, fades pictures, moves flakes and counts down to
 * loadNext. Pictures come back through a callback into pictureArrived. In-memory images are
 * registered under the effect's id; the destructor unregisters them and withdraws both callbacks,
 * because they hold a pointer to the effect.
 */
#include "effects/snow_effect.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>

#include "effects/effects.hpp"

namespace velmoss {

using platform::Bitmap;
using platform::Clip;
using platform::ClipPtr;
using platform::Graphic;

namespace {

// The flake drawn when no sample is named, or a named one is not in the
// library: a filled white circle of radius 5 about its origin.
Graphic defaultFlake() {
  Graphic g;
  g.kind = platform::ShapeKind::Ellipse;
  g.x = g.y = -5;
  g.w = g.h = 10;
  g.fill = platform::Color{255, 255, 255, 255};
  return g;
}

Graphic pictureOf(const std::string& memName, double w, double h) {
  Graphic g;
  g.kind = platform::ShapeKind::Image;
  g.image = platform::kMemoryImagePrefix + memName;
  g.w = w;
  g.h = h;
  g.smoothing = true;
  return g;
}

bool finite(double v) { return std::isfinite(v); }

// Draws `src` scaled by `scale` with its top left at (ox, oy) into `dst`,
// which is cleared first; bilinear, transparent outside the picture.
void drawScaled(const Bitmap& src, Bitmap& dst, double scale, double ox, double oy) {
  std::fill(dst.rgba.begin(), dst.rgba.end(), 0u);
  if (src.empty() || !(scale > 0)) return;
  const double inv = 1 / scale;
  for (int y = 0; y < dst.h; ++y) {
    // Maps the centre of a target row back to the source: at scale 2 and oy 0, row 0 gives 0.5 *
    // 0.5 - 0.5 = -0.25, so it blends rows -1 and 0 with weights 0.25 and 0.75.
    const double sy = (y + 0.5 - oy) * inv - 0.5;
    if (sy < -1 || sy > src.h) continue;
    const int y0 = static_cast<int>(std::floor(sy));
    const double fy = sy - y0;
    for (int x = 0; x < dst.w; ++x) {
      const double sx = (x + 0.5 - ox) * inv - 0.5;
      if (sx < -1 || sx > src.w) continue;
      const int x0 = static_cast<int>(std::floor(sx));
      const double fx = sx - x0;
      double acc[4] = {0, 0, 0, 0};
      const std::pair<int, int> at[4] = {{x0, y0}, {x0 + 1, y0}, {x0, y0 + 1}, {x0 + 1, y0 + 1}};
      const double wgt[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
      for (int k = 0; k < 4; ++k) {
        // Edge pixels stand in for what lies just outside, so the border stays opaque.
        const int px = std::clamp(at[k].first, 0, src.w - 1), py = std::clamp(at[k].second, 0, src.h - 1);
        const platform::Color c = platform::Bitmap::unpack(src.rgba[static_cast<std::size_t>(py) * src.w + px]);
        // Colours are summed weighted by alpha and divided by the alpha sum at the end, so a
        // transparent pixel's colour does not bleed into its neighbours.
        const double a = c.a / 255.0 * wgt[k];
        acc[0] += c.r * a;
        acc[1] += c.g * a;
        acc[2] += c.b * a;
        acc[3] += a;
      }
      // Fully transparent: dst is already cleared, and the division below needs a sum above 0.
      if (acc[3] <= 0) continue;
      auto chan = [&](double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v / acc[3]), 0L, 255L)); };
      dst.rgba[static_cast<std::size_t>(y) * dst.w + x] =
          platform::Bitmap::pack({chan(acc[0]), chan(acc[1]), chan(acc[2]),
                                  static_cast<std::uint8_t>(std::clamp(std::lround(acc[3] * 255), 0L, 255L))});
    }
  }
}

// A running number keeps the image names and frame keys of several effects apart.
int nextId() {
  static int n = 0;
  return ++n;
}

}  // namespace

// Falls from 6 in layer 0 to 330 / 675, about 0.49, in layer 31. It sets the drawn scale, the fall
// and the drift alike, so near flakes look larger and move faster.
double snowFlakeSize(int d) { return 330.0 / (55 + 20 * d); }

// Drops in equal steps up to layer 6 and then stays: with a coefficient of 0.4, layer 0 gets 5.6,
// layer 6 gets 0.8 and so do the farther ones.
double snowFlakeBlur(int d, double blurCoeff) { return d <= 6 ? blurCoeff * (14 - 2 * d) : 2 * blurCoeff; }

double snowDisplaySeconds(const std::string& duration) {
  double v = 0;
  return slideNumber(duration, &v) && v > 3 ? v : 10;
}

SnowEffect::SnowEffect(Clip& c, SnowHost host) : host_(std::move(host)) {
  clip = &c;
  const int n = nextId();
  id_ = "snow" + std::to_string(n);
  frameKey_ = "SnowEffect#" + std::to_string(n);
  if (!host_.random) {
    auto rng = std::make_shared<std::mt19937>(std::random_device{}());
    host_.random = [rng] { return std::uniform_real_distribution<double>(0, 1)(*rng); };
  }
  // The negated test also catches NaN. The rate turns seconds into frame counts, so it must be
  // positive.
  if (!(host_.fps > 0)) host_.fps = 30;
  width_ = reqWidth_ = host_.stageWidth;
  height_ = reqHeight_ = host_.stageHeight;
  gravity_.now = 0.4;
  c.scaleX = c.scaleY = 1;
  c.removeAllChildren();
}

SnowEffect::~SnowEffect() {
  if (listening_ && host_.stage) host_.stage->offFrame(frameKey_);
  if (ticket_ && host_.pictures) host_.pictures->cancel(ticket_);
  // sampleCount_ is 0 until the effect is built, so an unbuilt one has no flake images to remove.
  for (int k = 0; k < kSnowLayers * sampleCount_; ++k) platform::unregisterBitmap(id_ + "/flake" + std::to_string(k));
  platform::unregisterBitmap(id_ + "/picture");
  platform::unregisterBitmap(id_ + "/snapshot");
}

// Zero, negative and non-finite sizes are ignored, because frame() divides by the size once it is
// taken over.
void SnowEffect::setWidth(double w) {
  if (finite(w) && w > 0) reqWidth_ = std::min(w, 16384.0);
}

void SnowEffect::setHeight(double h) {
  if (finite(h) && h > 0) reqHeight_ = std::min(h, 16384.0);
}

void SnowEffect::setWind(double v) {
  if (!finite(v)) return;
  wind_.target = v;
  wind_.targetSet = true;
  restartWindGravity();
}

void SnowEffect::setGravity(double v) {
  if (!finite(v)) return;
  gravity_.target = v;
  gravity_.targetSet = true;
  restartWindGravity();
}

// Both values start again from where they are, since they share one counter: a wind change halfway
// through a gravity change gives gravity a further 72 frames to its old target. A value with no
// target set yet aims at its present one and holds still, which is how gravity stays at 0.4 when
// just the wind is set.
void SnowEffect::restartWindGravity() {
  wgTweenCnt_ = kSnowWindGravityFrames;
  for (Eased* e : {&wind_, &gravity_}) {
    e->start = e->now;
    if (!e->targetSet) e->target = e->now;
  }
}

// The call with false must follow applyParams: build reads the flake count, blur and samples once,
// and a later change to them does not reach flakes already made.
void SnowEffect::componentInspectorSetting(bool on) {
  if (on) return;
  build();
  startSlideshowFromParam();
}

// A value of the wrong kind or an unknown key is skipped silently here; checkSnowPlacements
// reports those.
void SnowEffect::applyParams(const platform::Params& params) {
  for (const auto& [key, value] : params) {
    const double* n = std::get_if<double>(&value);
    const std::string* t = std::get_if<std::string>(&value);
    if (n && finite(*n)) {
      if (key == "numOfFlakes")
        numOfFlakes = static_cast<int>(std::clamp(*n, -1e6, 1e6));
      else if (key == "blurCoeff")
        blurCoeff = std::clamp(*n, 0.0, 10.0);
      else if (key == "transitionDuration")
        transitionDuration = std::clamp(*n, 0.0, 60.0);
      else if (key == "wind")
        setWind(*n);
      else if (key == "gravity")
        setGravity(*n);
      else if (key == "width")
        setWidth(*n);
      else if (key == "height")
        setHeight(*n);
    } else if (t) {
      if (key == "flakeSamples") {
        flakeSamples.clear();
        std::stringstream ss(*t);
        for (std::string name; std::getline(ss, name, ',');) {
          // A blank name ends up empty and is dropped, as npos erases the whole text: "a, ,b"
          // yields a and b.
          name.erase(0, name.find_first_not_of(' '));
          name.erase(name.find_last_not_of(' ') + 1);
          if (!name.empty()) flakeSamples.push_back(name);
        }
      } else if (key == "slideshow") {
        slideshowFile_ = *t;
      }
    }
  }
}

// Fills `out` layer by layer, so the image of layer d and sample i sits at d * sampleCount_ + i;
// build and flakeImage count the same way.
void SnowEffect::makeSamples(std::vector<Bitmap>& out, std::vector<double>& blurs) {
  // The samples as clips: a named symbol of the library, or the default flake.
  std::vector<ClipPtr> samples;
  if (flakeSamples.empty()) samples.push_back(nullptr);
  for (const std::string& name : flakeSamples) {
    ClipPtr made = host_.library ? host_.library->create(name) : nullptr;
    samples.push_back(made);
  }
  // Null entries become the default flake, so there is at least one sample and build's modulo does
  // not divide by 0.
  for (ClipPtr& s : samples)
    if (!s) {
      s = Clip::make("flake");
      s->graphics.push_back(defaultFlake());
    }
  sampleCount_ = static_cast<int>(samples.size());
  out.clear();
  blurs.clear();
  for (int d = 0; d < kSnowLayers; ++d) {
    const double b = snowFlakeBlur(d, blurCoeff), scale = snowFlakeSize(d) / 6;
    blurs.push_back(b);
    for (ClipPtr& s : samples) {
      s->x = s->y = 0;
      s->rotation = 0;
      // The same clip serves each layer and still carries the last layer's scale, so it is reset
      // before measuring.
      s->scaleX = s->scaleY = 1;
      const platform::Rect r = s->bounds();  // own, unscaled
      const double w = std::max(r.w, 0.0), h = std::max(r.h, 0.0);
      // Leaves room for the blur on both sides: the default flake in layer 0 has b = 5.6 and w =
      // 10, giving 1 + int(21.2) = 22 pixels. The bounds are unscaled, so in far layers a small
      // flake sits in a wider clear margin.
      const int iw = 1 + static_cast<int>(2 * b + w), ih = 1 + static_cast<int>(2 * b + h);
      s->scaleX = s->scaleY = scale;
      // Drawn about its origin, moved into the middle of the image.
      const platform::Transform at{1, 0, 0, 1, b + w / 2, b + h / 2};
      out.push_back(platform::drawBitmap(*s, iw, ih, at, {b, b, 2}, host_.assetDir));
    }
  }
}

void SnowEffect::build() {
  // Both load and componentInspectorSetting come here; a second pass would divide numOfFlakes
  // again and add a second set of clips.
  if (built_) return;
  built_ = true;
  Clip& c = *clip;
  // 1. The background holder, its snapshot picture under the loader.
  loaderContainer_ = Clip::make("loaderContainer");
  loaderContainer_->inputEnabled = false;
  loaderContainer_->childrenInput = false;
  bgLoader_ = Clip::make("bgLoader");
  loaderContainer_->addChild(bgLoader_);
  c.addChild(loaderContainer_);
  // 2. Flakes per layer.
  numOfFlakes = std::clamp(1 + numOfFlakes / 32, 1, kSnowMostPerLayer);
  // 3 and 4. One image per layer and sample, then the flakes.
  std::vector<Bitmap> images;
  std::vector<double> blurs;
  makeSamples(images, blurs);
  container_ = Clip::make("container");
  layers_.assign(kSnowLayers, {});
  for (int d = 0; d < kSnowLayers; ++d) {
    ClipPtr layer = Clip::make("layer" + std::to_string(d));
    container_->addChild(layer);
    std::vector<Graphic> pictures;
    for (int i = 0; i < sampleCount_; ++i) {
      const int k = d * sampleCount_ + i;
      const Bitmap& img = images[k];
      pictures.push_back(pictureOf(id_ + "/flake" + std::to_string(k), img.w, img.h));
      platform::registerBitmap(id_ + "/flake" + std::to_string(k), img);
    }
    const double s = snowFlakeSize(d);
    // numOfFlakes is now the count per layer: the default 1000 became 1 + 1000 / 32 = 32, or 1024
    // flakes in all.
    for (int k = 0; k < numOfFlakes; ++k) {
      ClipPtr flake = Clip::make();
      flake->graphics.push_back(pictures[k % sampleCount_]);
      Flake f;
      f.x = host_.random() * width_;
      f.y = host_.random() * height_;
      // The flake's own sideways drift, from -s up to but not including s; frame() adds the wind
      // to it.
      f.speed = s * (2 * host_.random() - 1);
      flake->x = f.x;
      flake->y = f.y;
      // A plain pointer: the layer it is added to keeps the clip alive.
      f.picture = flake.get();
      layer->addChild(flake);
      layers_[d].push_back(f);
    }
  }
  // 5. The snow over the background; no touch is ever tested against it.
  container_->inputEnabled = false;
  container_->childrenInput = false;
  c.addChild(container_);
  // 6. The per-frame update.
  if (host_.stage) {
    listening_ = true;
    host_.stage->onFrame(frameKey_, [this] {
      if (clip && clip->onStage()) frame();
    });
  }
}

void SnowEffect::frame() {
  if (!built_) return;
  // 1. Wind and gravity move to their targets in equal steps.
  if (wgTweenCnt_ > 0) {
    // Counted down before use, so t runs from 1/72 to exactly 1: wind going from 0 to 0.5 is at
    // 0.25 after 36 frames.
    --wgTweenCnt_;
    const double t = double(kSnowWindGravityFrames - wgTweenCnt_) / kSnowWindGravityFrames;
    for (Eased* e : {&wind_, &gravity_}) e->now = e->start + (e->target - e->start) * t;
  }
  // 2. A requested size is taken over.
  double fx = 1, fy = 1;
  if (reqWidth_ != width_ || reqHeight_ != height_) {
    // These factors spread the flakes over the new size together with this frame's move, and last
    // for one frame: 960 to 1200 gives fx = 1.25.
    fx = reqWidth_ / width_;
    fy = reqHeight_ / height_;
    width_ = reqWidth_;
    height_ = reqHeight_;
    coverFit();
    if (transitionCnt_ >= 0 && !snapshot_.empty()) {
      bgLoader_->scaleX = width_ / snapshot_.w;
      bgLoader_->scaleY = height_ / snapshot_.h;
    }
    // Step 5 flips this to 1, which lets the far layers through; otherwise they could miss the
    // factors and keep their old spread.
    ticker_ = 0;  // every layer moves on this frame
  }
  // 3. The cross-fade of a new picture.
  if (transitionCnt_ >= 0) {
    // At 30 frames a second and 2 seconds, transitionCnt_ runs from 60 to 0 and alpha from 0 to 1;
    // -1 means no fade. A duration of 0 shows the picture in full on the next frame.
    const double frames = host_.fps * transitionDuration;
    if (loader_) loader_->alpha = frames > 0 ? std::clamp(1 - transitionCnt_ / frames, 0.0, 1.0) : 1;
    --transitionCnt_;
  }
  // 4. Nothing moves while the snow is not shown.
  if (!container_ || !container_->parent()) return;
  // 5 and 6. The flakes.
  ticker_ = ticker_ ? 0 : 1;
  const double wind = wind_.now, gravity = gravity_.now, w = width_, h = height_;
  for (int d = 0; d < kSnowLayers; ++d) {
    const bool far = d >= kSnowHalfRateLayer;
    // Layer 8 has size 1.53, so at gravity 0.4 it falls 2 * 0.61 on every second frame, the same
    // average speed as single steps.
    if (far && ticker_ != 1) continue;
    const double s = snowFlakeSize(d);
    const double windStep = s * wind, fall = gravity * s;
    const double steps = far ? 2 : 1;
    for (Flake& f : layers_[d]) {
      double nx = f.x + (f.speed + windStep) * steps;
      double ny = f.y + fall * steps;
      if (ny > h) ny = kSnowWrap;
      if (nx > w)
        nx = kSnowWrap;
      else if (nx < kSnowWrap)
        nx = w;
      f.x = nx * fx;
      f.y = ny * fy;
      f.picture->x = f.x;
      f.picture->y = f.y;
    }
  }
  // 7. The slideshow's clock.
  if (loadCnt_ < 0) {
    if (!loadList_.empty()) loadNext();
  } else {
    --loadCnt_;
  }
}

void SnowEffect::placeFlake(int d, int k, double x, double y, double speed) {
  if (d < 0 || d >= static_cast<int>(layers_.size()) || k < 0 || k >= static_cast<int>(layers_[d].size())) return;
  Flake& f = layers_[d][k];
  f.x = f.picture->x = x;
  f.y = f.picture->y = y;
  f.speed = speed;
}

std::string SnowEffect::flakeImage(int layer, int sample) const {
  return platform::kMemoryImagePrefix + id_ + "/flake" + std::to_string(layer * sampleCount_ + sample);
}

platform::BitmapRef SnowEffect::flakeBitmap(int layer, int sample) const {
  return platform::findBitmap(flakeImage(layer, sample));
}

platform::BitmapRef SnowEffect::snapshot() const { return platform::findBitmap(id_ + "/snapshot"); }

// With a list already kept, this moves on to the next entry at once, without waiting for the
// clock.
void SnowEffect::load() {
  build();
  if (!loadList_.empty()) loadNext();
}

void SnowEffect::load(std::vector<SlideEntry> list) {
  loadList_ = std::move(list);
  loadId_ = 0;
  load();
}

void SnowEffect::loadNext() {
  if (loadList_.empty()) return;
  if (loadId_ < 0 || loadId_ >= static_cast<int>(loadList_.size())) loadId_ = 0;
  const SlideEntry entry = loadList_[loadId_];
  // Moved on before the outcome is known, so a picture that fails is passed over when its time is
  // up.
  loadId_ = (loadId_ + 1) % static_cast<int>(loadList_.size());
  loadCnt_ = static_cast<int>(snowDisplaySeconds(entry.duration) * host_.fps);
  double v = 0;
  // An entry that leaves these out keeps the wind and gravity already in force.
  if (slideNumber(entry.wind, &v)) setWind(v);
  if (slideNumber(entry.gravity, &v)) setGravity(v);
  // A load still under way is given up: the newer entry takes its place.
  if (ticket_ && host_.pictures) host_.pictures->cancel(ticket_);
  ticket_ = 0;
  if (pictureLoaded_) {
    // The snapshot is painted from shown_, which unloadPicture clears, so it comes first. It then
    // fills the background while the next picture loads.
    takeSnapshot();
    unloadPicture();
  }
  if (!loader_) {
    loader_ = Clip::make("loader");
    loaderContainer_->addChild(loader_);  // above bgLoader
  }
  loadingUrl_ = entry.url;
  if (!host_.pictures) return;
  // Each load gets its own number, so an answer to an earlier one that still arrives after the
  // cancel is recognised as old and dropped.
  const std::uint64_t gen = ++generation_;
  ticket_ = host_.pictures->load(entry.url, [this, gen](platform::LoadedPicture loaded) {
    if (gen != generation_) return;
    ticket_ = 0;
    pictureArrived(std::move(loaded));
  });
}

void SnowEffect::takeSnapshot() {
  const int w = static_cast<int>(width_), h = static_cast<int>(height_);
  if (snapshot_.w != w || snapshot_.h != h) snapshot_ = Bitmap(w, h);
  const double scale = loader_ ? loader_->scaleX : 1;
  // Uses the scale and centring of coverFit, so the snapshot lies just where the picture lay.
  drawScaled(shown_, snapshot_, scale, (width_ - shown_.w * scale) / 2, (height_ - shown_.h * scale) / 2);
  platform::registerBitmap(id_ + "/snapshot", snapshot_);
  bgLoader_->graphics = {pictureOf(id_ + "/snapshot", w, h)};
  // frame() may have stretched the last snapshot; the new one is already drawn at the present
  // size.
  bgLoader_->scaleX = bgLoader_->scaleY = 1;
  bgLoader_->x = bgLoader_->y = 0;
}

void SnowEffect::unloadPicture() {
  pictureLoaded_ = false;
  shown_ = Bitmap();
  platform::unregisterBitmap(id_ + "/picture");
  if (loader_) loader_->graphics.clear();
}

void SnowEffect::pictureArrived(platform::LoadedPicture loaded) {
  if (!loaded.ok) {
    // The snapshot of the previous picture stays; the next entry follows in time.
    std::fprintf(stderr, "velmoss: snow slideshow: %s\n", loaded.error.c_str());
    return;
  }
  // The snow may have been taken off its parent, which also stops the clock in frame(); a picture
  // that arrives puts it back.
  if (container_ && !container_->parent()) clip->addChild(container_);
  shown_ = std::move(loaded.picture);
  platform::registerBitmap(id_ + "/picture", shown_);
  loader_->graphics = {pictureOf(id_ + "/picture", shown_.w, shown_.h)};
  pictureLoaded_ = true;
  // Unseen until frame() raises it, so that the picture does not flash in full before the fade.
  loader_->alpha = 0;
  transitionCnt_ = static_cast<int>(host_.fps * transitionDuration);
  // Must come after shown_ and pictureLoaded_ are set, as coverFit returns early without them.
  coverFit();
}

void SnowEffect::coverFit() {
  if (!loader_ || !pictureLoaded_ || shown_.empty()) return;
  // The larger ratio fills both directions: an 800 by 600 picture in 960 by 640 gets max(1.2,
  // 1.07) = 1.2, becomes 960 by 720 and is placed at y = -40, hanging over equally at top and
  // bottom.
  const double scale = std::max(width_ / shown_.w, height_ / shown_.h);
  loader_->scaleX = loader_->scaleY = scale;
  loader_->x = (width_ - shown_.w * scale) / 2;
  loader_->y = (height_ - shown_.h * scale) / 2;
}

void SnowEffect::startSlideshowFromParam() {
  if (slideshowFile_.empty()) return;
  SlideList list = readSlideListFile(host_.assetDir, slideshowFile_);
  if (!list.ok()) {
    std::fprintf(stderr, "velmoss: %s\n", list.error.c_str());
    return;
  }
  load(std::move(list.entries));
}

// ---------------------------------------------------------------------------

SlideList readSlideListFile(const std::string& assetDir, const std::string& path) {
  SlideList out;
  std::string file, why, text;
  // The list itself is a local file; its entries may name the web.
  if (platform::classifyAddress(assetDir, path, &file, &why) != platform::AddressKind::AssetFile) {
    out.error =
        path + ":0: the slideshow list must be a file under the assets folder" + (why.empty() ? "" : " (" + why + ")");
    return out;
  }
  constexpr std::size_t kMostListBytes = 1u << 20;
  if (!platform::readLimitedFile(file, kMostListBytes, &text, &why)) {
    out.error = path + ":0: " + why;
    return out;
  }
  return readSlideList(text, path);
}

namespace {

// These two lists must match the keys applyParams understands, or the check would report a working
// setting or pass an ignored one.
constexpr const char* kNumberParams[] = {"numOfFlakes", "blurCoeff", "transitionDuration", "wind", "gravity",
                                         "width",       "height"};
constexpr const char* kTextParams[] = {"flakeSamples", "slideshow"};

}  // namespace

// Gathers problems instead of stopping at the first, and reads lists with the same function as the
// running effect, so both accept the same files.
std::vector<std::string> checkSnowPlacements(const platform::Library& library) {
  std::vector<std::string> problems;
  for (const auto& [name, sym] : library.symbols()) {
    for (std::size_t k = 0; k < sym.children.size(); ++k) {
      const platform::Placement& p = sym.children[k];
      const platform::Symbol* placed = library.symbol(p.symbol);
      if (!placed || placed->className != "SnowEffect") continue;
      const std::string where =
          sym.file + ": symbol '" + sym.name + "': children[" + std::to_string(k) + "] '" + p.name + "': params: ";
      for (const auto& param : p.params) {
        // Lambdas below take the name by reference, so give it a plain name first.
        const std::string& key = param.first;
        const auto& value = param.second;
        const bool number = std::find_if(std::begin(kNumberParams), std::end(kNumberParams),
                                         [&](const char* n) { return key == n; }) != std::end(kNumberParams);
        const bool text = std::find_if(std::begin(kTextParams), std::end(kTextParams),
                                       [&](const char* n) { return key == n; }) != std::end(kTextParams);
        if (!number && !text)
          problems.push_back(where + "\"" + key + "\" is not a setting of the snow");
        else if (number && !std::holds_alternative<double>(value))
          problems.push_back(where + "\"" + key + "\" takes a number");
        else if (text && !std::holds_alternative<std::string>(value))
          problems.push_back(where + "\"" + key + "\" takes a text");
      }
      auto show = p.params.find("slideshow");
      // A missing slideshow is allowed, and one of the wrong kind was reported in the loop above.
      if (show == p.params.end() || !std::holds_alternative<std::string>(show->second)) continue;
      SlideList list = readSlideListFile(library.assetDir, std::get<std::string>(show->second));
      if (!list.ok()) {
        problems.push_back(where + "slideshow: " + list.error);
        continue;
      }
      for (const SlideEntry& e : list.entries) {
        std::string file, why;
        if (platform::classifyAddress(library.assetDir, e.url, &file, &why) == platform::AddressKind::Refused)
          problems.push_back(where + "slideshow: " + std::get<std::string>(show->second) + ": " + why);
      }
    }
  }
  return problems;
}

void installEffects(PlatformServices& services) {
  auto& engine = services.engine;
  // The function is kept and runs later for a placement, so `services` and its engine must still
  // exist then.
  engine.library.registerBehaviour("SnowEffect", [&services, &engine](Clip& c) {
    SnowHost host;
    host.stage = &engine.stage;
    host.library = &engine.library;
    host.pictures = &services.pictures;
    host.assetDir = engine.library.assetDir;
    host.stageWidth = engine.stage.width();
    host.stageHeight = engine.stage.height();
    host.fps = engine.stage.fps();
    auto snow = std::make_unique<SnowEffect>(c, std::move(host));
    // The parameters go in between the two calls because false builds at once with what is set.
    // Width and height reach just the requested size: the flakes are scattered over the stage's
    // size and the first frame() spreads them to the wanted one.
    snow->componentInspectorSetting(true);
    snow->applyParams(c.params());
    snow->componentInspectorSetting(false);
    return snow;
  });
}

}  // namespace velmoss
