/*
 * Turns a picture address into a decoded picture or an error, tracking each request by a ticket.
 * load() sorts the address: a refusal or a local file goes straight to answer(), while a web
 * address is handed to the page's script, which calls velmoss_fetch_done when it ends. The shared
 * `fetching` map leads from there back to the loader, whose fetched() decodes the body and joins
 * the same answer() path. The loader's maps show how far a ticket has got, so cancel() and the
 * destructor clear them together with the page's side.
 */
#include "platform/os/web_picture_loader.hpp"

#include <emscripten.h>

#include <chrono>
#include <cstdlib>

namespace platform {

namespace {
// Tickets are unique across loaders, so that the page's answer finds its own.
std::map<PictureTicket, FetchPictureLoader*> fetching;
PictureTicket nextTicket = 1;

LoadedPicture failure(const std::string& name, const std::string& why) {
  LoadedPicture out;
  out.error = name + ": " + why;
  return out;
}
}  // namespace

// Both buffers come from the page script's _malloc and are owned here. They are copied and freed
// before the lookup, so an answer for a ticket no longer in `fetching` leaks nothing.
extern "C" EMSCRIPTEN_KEEPALIVE void velmoss_fetch_done(double ticket, unsigned char* bytes, int length, char* error) {
  const auto t = static_cast<PictureTicket>(ticket);
  std::string body = bytes ? std::string(reinterpret_cast<char*>(bytes), static_cast<std::size_t>(length)) : "";
  std::string why = error ? error : "";
  std::free(bytes);
  std::free(error);
  auto it = fetching.find(t);
  if (it == fetching.end()) return;
  FetchPictureLoader* loader = it->second;
  fetching.erase(it);
  loader->fetched(t, std::move(body), why);
}

// Fetches `url`: the body is read as it comes and the transfer stopped past
// `maxBytes`; the whole of it has `timeoutMs`.
// clang-format off
EM_JS(void, velmoss_fetch_start, (double ticket, const char* address, double maxBytes, double timeoutMs), {
  var url = UTF8ToString(address);
  var control = typeof AbortController === 'function' ? new AbortController() : null;
  var over = false;
  var all = Module['velmossFetches'] || (Module['velmossFetches'] = {});
  var finish = function (bytes, why) {
    // The first outcome wins. `over` is set before the abort, because aborting makes the fetch
    // reject and come back here a second time.
    if (over) return;
    over = true;
    clearTimeout(timer);
    delete all[ticket];
    if (why && control) control.abort();
    var p = 0, n = 0, e = 0;
    if (bytes) {
      n = bytes.length;
      p = _malloc(Math.max(n, 1));
      HEAPU8.set(bytes, p);
    } else {
      var m = lengthBytesUTF8(why) + 1;
      e = _malloc(m);
      stringToUTF8(why, e, m);
    }
    Module['_velmoss_fetch_done'](ticket, p, n, e);
  };
  var tooLarge = 'larger than ' + maxBytes + ' bytes';
  var timer = setTimeout(function () { finish(null, 'no answer within ' + timeoutMs + ' ms'); }, timeoutMs);
  all[ticket] = function () { over = true; clearTimeout(timer); if (control) control.abort(); };
  var read = function (response) {
    // fetch resolves for a 404 or 500 as well, so the status has to be turned into a failure here.
    if (!response.ok) throw new Error('the server answered ' + response.status);
    // A missing header reads as 0 and passes, and a compressed body can unpack to more than the
    // header says, so the bytes themselves are counted below too.
    if (Number(response.headers.get('Content-Length')) > maxBytes) throw new Error(tooLarge);
    if (!response.body || !response.body.getReader) {
      return response.arrayBuffer().then(function (b) {
        if (b.byteLength > maxBytes) throw new Error(tooLarge);
        return new Uint8Array(b);
      });
    }
    var reader = response.body.getReader(), parts = [], total = 0;
    var more = function () {
      return reader.read().then(function (r) {
        if (r.done) {
          var out = new Uint8Array(total), at = 0;
          parts.forEach(function (part) { out.set(part, at); at += part.length; });
          return out;
        }
        total += r.value.length;
        // With a limit of 1000, parts of 600 and 400 bytes pass at exactly 1000; one more byte
        // ends the read.
        if (total > maxBytes) {
          reader.cancel().catch(function () {});
          throw new Error(tooLarge);
        }
        parts.push(r.value);
        return more();
      });
    };
    return more();
  };
  fetch(url, { signal: control ? control.signal : undefined, credentials: 'omit', redirect: 'follow' })
    .then(read)
    .then(function (bytes) { finish(bytes, null); }, function (e) {
      // The browser says no more than this of a refused or unreachable address.
      var why = e instanceof TypeError ? 'the browser could not fetch it (no network, or a server that does not let pages of other sites load it)'
                                       : String(e && e.message ? e.message : e);
      finish(null, why);
    });
});
// clang-format on

// clang-format off
EM_JS(void, velmoss_fetch_stop, (double ticket), {
  var all = Module['velmossFetches'];
  if (all && all[ticket]) {
    // This sets `over`, so the rejection that follows the abort is ignored and C++ gets no answer
    // for the ticket.
    all[ticket]();
    delete all[ticket];
  }
});
// clang-format on

FetchPictureLoader::FetchPictureLoader(Timers& timers, std::string assetDir, PictureLimits limits)
    : timers_(timers), assetDir_(std::move(assetDir)), limits_(limits) {}

FetchPictureLoader::~FetchPictureLoader() {
  for (auto& [ticket, address] : addresses_) {
    fetching.erase(ticket);
    velmoss_fetch_stop(static_cast<double>(ticket));
  }
  // A queued answer's timer holds `this`, so it must be gone before the loader is. Callbacks still
  // waiting are dropped uncalled.
  for (auto& [ticket, timer] : answers_) timers_.cancel(timer);
}

PictureTicket FetchPictureLoader::load(const std::string& address, std::function<void(LoadedPicture)> done) {
  const PictureTicket ticket = nextTicket++;
  waiting_[ticket] = std::move(done);
  std::string file, why, bytes;
  switch (classifyAddress(assetDir_, address, &file, &why)) {
    case AddressKind::Refused: answer(ticket, failure("picture", why)); break;
    case AddressKind::AssetFile:
      if (!readLimitedFile(file, limits_.maxBytes, &bytes, &why))
        answer(ticket, failure(address, why));
      else
        answer(ticket, decodePicture(bytes, address, limits_));
      break;
    case AddressKind::Web:
      addresses_[ticket] = address;
      fetching[ticket] = this;
      velmoss_fetch_start(static_cast<double>(ticket), address.c_str(), static_cast<double>(limits_.maxBytes),
                          limits_.timeoutSeconds * 1000.0);
      break;
  }
  return ticket;
}

void FetchPictureLoader::fetched(PictureTicket ticket, std::string bytes, const std::string& error) {
  auto it = addresses_.find(ticket);
  if (it == addresses_.end()) return;
  const std::string address = it->second;
  addresses_.erase(it);
  answer(ticket, error.empty() ? decodePicture(bytes, address, limits_) : failure(address, error));
}

void FetchPictureLoader::answer(PictureTicket ticket, LoadedPicture picture) {
  using namespace std::chrono_literals;
  answers_[ticket] = timers_.after(0ms, [this, ticket, picture = std::move(picture)]() mutable {
    answers_.erase(ticket);
    auto it = waiting_.find(ticket);
    if (it == waiting_.end()) return;
    // The callback leaves the map before it runs, so it may itself call load() or cancel():
    // cancelling this same ticket then finds nothing and returns.
    auto done = std::move(it->second);
    waiting_.erase(it);
    if (done) done(std::move(picture));
  });
}

void FetchPictureLoader::cancel(PictureTicket ticket) {
  // Nothing waits for a ticket that was answered, cancelled before or never given out, so a
  // repeated cancel does nothing.
  if (!waiting_.erase(ticket)) return;
  if (addresses_.erase(ticket)) {
    fetching.erase(ticket);
    velmoss_fetch_stop(static_cast<double>(ticket));
  }
  auto a = answers_.find(ticket);
  if (a != answers_.end()) {
    timers_.cancel(a->second);
    answers_.erase(a);
  }
}

}  // namespace platform
