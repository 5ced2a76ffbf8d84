// Loading pictures from an address: which addresses are taken, decoding with
// its limits, the headless twin's timing, and the real loader against a
// small web server on this machine (a size limit and a time limit).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/core/engine.hpp"
#include "platform/os/picture_loader.hpp"
#include "platform/render/offscreen.hpp"
#include "tests/support/temp_dir.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string pngBytes(int w, int h, Color c, const std::string& dir) {
  Bitmap b(w, h);
  for (auto& p : b.rgba) p = Bitmap::pack(c);
  const std::string path = dir + "/made.png";
  EXPECT_TRUE(savePng(b, path, nullptr));
  std::string bytes;
  EXPECT_TRUE(readLimitedFile(path, 1 << 24, &bytes, nullptr));
  return bytes;
}

class PictureLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.ok());
    assets_ = tmp_ / "assets";
    fs::create_directories(assets_ + "/images");
    png_ = pngBytes(3, 2, {10, 200, 30, 255}, tmp_.path());
    std::ofstream(assets_ + "/images/a.png", std::ios::binary) << png_;
    // The file outside the assets is a good picture, so a refusal can only come from where it
    // lies. The link below gives it a second way in, from inside the images folder.
    std::ofstream(tmp_ / "outside.png", std::ios::binary) << png_;
    fs::create_symlink(tmp_ / "outside.png", assets_ + "/images/link.png");
  }
  testing_support::TempDir tmp_{"velmoss-pictures"};
  std::string assets_, png_;
};

TEST_F(PictureLoaderTest, WhichAddressesAreTaken) {
  struct Row {
    const char* address;
    AddressKind kind;
  };
  // A "." step is harmless, but a ".." step is refused even when the path ends up inside the
  // assets again. A link is judged by where it leads. A folder or an absent file is refused at
  // this stage, before any loading.
  for (Row r : {Row{"https://pictures.example.com/a.png", AddressKind::Web},
                Row{"HTTP://pictures.example.com/a.png", AddressKind::Web}, Row{"images/a.png", AddressKind::AssetFile},
                Row{"images/./a.png", AddressKind::AssetFile}, Row{"images/../images/a.png", AddressKind::Refused},
                Row{"../outside.png", AddressKind::Refused}, Row{"images/link.png", AddressKind::Refused},
                Row{"/etc/passwd", AddressKind::Refused}, Row{"file:///etc/passwd", AddressKind::Refused},
                Row{"javascript:alert(1)", AddressKind::Refused}, Row{"https://bad host/a.png", AddressKind::Refused},
                Row{"images/none.png", AddressKind::Refused}, Row{"images", AddressKind::Refused},
                Row{"", AddressKind::Refused}}) {
    std::string file, why;
    EXPECT_EQ(classifyAddress(assets_, r.address, &file, &why), r.kind) << r.address << ": " << why;
    if (r.kind == AddressKind::Refused) {
      // The reason has to contain a quotation mark, for the empty address too.
      EXPECT_NE(why.find('"'), std::string::npos) << r.address;
    }
  }
}

TEST_F(PictureLoaderTest, DecodingAndItsLimits) {
  LoadedPicture ok = decodePicture(png_, "a.png", {});
  ASSERT_TRUE(ok.ok) << ok.error;
  EXPECT_EQ(ok.picture.w, 3);
  EXPECT_EQ(ok.picture.h, 2);
  EXPECT_EQ(ok.picture.pixel(1, 1), (Color{10, 200, 30, 255}));
  // A header that claims a huge picture is refused before it is unpacked.
  std::string huge = png_;
  // Byte 16 is the top byte of the width: 8 bytes of signature, 4 of length and 4 of chunk type
  // come before it. The width goes from 3 to 0x7f000003, over two thousand million. The header's
  // checksum no longer fits either, so an error about the size shows that the size was looked at
  // first.
  huge[16] = 0x7f;
  LoadedPicture big = decodePicture(huge, "huge.png", {});
  EXPECT_FALSE(big.ok);
  EXPECT_NE(big.error.find("huge.png: a picture of"), std::string::npos) << big.error;
  PictureLimits small;
  // The picture is 3 wide, so a side of 2 is just too small.
  small.maxSide = 2;
  EXPECT_FALSE(decodePicture(png_, "a.png", small).ok);
  // Back to the defaults, so that the next refusal comes from the byte limit alone.
  small = {};
  small.maxBytes = 10;
  EXPECT_FALSE(decodePicture(png_, "a.png", small).ok);
  EXPECT_FALSE(decodePicture("", "empty", {}).ok);
  EXPECT_FALSE(decodePicture("GIF89a....", "x.gif", {}).ok);
  // 30 bytes end inside the checksum of the PNG header, before any pixel data.
  EXPECT_FALSE(decodePicture(png_.substr(0, 30), "cut.png", {}).ok);
  const std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\"><rect width=\"20\" height=\"10\" "
      "fill=\"#ff0000\"/></svg>";
  LoadedPicture vector = decodePicture(svg, "a.svg", {});
  ASSERT_TRUE(vector.ok) << vector.error;
  EXPECT_EQ(vector.picture.w, 20);
  EXPECT_EQ(vector.picture.pixel(5, 5).r, 255);
}

