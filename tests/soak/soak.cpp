// The real game under an input storm for a given time: samples what the process
// holds every 10 s, then checks that it still answers.
#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/bands.h"
#include "tests/e2e/places.h"
#include "tests/e2e/running_game.h"

namespace quorvel::e2e {
namespace {

using Button = XSession::Button;
using std::chrono::duration;
using Seconds = duration<double>;

constexpr Seconds kSampleEvery{10};
constexpr Rect kScreen{0, 0, 1280, 1024};
constexpr Point kParking{20, 20};
// On the field in every layout, played or lost (rows 140..152 always are). Two
// places further apart than a double click's reach, so that a second click is a click.
constexpr Point kOnField{40, 146};
constexpr Point kOnFieldElsewhere{300, 146};
// On the bottom band in every layout.
constexpr Point kOnBottomBand{300, 430};
// Longer than any double-click time SDL uses (500 ms unless set otherwise).
constexpr milliseconds kPastDoubleClick{1000};

struct Settings {
  std::string game = QUORVEL_GAME;
  Seconds length{30};
  unsigned seed = std::random_device{}();
};

struct Sample {
  double at = 0;  // seconds since the game was started
  long rssKb = 0;
  long fds = 0;
  long threads = 0;
  double cpuSeconds = 0;  // user and system
};

long StatusField(pid_t pid, const std::string& name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(name + ":"))
      return std::stol(line.substr(name.size() + 1));
  }
  return -1;
}

long OpenDescriptors(pid_t pid) {
  DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
  if (dir == nullptr)
    return -1;
  long count = 0;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '.')
      ++count;
  }
  closedir(dir);
  return count;
}

// Fields 14 and 15 of /proc/PID/stat, after the parenthesised command name.
double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i >= 14)
      ticks += std::stol(field);
  }
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

Sample Take(pid_t pid, SteadyClock::time_point start) {
  return {Seconds(SteadyClock::now() - start).count(), StatusField(pid, "VmRSS"),
          OpenDescriptors(pid), StatusField(pid, "Threads"), CpuSeconds(pid)};
}

void Print(const Sample& s, const Sample* previous) {
  std::printf("%7.1f s  rss %7ld kB  fds %3ld  threads %3ld  cpu %8.2f s", s.at, s.rssKb, s.fds,
              s.threads, s.cpuSeconds);
  if (previous != nullptr && s.at > previous->at)
    std::printf("  (%5.1f %% of a core)",
                100.0 * (s.cpuSeconds - previous->cpuSeconds) / (s.at - previous->at));
  std::printf("\n");
  std::fflush(stdout);
}

void PrintGrowth(const char* span, const Sample& from, const Sample& to) {
  const double minutes = (to.at - from.at) / 60.0;
  if (minutes <= 0)
    return;
  std::printf(
      "growth per minute %s: rss %+.1f kB, fds %+.2f, threads %+.2f, cpu %.2f s (%.1f %% of a "
      "core)\n",
      span, static_cast<double>(to.rssKb - from.rssKb) / minutes,
      static_cast<double>(to.fds - from.fds) / minutes,
      static_cast<double>(to.threads - from.threads) / minutes,
      (to.cpuSeconds - from.cpuSeconds) / minutes,
      100.0 * (to.cpuSeconds - from.cpuSeconds) / (to.at - from.at));
}

void PrintDescriptors(pid_t pid) {
  const std::string dir = "/proc/" + std::to_string(pid) + "/fd/";
  std::printf("open descriptors:");
  for (int fd = 0; fd < 1024; ++fd) {
    char target[256] = {};
    if (readlink((dir + std::to_string(fd)).c_str(), target, sizeof target - 1) > 0)
      std::printf(" %d=%s", fd, target);
  }
  std::printf("\n");
}

// The close mark ends the program: no button goes down or up near it.
bool NearCloseMark(Point screen) {
  return screen.x >= kClientArea.x + 650 && screen.x < kClientArea.Right() &&
         screen.y >= kClientArea.y && screen.y < kClientArea.y + 40;
}

class Storm {
 public:
  Storm(RunningGame& game, unsigned seed) : game_(game), random_(seed) {}

