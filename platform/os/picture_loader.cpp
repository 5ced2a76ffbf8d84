/*
 * Turns an address into a decoded bitmap by classifying it, fetching its bytes from a file or the
 * web, and decoding them through SDL; a failure travels along as text. Both loaders go through
 * fetchBytes, each giving it its own web function. ThreadedPictureLoader runs the jobs one at a
 * time on a worker thread, and the two threads exchange jobs, results and flags through Shared,
 * under its mutex. Results wait there until a repeating timer calls deliver() on the game thread.
 * HeadlessPictureLoader does the whole work inside a timer callback instead.
 */
#include "platform/os/picture_loader.hpp"

#include <SDL.h>
#include <SDL_image.h>
#ifndef __EMSCRIPTEN__
#include <curl/curl.h>  // the page fetches through the browser (web_picture_loader.cpp)
#endif

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/os/browser.hpp"
#include "platform/render/pictures.hpp"

namespace platform {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// ---------------------------------------------------------------------------
// Addresses.

namespace {

bool hasScheme(const std::string& address) {
  // A scheme is letters, digits, + - . before the first ':' that comes
  // before any '/'.
  const auto colon = address.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  const auto slash = address.find('/');
  // In "images/a:b.png" the slash comes first, so the colon is part of a path; "data:x" has a
  // scheme.
  if (slash != std::string::npos && slash < colon) return false;
  return std::all_of(address.begin(), address.begin() + colon, [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
}

// Only `s` is lowered, so the prefix must be given in lower case.
bool startsWithNoCase(const std::string& s, const char* prefix) {
  const std::size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

AddressKind classifyAddress(const std::string& assetDir, const std::string& address, std::string* file,
                            std::string* why) {
  auto refuse = [&](const std::string& reason) {
    if (why) *why = "\"" + address + "\": " + reason;
    return AddressKind::Refused;
  };
  if (address.empty()) return refuse("no address");
  if (startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://")) {
    if (!isSafeWebAddress(address)) return refuse("not a plain http or https address");
    return AddressKind::Web;
  }
  // The web addresses were settled above, so a scheme found here is one that is not taken.
  if (hasScheme(address)) return refuse("only http, https or a path under the assets folder");
  for (char c : address)
    if (static_cast<unsigned char>(c) < 0x20 || c == '\\') return refuse("control character or backslash in the path");
  const fs::path rel(address);
  if (rel.is_absolute()) return refuse("an absolute path; give it under the assets folder");
  // Refused even where it would stay inside, as in "a/../b.png".
  for (const auto& part : rel)
    if (part == "..") return refuse("\"..\" leads out of the assets folder");
  std::error_code ec;
  // The root is resolved too, links included, so that two resolved paths are compared below; the
  // folder has to exist for this.
  const fs::path root = fs::canonical(assetDir, ec);
  if (ec) return refuse("the assets folder cannot be found");
  // The weak form accepts a missing file, which then gets the clearer "no such file" answer below.
  const fs::path full = fs::weakly_canonical(root / rel, ec);
  if (ec) return refuse("cannot be resolved");
  // A link may still lead elsewhere: the resolved path must stay inside.
  auto inside = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
  // Compared part by part: a root of /game/assets does not match /game/assets2/x.png, as a plain
  // text prefix would. Reaching the root's end means all its parts were matched.
  if (inside.first != root.end()) return refuse("leads out of the assets folder");
  if (!fs::is_regular_file(full, ec)) return refuse("no such file under the assets folder");
  if (file) *file = full.string();
  return AddressKind::AssetFile;
}

bool readLimitedFile(const std::string& path, std::size_t maxBytes, std::string* bytes, std::string* why) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec) {
    if (why) *why = "cannot read " + path;
    return false;
  }
  // Checked before anything is allocated; a file of exactly `maxBytes` still passes.
  if (size > maxBytes) {
    if (why) *why = path + " is larger than " + std::to_string(maxBytes) + " bytes";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (why) *why = "cannot read " + path;
    return false;
  }
  // A file that shrank meanwhile gives fewer bytes and still counts as read. `bytes` must not be
  // null, while `why` may be.
  bytes->assign(static_cast<std::size_t>(size), '\0');
  in.read(bytes->data(), static_cast<std::streamsize>(size));
  // A file that grew meanwhile is read up to the size it had.
  bytes->resize(static_cast<std::size_t>(in.gcount()));
  return true;
}

// ---------------------------------------------------------------------------
// Decoding.

namespace {

LoadedPicture failed(const std::string& name, const std::string& why) {
  LoadedPicture out;
  out.error = name + ": " + why;
  return out;
}

}  // namespace

PictureBudget pictureBudget(const PictureLimits& limits) {
  PictureBudget budget;
  budget.maxBytes = limits.maxBytes;
  // A side of zero or less becomes 1, which also keeps the pixel limit below positive.
  budget.maxSide = std::max(limits.maxSide, 1);
  // The sides can only lower the budget's own pixel limit: a maxSide of 100 brings it to at most
  // 10000. The product is taken in 64 bits so that a large side does not overflow.
  budget.maxPixels = std::min(budget.maxPixels, std::int64_t(budget.maxSide) * budget.maxSide);
  return budget;
}

LoadedPicture decodePicture(const std::string& bytes, const std::string& name, const PictureLimits& limits) {
  std::string why;
  SDL_Surface* s = decodePictureBytes(bytes, 0, pictureBudget(limits), &why);
  if (!s) return failed(name, why.empty() ? "cannot be decoded" : why);
  // One known format of 4 bytes a pixel, whatever the decoder gave, is what the row copy below
  // counts on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA8888, 0);
  // Freed before the result is checked, so that a failed conversion does not leak it.
  SDL_FreeSurface(s);
  if (!rgba) return failed(name, std::string("cannot be converted: ") + SDL_GetError());
  LoadedPicture out;
  out.ok = true;
  out.picture = Bitmap(rgba->w, rgba->h);
  // Copied row by row because a surface's pitch may exceed w * 4 bytes, while the bitmap's rows
  // follow each other without gaps: in a picture 100 wide, row 2 starts at element 200.
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(out.picture.rgba.data() + static_cast<std::size_t>(y) * rgba->w,
                static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch, static_cast<std::size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return out;
}

// ---------------------------------------------------------------------------
// The real loader.

namespace {

#ifndef __EMSCRIPTEN__
// What the curl callbacks share with fetchWeb during one transfer. It lives on fetchWeb's stack,
// and `abort` points at a flag that must outlive the transfer.
struct Transfer {
  std::string body;
  std::size_t limit = 0;
  bool tooLarge = false;
  const std::atomic<bool>* abort = nullptr;
};

std::size_t onBody(char* data, std::size_t size, std::size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t bytes = size * n;
  // A server need not announce a length, so the bytes are counted as they arrive. With a limit of
  // 1000 and 900 held, a piece of 200 is refused whole.
  if (t->body.size() + bytes > t->limit) {
    // curl reports a refused piece as a plain write error; this flag lets fetchWeb name the real
    // reason.
    t->tooLarge = true;
    return 0;  // ends the transfer
  }
  t->body.append(data, bytes);
  return bytes;
}

// A result other than 0 makes curl end the transfer. curl also calls this while no data arrives,
// so a stalled transfer can be stopped too.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->abort->load() ? 1 : 0;
}

// curl's global setup has to come before its other calls. The loader's constructor runs this
// before starting its worker, and the once flag keeps several loaders from repeating it.
void curlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool fetchWeb(const std::string& url, const PictureLimits& limits, const std::atomic<bool>& abort, std::string* body,
              std::string* why) {
  CURL* curl = curl_easy_init();
  if (!curl) {
    *why = "cannot start a transfer";
    return false;
  }
  Transfer t;
  t.limit = limits.maxBytes;
  t.abort = &abort;
  char error[CURL_ERROR_SIZE] = {0};
  // 20 seconds become 20000 ms. Zero or less becomes 1 ms, since curl takes a timeout of 0 to mean
  // no limit.
  const long timeoutMs = static_cast<long>(std::max(limits.timeoutSeconds, 0.001) * 1000);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect chooses the next address, so its scheme is limited as well.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
  // Keeps curl from using signals for its timeouts, which does not suit a transfer on a worker
  // thread.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Makes an HTTP status of 400 or more a failure; otherwise the error page would go to the
  // decoder as a picture.
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "velmoss");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  // Progress is off by default in curl, and onProgress would not be called without this.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  const CURLcode rc = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  if (rc == CURLE_OK) {
    *body = std::move(t.body);
    return true;
  }
  if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
    *why = "larger than " + std::to_string(limits.maxBytes) + " bytes";
  else if (rc == CURLE_OPERATION_TIMEDOUT)
    *why = "no answer within " + std::to_string(timeoutMs) + " ms";
  else
    *why = error[0] ? error : curl_easy_strerror(rc);
  return false;
}

#endif  // __EMSCRIPTEN__

// The bytes at one address, wherever they are fetched; false with `out`
// holding the failure.
bool fetchBytes(const std::string& assetDir, const std::string& address, const PictureLimits& limits,
                const std::atomic<bool>& abort,
                const std::function<bool(const std::string&, std::string*, std::string*)>& web, std::string* bytes,
                LoadedPicture* out) {
  std::string file, why;
  switch (classifyAddress(assetDir, address, &file, &why)) {
    // The reason already quotes the address, so a plain word stands in for the name.
    case AddressKind::Refused: *out = failed("picture", why); return false;
    case AddressKind::AssetFile:
      if (!readLimitedFile(file, limits.maxBytes, bytes, &why)) {
        *out = failed(address, why);
        return false;
      }
      return true;
    case AddressKind::Web:
      // Catches a cancel that came after the job was taken but before a connection is made.
      if (abort.load()) {
        *out = failed(address, "cancelled");
        return false;
      }
      if (!web(address, bytes, &why)) {
        *out = failed(address, why);
        return false;
      }
      return true;
  }
  return false;
}

}  // namespace

#ifndef __EMSCRIPTEN__
struct ThreadedPictureLoader::Shared {
  struct Job {
    PictureTicket ticket;
    std::string address;
  };
  std::mutex m;
  std::condition_variable wake;
  std::deque<Job> jobs;
  std::vector<std::pair<PictureTicket, LoadedPicture>> done;
  // Tickets whose work the worker is to drop; it looks here on taking a job and again before
  // storing the result.
  std::set<PictureTicket> cancelled;
  // The ticket being worked on, 0 between jobs.
  PictureTicket current = 0;
  // Atomic because the transfer reads it without holding the mutex.
  std::atomic<bool> abortCurrent{false};
  bool stop = false;
  bool decoding = false;  // a decode, which cannot be stopped, is under way
  // Has to be joined or detached before Shared is destroyed: destroying a joinable thread ends the
  // program.
  std::thread worker;
};

ThreadedPictureLoader::ThreadedPictureLoader(Timers& timers, std::string assetDir, PictureLimits limits,
                                             PictureDecoder decode)
    : timers_(timers), assetDir_(std::move(assetDir)), limits_(limits), shared_(std::make_shared<Shared>()) {
  curlOnce();
  if (!decode) decode = decodePicture;
  // The worker holds the shared state too: left to finish a decode on its
  // own, it still has what it works with.
  shared_->worker = std::thread([s = shared_, dir = assetDir_, limits, decode = std::move(decode)] {
    for (;;) {
      Shared::Job job;
      {
        std::unique_lock lock(s->m);
        s->wake.wait(lock, [&] { return s->stop || !s->jobs.empty(); });
        // Stopping comes before the queue, so jobs still waiting are dropped.
        if (s->stop) return;
        job = std::move(s->jobs.front());
        s->jobs.pop_front();
        if (s->cancelled.erase(job.ticket)) continue;
        // Set under the same lock as the checks above. A cancel therefore comes either earlier,
        // and is found in the set, or later, and raises the flag for this job. The reset cannot
        // wipe out the destructor's abort either, as `stop` would have been seen.
        s->current = job.ticket;
        s->abortCurrent = false;
      }
      std::string bytes;
      LoadedPicture result;
      const bool fetched = fetchBytes(
          dir, job.address, limits, s->abortCurrent,
          [&](const std::string& url, std::string* body, std::string* why) {
            return fetchWeb(url, limits, s->abortCurrent, body, why);
          },
          &bytes, &result);
      if (fetched) {
        {
          // Testing `stop` and setting `decoding` in one locked step leaves the destructor two
          // cases: it sees the decode and detaches, or the worker sees `stop` and returns soon
          // enough to be joined.
          std::lock_guard lock(s->m);
          if (s->stop) return;
          s->decoding = true;
        }
        // Runs without the lock, so load(), cancel() and deliver() are not held up by a long
        // decode.
        result = decode(bytes, job.address, limits);
        std::lock_guard lock(s->m);
        s->decoding = false;
      }
      std::lock_guard lock(s->m);
      s->current = 0;
      if (s->stop) return;
      // A cancel during the fetch or the decode ends here, and its result, often just the aborted
      // transfer's failure, is dropped.
      if (s->cancelled.erase(job.ticket)) continue;
      s->done.emplace_back(job.ticket, std::move(result));
    }
  });
}

ThreadedPictureLoader::~ThreadedPictureLoader() {
  bool decoding;
  {
    std::lock_guard lock(shared_->m);
    shared_->stop = true;
    shared_->abortCurrent = true;
    // Read in the same locked step that sets `stop`, to match the worker's own check before it
    // decodes.
    decoding = shared_->decoding;
  }
  shared_->wake.notify_all();
  // A transfer stops at once; a decode cannot be stopped, and leaving is
  // never held up by one: the worker finishes it alone and drops it.
  if (shared_->worker.joinable()) {
    if (decoding)
      shared_->worker.detach();
    else
      shared_->worker.join();
  }
  // The timer's callback holds `this`. Answers still awaited are never given.
  timers_.cancel(poll_);
}

PictureTicket ThreadedPictureLoader::load(const std::string& address, std::function<void(LoadedPicture)> done) {
  const PictureTicket ticket = next_++;
  // `waiting_` is used by the game thread alone and so needs no lock; load() and cancel() must be
  // called there.
  waiting_[ticket] = std::move(done);
  {
    std::lock_guard lock(shared_->m);
    shared_->jobs.push_back({ticket, address});
  }
  shared_->wake.notify_one();
  // The answers are collected on the game thread while any is awaited.
  if (!poll_) poll_ = timers_.every(10ms, [this] { deliver(); });
  return ticket;
}

void ThreadedPictureLoader::cancel(PictureTicket ticket) {
  // A finished or unknown ticket stops here and does not enter the cancelled set.
  if (!waiting_.erase(ticket)) return;
  std::lock_guard lock(shared_->m);
  shared_->cancelled.insert(ticket);
  // Only for the job under way; otherwise cancelling a queued load would break off another one's
  // transfer.
  if (shared_->current == ticket) shared_->abortCurrent = true;
}

void ThreadedPictureLoader::deliver() {
  std::vector<std::pair<PictureTicket, LoadedPicture>> done;
  {
    std::lock_guard lock(shared_->m);
    // Taking the whole batch frees the lock before the callbacks run; they may call load() or
    // cancel(), which lock it again.
    done.swap(shared_->done);
  }
  for (auto& [ticket, result] : done) {
    // Looked up afresh for each result, because an earlier callback in this batch may have
    // cancelled this ticket.
    auto it = waiting_.find(ticket);
    if (it == waiting_.end()) continue;
    // Taken out and erased before the call, so that the callback is free to change `waiting_`.
    auto fn = std::move(it->second);
    waiting_.erase(it);
    if (fn) fn(std::move(result));
  }
  // Tested after the callbacks: if one of them started another load, the timer keeps running for
  // it.
  if (waiting_.empty()) {
    timers_.cancel(poll_);
    poll_ = 0;
  }
}

#endif  // __EMSCRIPTEN__

// ---------------------------------------------------------------------------
// The headless twin.

HeadlessPictureLoader::HeadlessPictureLoader(Timers& timers, std::string assetDir, PictureLimits limits)
    : timers_(timers), assetDir_(std::move(assetDir)), limits_(limits) {}

HeadlessPictureLoader::~HeadlessPictureLoader() {
  // These timers hold `this` and must not fire once the loader is gone.
  for (auto& [ticket, timer] : pending_) timers_.cancel(timer);
}

void HeadlessPictureLoader::serve(const std::string& url, std::optional<std::string> bytes) {
  served_[url] = std::move(bytes);
}

LoadedPicture HeadlessPictureLoader::answer(const std::string& address) const {
  // Fills fetchBytes' abort parameter; here a cancel works by removing the timer before any work
  // starts.
  const std::atomic<bool> never{false};
  std::string bytes;
  LoadedPicture failure;
  auto web = [this](const std::string& url, std::string* body, std::string* why) {
    // Looked up when the timer fires, so a serve() made after load() but before that still counts.
    // An unknown address and one served as nullopt fail alike.
    auto it = served_.find(url);
    if (it == served_.end() || !it->second) {
      *why = "no network in headless play";
      return false;
    }
    if (it->second->size() > limits_.maxBytes) {
      *why = "larger than " + std::to_string(limits_.maxBytes) + " bytes";
      return false;
    }
    *body = *it->second;
    return true;
  };
  if (!fetchBytes(assetDir_, address, limits_, never, web, &bytes, &failure)) return failure;
  return decodePicture(bytes, address, limits_);
}

PictureTicket HeadlessPictureLoader::load(const std::string& address, std::function<void(LoadedPicture)> done) {
  const PictureTicket ticket = next_++;
  ++loads_;
  pending_[ticket] = timers_.after(0ms, [this, ticket, address, done = std::move(done)] {
    // Erased first, so a cancel() of this ticket from inside `done` finds nothing and is ignored.
    pending_.erase(ticket);
    if (done) done(answer(address));
  });
  return ticket;
}

void HeadlessPictureLoader::cancel(PictureTicket ticket) {
  auto it = pending_.find(ticket);
  if (it == pending_.end()) return;
  timers_.cancel(it->second);
  pending_.erase(it);
}

}  // namespace platform