TEST_F(PictureLoaderTest, TheHeadlessTwinAnswersOnTheNextTurn) {
  Engine engine;
  // Answers come through the engine's timers, so nothing arrives until the clock is advanced.
  HeadlessPictureLoader loader(engine.timers, assets_);
  int answers = 0;
  LoadedPicture got;
  loader.load("images/a.png", [&](LoadedPicture p) {
    ++answers;
    got = std::move(p);
  });
  EXPECT_EQ(answers, 0);  // never inside load()
  engine.advance(1);
  EXPECT_EQ(answers, 1);
  EXPECT_TRUE(got.ok);
  // Cancelled: no answer ever.
  auto t = loader.load("images/a.png", [&](LoadedPicture) { ++answers; });
  // Cancelled before the clock moves, while the answer is still waiting.
  loader.cancel(t);
  engine.advance(100);
  EXPECT_EQ(answers, 1);
  // The web: what was served, else a failure.
  loader.load("https://pictures.example.com/x.png", [&](LoadedPicture p) { got = std::move(p); });
  engine.advance(1);
  // `got` held a good picture from the first load, so a failure here proves that a new answer came
  // in. The loads that follow alternate in the same way between good and bad.
  EXPECT_FALSE(got.ok);
  loader.serve("https://pictures.example.com/x.png", png_);
  loader.load("https://pictures.example.com/x.png", [&](LoadedPicture p) { got = std::move(p); });
  engine.advance(1);
  EXPECT_TRUE(got.ok);
  loader.load("../outside.png", [&](LoadedPicture p) { got = std::move(p); });
  engine.advance(1);
  EXPECT_FALSE(got.ok);
  EXPECT_NE(got.error.find("leads out of the assets folder"), std::string::npos) << got.error;
}

