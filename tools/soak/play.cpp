#include "play.h"

#include <string>
#include <utility>
#include <vector>

#include "moves.h"

namespace soak {
namespace {

constexpr int kTickMs = 50;

// One ship's keys: a turning channel, a thrust channel and a fire channel, each holding its choice
// for a random time. Player 1's fire key is Enter, which goes down only while Up or Down has been
// held for two ticks (see moves.h: Enter never acts in the main menu then).
struct Ship {
  const char* turn_keys[2];
  const char* thrust_keys[2];
  const char* fire_key;
  bool fire_needs_arrow;
  int turn = -1, thrust = -1;  // index into the key pairs, -1 for none
  int pending_thrust = -1;     // a thrust key that goes down at thrust_until
  bool fire = false;
  int64_t turn_until = 0, thrust_until = 0, fire_until = 0, thrust_since = 0;

  void Release(Script& s) {
    if (turn >= 0) s.Up(turn_keys[turn]);
    if (thrust >= 0) s.Up(thrust_keys[thrust]);
    if (fire) s.Up(fire_key);
    turn = thrust = pending_thrust = -1;
    fire = false;
    turn_until = thrust_until = fire_until = s.now;
  }

  void Step(Script& s, Random& r) {
    if (s.now >= turn_until) {
      if (turn >= 0) s.Up(turn_keys[turn]);
      const double pick = r.Next();
      turn = pick < 0.35 ? -1 : pick < 0.675 ? 0 : 1;
      if (turn >= 0) s.Down(turn_keys[turn]);
      turn_until = s.now + r.Between(100, 1500);
    }
    if (pending_thrust >= 0 && s.now >= thrust_until) {
      thrust = pending_thrust;
      pending_thrust = -1;
      s.Down(thrust_keys[thrust]);
      thrust_since = s.now;
      thrust_until = s.now + r.Between(150, 2500);
    } else if (pending_thrust < 0 && s.now >= thrust_until) {
      const double pick = r.Next();
      const int next = pick < 0.55 ? 0 : pick < 0.85 ? -1 : 1;
      if (next != thrust && thrust >= 0) s.Up(thrust_keys[thrust]);
      if (next != thrust && next >= 0) {
        // The new key goes down a tick later, so that Up and Down are never seen changing at once.
        thrust = -1;
        pending_thrust = next;
        thrust_until = s.now + kTickMs;
      } else {
        thrust = next;
        thrust_until = s.now + r.Between(150, 2500);
      }
    }
    StepFire(s, r);
  }

  void StepFire(Script& s, Random& r) {
    if (s.now >= fire_until) {
      if (fire) {
        s.Up(fire_key);
        fire = false;
        fire_until = s.now + r.Between(100, 1500);
      } else if (!fire_needs_arrow || (thrust >= 0 && s.now - thrust_since >= 2 * kTickMs)) {
        if (r.Chance(0.6)) {
          s.Down(fire_key);
          fire = true;
          fire_until = s.now + r.Between(100, 2500);
        } else {
          fire_until = s.now + r.Between(100, 1000);
        }
      }
    }
  }
};

// True with the chance of an event that comes on average every mean_seconds.
bool Every(Random& r, double mean_seconds) { return r.Chance(kTickMs / 1000.0 / mean_seconds); }

}  // namespace

bool Play(Script& s, Random& r, int64_t duration_ms, const PlayStyle& style) {
  Ship ships[2] = {{{"Left", "Right"}, {"Up", "Down"}, "Enter", true}, {{"S", "F"}, {"E", "D"}, "Q", false}};
  const int count = style.players;
  std::vector<std::pair<int64_t, std::string>> taps;  // keys to release at a time
  auto tap = [&](const std::string& key) {
    if (s.Held(key)) return;
    s.Down(key);
    taps.emplace_back(s.now + r.Between(80, 250), key);
  };
  auto release_everything = [&] {
    for (int p = 0; p < count; ++p) ships[p].Release(s);
    for (const auto& t : taps) s.Up(t.second);
    taps.clear();
    s.Wait(150);
  };

  const int64_t end = s.now + duration_ms;
  while (s.now < end) {
    for (size_t i = 0; i < taps.size();) {
      if (taps[i].first <= s.now) {
        s.Up(taps[i].second);
        taps.erase(taps.begin() + static_cast<long>(i));
      } else {
        ++i;
      }
    }
    if (!style.autopilot)
      for (int p = 0; p < count; ++p) ships[p].Step(s, r);

    if (Every(r, 150)) tap("F1");
    if (Every(r, 80)) tap("F2");
    if (Every(r, 6)) tap("Y");  // answers the final score and play-again prompts
    if (Every(r, 40)) tap("N");
    if (Every(r, 40)) tap("Backspace");
    if (Every(r, 12)) s.Type(RandomName(r));

    if (Every(r, 100)) {  // a pause, mostly answered N
      release_everything();
      s.Tap("Esc");
      s.Wait(r.Between(500, 4000));
      if (r.Chance(0.08)) {
        s.Tap("Y");
        s.Wait(1500);
        return false;
      }
      s.Tap("N");
    } else if (style.story && !style.autopilot && Every(r, 45)) {  // buys something if this is the shop
      release_everything();
      ChooseShopLine(s, r.Between(1, 6), r.Between(1, 4));
    } else if (style.story && !style.autopilot && Every(r, 40)) {
      release_everything();
      LeaveShop(s, count == 2);
    } else if (Every(r, 75)) {  // a new game if the last one is over and this is the main menu
      release_everything();
      StartGame(s, style.story ? count : 0);
      if (style.story) {  // skips the intro; in play it is a pause, answered N
        s.Wait(r.Between(1000, 5000));
        s.Tap("Esc");
        s.Wait(1000);
        s.Tap("N");
      }
    }
    s.Wait(kTickMs);
  }
  release_everything();
  return true;
}

}  // namespace soak
