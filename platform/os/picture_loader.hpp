#pragma once
// Loading a picture from an address: an http or https address, or a local
// file given by its path under the assets folder ("images/title/house.svg").
// Nothing else is taken: no other scheme, no absolute path, no path that
// leads out of the assets folder (through "..", or a link).
//
// The work happens away from the game thread; the answer, a decoded picture
// or the reason there is none, comes back later on the game thread, through
// the engine's timers, never inside load() itself. Every load is bounded: a
// size limit on what is fetched, a time limit on the whole transfer, and a
// limit on the decoded picture's sides. PNG, JPEG and SVG pictures are
// decoded within the budget of platform/render/picture_budget.hpp; an SVG
// is rasterised at its own size, or smaller to keep within the sides, the
// pixels and the work of one decode.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/timers.hpp"
#include "platform/render/bitmap.hpp"
#include "platform/render/picture_budget.hpp"

namespace platform {

struct PictureLimits {
  std::size_t maxBytes = 16u << 20;  // what is fetched or read, at most
  double timeoutSeconds = 20;        // the whole transfer, connecting included
  int maxSide = 4096;                // the decoded picture's width and height, at most
};

struct LoadedPicture {
  bool ok = false;
  Bitmap picture;     // when ok
  std::string error;  // when not: why, naming the address
};

using PictureTicket = std::uint64_t;  // 0 is "no load"

class PictureLoader {
 public:
  virtual ~PictureLoader() = default;
  // Starts loading the picture at `address`. `done` runs once, later, on the
  // game thread, unless the load is cancelled first; a refused address is
  // answered the same way, as a failure.
  virtual PictureTicket load(const std::string& address, std::function<void(LoadedPicture)> done) = 0;
  // The answer of that load never comes. Unknown or finished tickets are ignored.
  virtual void cancel(PictureTicket ticket) = 0;
};

// ---- Addresses ----

enum class AddressKind { Web, AssetFile, Refused };

// What an address is; for an asset file, `file` gets the full path of the
// file (which must exist as a regular file inside `assetDir`). `why` says
// why an address is refused.
AddressKind classifyAddress(const std::string& assetDir, const std::string& address, std::string* file,
                            std::string* why);

// Reads a local file of at most `maxBytes`; false with the reason in `why`.
bool readLimitedFile(const std::string& path, std::size_t maxBytes, std::string* bytes, std::string* why);

// The budget of one decode under these limits.
PictureBudget pictureBudget(const PictureLimits& limits);

// Decodes PNG, JPEG or SVG bytes into a picture. `name` is for messages.
// What it will cost is known before any pixel is decoded.
LoadedPicture decodePicture(const std::string& bytes, const std::string& name, const PictureLimits& limits);

// How the bytes at an address become a picture (decodePicture; tests may
// give another).
using PictureDecoder =
    std::function<LoadedPicture(const std::string& bytes, const std::string& name, const PictureLimits& limits)>;

// ---- The real loader: libcurl for the web, files under the assets folder ----
class ThreadedPictureLoader : public PictureLoader {
 public:
  // `timers` carry the answers to the game thread and must outlive it.
  ThreadedPictureLoader(Timers& timers, std::string assetDir, PictureLimits limits = {},
                        PictureDecoder decode = nullptr);
  // Stops a transfer under way and waits for the worker, unless it is
  // decoding: a decode cannot be stopped, so the worker is left to finish
  // it on its own and drop it, and leaving never waits for one.
  ~ThreadedPictureLoader() override;
  ThreadedPictureLoader(const ThreadedPictureLoader&) = delete;
  ThreadedPictureLoader& operator=(const ThreadedPictureLoader&) = delete;

  PictureTicket load(const std::string& address, std::function<void(LoadedPicture)> done) override;
  void cancel(PictureTicket ticket) override;

 private:
  struct Shared;
  void deliver();
  Timers& timers_;
  std::string assetDir_;
  PictureLimits limits_;
  std::shared_ptr<Shared> shared_;
  std::map<PictureTicket, std::function<void(LoadedPicture)>> waiting_;
  TimerId poll_ = 0;
  PictureTicket next_ = 1;
};

// ---- Headless twin ----
// Local files as the real loader reads them; web addresses are answered from
// what serve() was given (bytes decoded as the real loader would, or a
// failure), and fail otherwise: headless play has no network. Answers come
// on the next turn of the clock (a 0 ms timer), in the order of the loads.
class HeadlessPictureLoader : public PictureLoader {
 public:
  HeadlessPictureLoader(Timers& timers, std::string assetDir, PictureLimits limits = {});
  ~HeadlessPictureLoader() override;
  HeadlessPictureLoader(const HeadlessPictureLoader&) = delete;
  HeadlessPictureLoader& operator=(const HeadlessPictureLoader&) = delete;

  PictureTicket load(const std::string& address, std::function<void(LoadedPicture)> done) override;
  void cancel(PictureTicket ticket) override;

  // What a web address answers: its bytes, or nullopt for a failed transfer.
  void serve(const std::string& url, std::optional<std::string> bytes);
  int loads() const { return loads_; }  // loads started so far

 private:
  LoadedPicture answer(const std::string& address) const;
  Timers& timers_;
  std::string assetDir_;
  PictureLimits limits_;
  std::map<std::string, std::optional<std::string>> served_;
  std::map<PictureTicket, TimerId> pending_;
  PictureTicket next_ = 1;
  int loads_ = 0;
};

}  // namespace platform