// A web server on the loopback that answers each request by its path:
// /ok.png the picture, /big a body larger than the limit, /slow nothing for
// a long while, anything else 404.
class TinyServer {
 public:
  explicit TinyServer(std::string png) : png_(std::move(png)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname then reads back, so parallel test
    // runs do not collide.
    a.sin_port = 0;
    int yes = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // On failure port_ stays 0 and no thread starts; ok() reports this and the destructor has
    // nothing to join.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 8) != 0) return;
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~TinyServer() {
    // The flag comes first so that the loops in serve() end early. The shutdown then wakes an
    // accept() that is still waiting, and the thread can be joined.
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    if (thread_.joinable()) thread_.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  bool ok() const { return port_ != 0; }

 private:
  void serve() {
    while (!stop_) {
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      char buf[2048];
      ssize_t n = ::recv(c, buf, sizeof buf - 1, 0);
      // A failed or empty read becomes an empty request, which ends in the 404 branch.
      std::string req(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
      // Without MSG_NOSIGNAL, a client that hangs up early, as the loader may do on /big, would
      // end the whole test program with SIGPIPE.
      auto send = [&](const std::string& s) { (void)!::send(c, s.data(), s.size(), MSG_NOSIGNAL); };
      if (req.rfind("GET /ok.png ", 0) == 0) {
        send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(png_.size()) + "\r\nConnection: close\r\n\r\n" +
             png_);
      } else if (req.rfind("GET /big ", 0) == 0) {
        // No length is announced, so the loader can find the excess only by counting what arrives:
        // 64 chunks of 4096 bytes make 262144, four times the limit used below.
        send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        const std::string chunk(4096, 'x');
        for (int i = 0; i < 64 && !stop_; ++i) send(chunk);
      } else if (req.rfind("GET /slow ", 0) == 0) {
        // Up to 50 naps of 20 ms, about a second in all and well past the 300 ms limit. The short
        // naps let the destructor end the wait quickly. The connection is then closed without a
        // reply.
        for (int i = 0; i < 50 && !stop_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      } else {
        send("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      }
      ::close(c);
    }
  }
  std::string png_;
  int fd_ = -1, port_ = 0;
  // Atomic because the test's thread sets it while the server's thread reads it.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Runs the engine's clock in real time until `done` holds or 10 s pass.
template <class F>
bool waitFor(Engine& engine, F done) {
  for (int i = 0; i < 1000 && !done(); ++i) {
    // Sleeping gives the loader's own thread time to work; advancing the engine by the same amount
    // lets its timers deliver the answer.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    engine.advance(10);
  }
  // Asked once more, since the last turn of the loop may have brought the answer.
  return done();
}

TEST_F(PictureLoaderTest, TheRealLoaderFetchesWithinItsLimits) {
  TinyServer server(png_);
  ASSERT_TRUE(server.ok());
  Engine engine;
  PictureLimits limits;
  limits.maxBytes = 64 * 1024;
  limits.timeoutSeconds = 0.3;
  // Declared after the server and the engine, so it is destroyed before them and never outlives
  // the timers it uses.
  ThreadedPictureLoader loader(engine.timers, assets_, limits);
  struct Row {
    std::string address;
    bool ok;
    const char* says;
  };
  const Row rows[] = {{server.url("/ok.png"), true, ""},
                      {"images/a.png", true, ""},
                      {server.url("/big"), false, "larger than 65536 bytes"},
                      {server.url("/none.png"), false, "404"},
                      {"ftp://127.0.0.1/a.png", false, "only http, https"},
                      // The server answers one at a time: the slow one last.
                      {server.url("/slow"), false, "no answer within 300 ms"}};
  for (const Row& r : rows) {
    bool answered = false;
    LoadedPicture got;
    const std::thread::id game = std::this_thread::get_id();
    loader.load(r.address, [&](LoadedPicture p) {
      // Work done on another thread must be handed back through the engine, so that callbacks can
      // touch game state without locks.
      EXPECT_EQ(std::this_thread::get_id(), game);  // on the game thread
      answered = true;
      got = std::move(p);
    });
    ASSERT_TRUE(waitFor(engine, [&] { return answered; })) << r.address;
    EXPECT_EQ(got.ok, r.ok) << r.address << ": " << got.error;
    if (r.ok) {
      EXPECT_EQ(got.picture.w, 3);
    } else {
      EXPECT_NE(got.error.find(r.says), std::string::npos) << got.error;
    }
  }
  // A cancelled load never answers, and the loader goes on with the next.
  bool cancelledAnswered = false, nextAnswered = false;
  auto t = loader.load(server.url("/slow"), [&](LoadedPicture) { cancelledAnswered = true; });
  // Queued before the cancel, so the cancel must remove the slow load alone.
  loader.load("images/a.png", [&](LoadedPicture) { nextAnswered = true; });
  loader.cancel(t);
  EXPECT_TRUE(waitFor(engine, [&] { return nextAnswered; }));
  EXPECT_FALSE(cancelledAnswered);
}

TEST_F(PictureLoaderTest, TheRealLoaderStopsATransferWhenItGoes) {
  TinyServer server(png_);
  ASSERT_TRUE(server.ok());
  Engine engine;
  const auto start = std::chrono::steady_clock::now();
  {
    ThreadedPictureLoader loader(engine.timers, assets_);
    loader.load(server.url("/slow"), [](LoadedPicture) { ADD_FAILURE() << "answered after it went"; });
    // A short pause, meant to let the transfer get under way before the loader is destroyed.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // A timer left behind by the loader would fire here and call the failing callback.
  engine.advance(100);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(engine.timers.count(), 0u);
}

// A decode cannot be stopped: the loader that goes while one is under way
// does not wait for it, and its answer is dropped.
TEST_F(PictureLoaderTest, LeavingNeverWaitsForADecode) {
  struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool started = false, open = false, finished = false;
  };
  // Shared, because the decode runs on after the loader is gone; the copy held by the decoder
  // keeps the gate alive for it.
  auto gate = std::make_shared<Gate>();
  Engine engine;
  {
    ThreadedPictureLoader loader(
        engine.timers, assets_, {},
        [gate](const std::string& bytes, const std::string& name, const PictureLimits& limits) {
          std::unique_lock lock(gate->m);
          gate->started = true;
          gate->cv.notify_all();
          // Waiting releases the mutex, so the test can look at the flags and open the gate
          // meanwhile.
          gate->cv.wait(lock, [&] { return gate->open; });
          gate->finished = true;
          gate->cv.notify_all();
          return decodePicture(bytes, name, limits);
        });
    loader.load("images/a.png", [](LoadedPicture) { ADD_FAILURE() << "answered after it went"; });
    // Declared after the loader, so the mutex is released before the loader's destructor runs.
    std::unique_lock lock(gate->m);
    // The flag covers a decode that started before this wait began, when its notification would
    // have been missed.
    ASSERT_TRUE(gate->cv.wait_for(lock, std::chrono::seconds(30), [&] { return gate->started; }));
  }
  // The loader is gone while its decode still waits at the gate.
  {
    std::unique_lock lock(gate->m);
    // Still unfinished, so the destructor returned while the decode was blocked. Had it waited,
    // the test would hang, since the gate opens only on the next line.
    EXPECT_FALSE(gate->finished);
    gate->open = true;
    gate->cv.notify_all();
    // Lets the decode pass the gate before the clock is advanced to look for a late answer.
    EXPECT_TRUE(gate->cv.wait_for(lock, std::chrono::seconds(30), [&] { return gate->finished; }));
  }
  engine.advance(100);
  EXPECT_EQ(engine.timers.count(), 0u);
}

}  // namespace
}  // namespace platform
