#pragma once
// Sound: the mixer (SDL2_mixer) for windowed play, and a recording twin on the
// engine clock for headless play and tests. Both look library sounds up by
// name in <assetDir>/sounds/ through the one map of SoundFiles.
//
// A ChannelId names one play: it is never handed out again, so a stale id
// never reports a later sound as its own.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/timers.hpp"

struct Mix_Chunk;

namespace platform {

// Where each library sound lives: <assetDir>/sounds/sounds.json maps a sound
// name to a file of that folder ({"Button": "click.wav"}); a name it does not
// list is NAME.wav. Sound names may differ only by case ("Button" and
// "button" are two sounds), file names may not, so the map keeps them apart.
class SoundFiles {
 public:
  // Reads the map of an asset folder; without a sounds.json every name is
  // NAME.wav. Each mistake is added to `errors` as "FILE: NAME: why" and its
  // entry left out.
  static SoundFiles read(const std::string& assetDir, std::vector<std::string>* errors = nullptr);
  // "FILE: NAME: no file ..." for each file the map names that is not there.
  std::vector<std::string> missing() const;
  // The sound's file name in the sounds folder; "" when `name` cannot be a
  // sound (empty, or reaching out of the folder).
  std::string file(const std::string& name) const;
  // The same as a path: <assetDir>/sounds/FILE, or "".
  std::string path(const std::string& name) const;

  // The file of a sound about to be loaded, or "" with `why` when it cannot
  // be one: no such file, not a regular file, larger than 64 MB.
  std::string playable(const std::string& name, std::string& why) const;
  // Says on stderr, once per file, that a sound cannot be played and why;
  // the sound stays silent and the game plays on. The lines said so far.
  void reportOnce(const std::string& name, const std::string& file, const std::string& why) const;
  const std::vector<std::string>& reported() const { return reported_; }

 private:
  std::string dir_;  // the sounds folder
  std::map<std::string, std::string> files_;
  mutable std::set<std::string> reportedFiles_;
  mutable std::vector<std::string> reported_;
};

using ChannelId = int;  // 0: nothing was played
class Audio {
 public:
  virtual ~Audio() = default;
  // Plays the library sound `name` once, or `repeats` more times after that
  // (up to 2147483647), on a channel of its own.
  virtual ChannelId play(const std::string& name, int repeats = 0) = 0;
  virtual void stopAll() = 0;
  // Stops one play; nothing when it has ended already or never was (0).
  virtual void stop(ChannelId ch) = 0;
  virtual bool isPlaying(const std::string& name) const = 0;
  virtual bool channelPlaying(ChannelId ch) const = 0;
};

class SdlAudio : public Audio {
 public:
  // Opens the audio device. When it cannot, the sound stays silent (one note
  // on stderr) and play() returns 0.
  explicit SdlAudio(std::string assetDir);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  ChannelId play(const std::string& name, int repeats = 0) override;
  void stopAll() override;
  void stop(ChannelId ch) override;
  bool isPlaying(const std::string& name) const override;
  bool channelPlaying(ChannelId ch) const override;

  bool silent() const { return !open_; }
  const SoundFiles& files() const { return files_; }

 private:
  Mix_Chunk* chunk(const std::string& name);
  SoundFiles files_;
  bool open_ = false;
  std::map<std::string, Mix_Chunk*> chunks_;  // null: no such sound
  struct Mixing {
    int mixerChannel;
    Mix_Chunk* chunk;
  };
  std::map<ChannelId, Mixing> plays_;
  std::vector<ChannelId> onMixer_;  // the play each mixer channel was given last
  ChannelId next_ = 1;
};

// One play as the recording twin saw it.
struct AudioPlay {
  std::string name;
  ChannelId channel = 0;
  Micros start = 0;
  int repeats = 0;
  Micros end = 0;                   // when the last repeat finishes
  std::optional<Micros> stoppedAt;  // set by stopAll before the end
};

class RecordingAudio : public Audio {
 public:
  // `now` is the engine clock; the length of each sound is read from its WAV file.
  RecordingAudio(const Micros& now, std::string assetDir);

  ChannelId play(const std::string& name, int repeats = 0) override;
  void stopAll() override;
  void stop(ChannelId ch) override;
  bool isPlaying(const std::string& name) const override;
  bool channelPlaying(ChannelId ch) const override;

  const std::vector<AudioPlay>& plays() const { return log_; }
  int stops() const { return stops_; }  // stopAll calls so far
  // Plays of a sound that are sounding now.
  int playingCount(const std::string& name) const;
  // Length of one pass of a sound, or nullopt when there is no such sound.
  std::optional<Micros> length(const std::string& name) const;
  void clearLog() {
    log_.clear();
    stops_ = 0;
  }
  const SoundFiles& files() const { return files_; }

 private:
  bool playing(const AudioPlay& p) const;
  const Micros& now_;
  SoundFiles files_;
  mutable std::map<std::string, std::optional<Micros>> lengths_;
  std::vector<AudioPlay> log_;
  ChannelId next_ = 1;
  int stops_ = 0;
};

}  // namespace platform
