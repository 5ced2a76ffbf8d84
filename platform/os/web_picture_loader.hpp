#pragma once
// Pictures from an address in the browser build: web addresses through the
// browser's fetch (so the page's rules apply: a server that does not allow
// other sites' pages, by CORS, is refused), files under the assets folder
// from the page's file system. The limits are the desktop's: what is fetched
// is cut off past the size limit, the whole transfer has the time limit, and
// the decoded picture the side limit. Answers come on a later turn of the
// engine's clock, never inside load().
#include <map>
#include <string>

#include "platform/os/picture_loader.hpp"

namespace platform {

class FetchPictureLoader : public PictureLoader {
 public:
  FetchPictureLoader(Timers& timers, std::string assetDir, PictureLimits limits = {});
  ~FetchPictureLoader() override;  // transfers under way are stopped
  FetchPictureLoader(const FetchPictureLoader&) = delete;
  FetchPictureLoader& operator=(const FetchPictureLoader&) = delete;

  PictureTicket load(const std::string& address, std::function<void(LoadedPicture)> done) override;
  void cancel(PictureTicket ticket) override;

  // The page's answer to a fetch: the bytes, or why there are none.
  void fetched(PictureTicket ticket, std::string bytes, const std::string& error);

 private:
  void answer(PictureTicket ticket, LoadedPicture picture);
  Timers& timers_;
  std::string assetDir_;
  PictureLimits limits_;
  std::map<PictureTicket, std::function<void(LoadedPicture)>> waiting_;
  std::map<PictureTicket, std::string> addresses_;  // fetches under way
  std::map<PictureTicket, TimerId> answers_;        // answers about to be told
};

}  // namespace platform
