#pragma once
// A test on the real game headless, in its first wall view, with helpers for
// the strip: its slots, markers and the flying copy.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "inventory/catalogue.hpp"
#include "platform/os/store.hpp"
#include "tests/support/headless_game.hpp"
#include "tests/support/temp_dir.hpp"

namespace velmoss {

class ItemsGame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data_.ok());
    game_ = std::make_unique<testing_support::HeadlessGame>(data_.path());
    boot();
  }
  void TearDown() override { game_.reset(); }

  void boot() {
    std::string error;
    ASSERT_TRUE(game_->boot(&error)) << error;
  }
  void newGame() { play(testing_support::HeadlessGame::kNewGame); }
  void play(const std::string& lines) {
    std::string out;
    EXPECT_EQ(game_->play(lines, &out), 0) << out;
  }
  // Plays lines that must end as a script error; its message.
  std::string refused(const std::string& lines) {
    std::string out;
    EXPECT_EQ(game_->play(lines, &out), 2) << out;
    return out;
  }

  Ads& ads() { return game_->ads(); }
  platform::Clip& root() { return game_->root(); }
  platform::Engine& engine() { return game_->engine(); }
  GameApp& app() { return game_->app(); }
  platform::Clip& slot(int id) { return root().at("pannals/content/md" + std::to_string(id)); }
  platform::Clip& marker(int k) { return root().at("pannals/content/nn" + std::to_string(k)); }
  platform::Clip& copy() { return root().at("called"); }
  platform::Clip& content() { return root().at("pannals/content"); }

  // Puts items in the strip at once, newest first, as a continued game has them.
  // Items in the strip, taken as a pick-up takes them.
  void give(const std::vector<int>& ids) {
    for (int id : ids) markTaken(id);
    ads().array = ids;
    ads().strip().layOutAtOnce();
  }
  // A pick-up with its flight waited out.
  void pickUp(int id) {
    markTaken(id);
    ads().subtakeInv(id);
    play("wait 1600\n");
  }
  void markTaken(int id) {
    if (const Item* it = ads().house().item(id); it && it->taken) ads().myVar.*(it->taken) = true;
  }
  platform::Point centreOf(platform::Clip& c) { return c.stageBounds().centre(); }
  // What a new run would read from storage under `key`.
  std::optional<platform::StoreValue> disk(const std::string& key) {
    auto all = platform::Store::readFile(app().store().path(), nullptr);
    auto it = all.find(key);
    if (it == all.end()) return std::nullopt;
    return it->second;
  }
  // The process killed and started again on its data, into the title; then continue.
  void killAndContinue() {
    boot();
    play("until label . playpage within 20000\ntap loadbtn\n");
  }

  testing_support::TempDir data_{"velmoss-items"};
  std::unique_ptr<testing_support::HeadlessGame> game_;
};

}  // namespace velmoss