  void Step() {
    const int pick = Between(0, 99);
    if (pick < 30)
      Move(Anywhere());
    else if (pick < 55)
      Move(Inside());
    else if (pick < 65)
      Click(Between(1, 3), 1);
    else if (pick < 70)
      Click(Between(1, 3), 2);
    else if (pick < 80)
      DragAcrossAnEdge();
    else if (pick < 84)
      ClickClient(kOnClock);
    else if (pick < 88)
      ClickClient(kOnAboutCloseMark);
    else if (pick < 94)
      ClickClient(kOnField);
    else
      Move(OnScreen(kHazard));
  }

  // Every button up, the pointer outside the window, and long enough for the
  // next click not to pair with the storm's last one into a double click.
  void Calm() {
    for (unsigned button = 1; button <= 3; ++button)
      game_.PressButton(button, Button::Up);
    Move(kParking);
    std::this_thread::sleep_for(kPastDoubleClick);
  }

 private:
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  Point Anywhere() { return {Between(0, kScreen.w - 1), Between(0, kScreen.h - 1)}; }
  Point Inside() {
    return OnScreen({Between(0, kClientArea.w - 1), Between(0, kClientArea.h - 1)});
  }

  void Move(Point screen) {
    at_ = screen;
    game_.MoveOnScreen(screen);
  }

  void Click(int button, int times) {
    if (NearCloseMark(at_))
      return;
    for (int i = 0; i < times; ++i) {
      game_.PressButton(static_cast<unsigned>(button), Button::Down);
      game_.PressButton(static_cast<unsigned>(button), Button::Up);
    }
  }

  void ClickClient(Point client) {
    Move(OnScreen(client));
    Click(1, 1);
  }

  // A button held from inside the window to outside it, or the other way, in steps.
  void DragAcrossAnEdge() {
    const Point inside = Inside();
    Point outside = inside;
    switch (Between(0, 3)) {
      case 0:
        outside.x = kClientArea.x - Between(1, 100);
        break;
      case 1:
        outside.x = kClientArea.Right() + Between(0, 100);
        break;
      case 2:
        outside.y = kClientArea.y - Between(1, 100);
        break;
      default:
        outside.y = kClientArea.Bottom() + Between(0, 100);
        break;
    }
    const bool inward = Between(0, 1) == 1;
    const Point from = inward ? outside : inside;
    const Point to = inward ? inside : outside;
    if (NearCloseMark(from) || NearCloseMark(to))
      return;
    const unsigned button = static_cast<unsigned>(Between(1, 3));
    Move(from);
    game_.PressButton(button, Button::Down);
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i)
      Move({from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps});
    game_.PressButton(button, Button::Up);
  }

  RunningGame& game_;
  std::mt19937 random_;
  Point at_ = kParking;
};

bool AboutShown(const Pixels& shot) {
  return shot.Count({0, 0, shot.Width(), shot.Height()}, clNavy) >
         shot.Width() * shot.Height() * 7 / 10;
}

// "Т" on the about screen: silver on the white circle, black while the pointer is on it.
bool AboutCloseMarkLit(const Pixels& shot) {
  constexpr Rect kBox{624, 8, 39, 73};
  return shot.Count(kBox, clSilver) == 0 && shot.Count(kBox, clBlack) > 100;
}

bool Playing(const Pixels& shot) {
  return PlayPosition(shot).has_value();
}

// Brings the game to play from whatever state the storm left, then checks that a
// movement onto a band loses in time, a click on the field restarts and the close
// mark ends the program with status 0. Prints what failed; true when all held.
bool StillAnswers(RunningGame& game) {
  bool held = true;
  const auto check = [&](bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    held = held && ok;
    return ok;
  };
  if (AboutShown(game.Client())) {
    // "Т" turns black under the pointer once the game has taken in all the storm
    // sent, unless it holds the capture of a press whose release it lost.
    game.MoveTo(kOnAboutCloseMark);
    if (!check(game.AwaitClient(AboutCloseMarkLit).met, "\"Т\" lights up under the pointer"))
      return false;
    // The storm's last left press may have come at "Т" too, and a busy game
    // stamps the presses it takes in late, closer together than they were made:
    // "Т" pressed once more could be the second press of a double click, which
    // nothing answers. A press far from "Т" first, which nothing answers either,
    // makes the press on "Т" a click of its own whatever came before.
    game.ClickAt(kOnTopBand);
    game.ClickAt(kOnAboutCloseMark);
    if (!check(game.AwaitClient([](const Pixels& s) { return !AboutShown(s); }).met,
               "the about screen closes"))
      return false;
  }
  game.MoveTo(kHazard);
  if (!check(game.AwaitClient(ShowsLostLayout).met, "a movement beside the field loses"))
    return false;
  // The storm's last left press may have come on the field, stamped late by a
  // busy game: a press on the bottom band first, which nothing answers, makes the
  // press on the field a click of its own and never a double click's second.
  game.ClickAt(kOnBottomBand);
  game.ClickAt(kOnField);
  if (!check(game.AwaitClient(Playing).met, "a click on the field restarts"))
    return false;
  const SteadyClock::time_point moved = (game.MoveTo(kOnBottomBand), SteadyClock::now());
  const Awaited lost = game.AwaitClient(ShowsLostLayout);
  const auto delay = std::chrono::duration_cast<milliseconds>(lost.at - moved);
  // How fast it answers is the benchmark's to measure; here that it answers.
  check(lost.met,
        "a movement onto a band loses (seen after " + std::to_string(delay.count()) + " ms)");
  game.ClickAt(kOnFieldElsewhere);
  check(game.AwaitClient(Playing).met, "a click on the field restarts again");
  game.ClickAt(kOnCloseMark);
  const std::optional<ExitStatus> status = game.WaitForExit(kDeadline);
  check(status && status->Exited() && status->Code() == 0,
        "\"X\" ends the program with status 0 (" + (status ? status->Describe() : "running") + ")");
  return held;
}

std::optional<Settings> Parse(int argc, char** argv) {
  Settings settings;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    const std::string value = argv[i + 1];
    if (option == "--seconds")
      settings.length = Seconds(std::stod(value));
    else if (option == "--minutes")
      settings.length = Seconds(60 * std::stod(value));
    else if (option == "--game")
      settings.game = value;
    else if (option == "--seed")
      settings.seed = static_cast<unsigned>(std::stoul(value));
    else
      return std::nullopt;
  }
  if (argc % 2 == 0)
    return std::nullopt;
  return settings;
}

int Soak(const Settings& settings) {
  std::printf("soak: %s for %.0f s, storm seed %u\n", settings.game.c_str(),
              settings.length.count(), settings.seed);
  RunningGame game(GameSetup{.command = {settings.game}});
  if (!game.AwaitClient(Shown, kStartDeadline).met) {
    std::printf("FAILED: the window never showed; %s\n", game.GameState().c_str());
    return 1;
  }
  const SteadyClock::time_point start = game.StartedAt();
  const SteadyClock::time_point until =
      SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(settings.length);
  std::vector<Sample> samples{Take(game.GamePid(), start)};
  Print(samples.back(), nullptr);
  Storm storm(game, settings.seed);
  long steps = 0;
  const auto every = std::chrono::duration_cast<SteadyClock::duration>(kSampleEvery);
  for (SteadyClock::time_point next = SteadyClock::now() + every;;) {
    storm.Step();
    ++steps;
    // A storm, yet events the game can take in: a flood would only measure the X queue.
    std::this_thread::sleep_for(milliseconds{1});
    if (SteadyClock::now() < next)
      continue;
    if (const std::optional<ExitStatus> status = game.WaitForExit(milliseconds{0})) {
      std::printf("FAILED: the game %s during the storm\n", status->Describe().c_str());
      return 1;
    }
    samples.push_back(Take(game.GamePid(), start));
    Print(samples.back(), &samples[samples.size() - 2]);
    if (next >= until)
      break;
    next += every;
  }
  storm.Calm();
  PrintDescriptors(game.GamePid());
  std::printf("storm: %ld steps\n", steps);
  PrintGrowth("over the run", samples.front(), samples.back());
  // The caches fill in the first minute; growth after that is what would add up.
  if (samples.back().at - samples.front().at >= 120)
    PrintGrowth("after the first minute", samples[6], samples.back());
  return StillAnswers(game) ? 0 : 1;
}

}  // namespace
}  // namespace quorvel::e2e

int main(int argc, char** argv) {
  const std::optional<quorvel::e2e::Settings> settings = quorvel::e2e::Parse(argc, argv);
  if (!settings) {
    std::cerr << "usage: quorvel_soak [--seconds N | --minutes N] [--game PATH] [--seed N]\n";
    return 2;
  }
  try {
    return quorvel::e2e::Soak(*settings);
  } catch (const std::exception& error) {
    std::printf("FAILED: %s\n", error.what());
    return 1;
  }
}
