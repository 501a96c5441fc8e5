#pragma once
// How many frames ahead each side stamps its own keys in a network game: enough for them to reach
// the other side before its clock gets there, and no more (every frame of it is felt as lag).
namespace net {

// The least delay (a LAN) and the most (beyond it the game is not worth playing in lockstep).
constexpr int kMinDelayFrames = 1;
constexpr int kMaxDelayFrames = 8;
// A wait at the gate shorter than this is made good by the next frame's wait, unseen: the way
// there may use it before it costs a frame of delay.
constexpr double kUnseenWait = 0.004;

// The delay for a round trip (seconds; a high percentile of the recent ones), in whole frames of
// frame_period, between the limits above. In lockstep (rollback_frames 0): the way there (half the
// round trip) plus a frame. Play that rolls back over up to rollback_frames late frames needs less:
// one frame on a LAN (a round trip under a frame), two beyond, more only for what the rollback
// does not cover.
int ChooseInputDelay(double round_trip, double frame_period, int rollback_frames);

// The host's delay as it follows the round trips: up at once (a delay too short makes every frame
// wait), down only once the lower choice has held for kSettleFrames frames in a row (a delay that
// falls and rises again with every bout of jitter would be felt as uneven controls).
class DelayFollower {
 public:
  static constexpr int kSettleFrames = 66;  // two seconds at normal speed

  explicit DelayFollower(int frames) : current_(frames) {}
  // Once a frame, the frames ChooseInputDelay asks for now: the frames to use from here on.
  int Follow(int wanted);
  int Current() const { return current_; }

 private:
  int current_;
  int lower_for_ = 0;   // frames in a row that asked for less
  int lower_most_ = 0;  // the most any of them asked for
};

// The host's delay through menus and play. The menus, prompts and screens sliding in keep the
// lockstep: there the delay covers the whole way there (ChooseInputDelay with no rollback), or
// they wait. Play rolls back over the way: there it is play's own, lower choice. Each choice follows
// the round trips as DelayFollower does. Play lowers the delay only once it has gone on for
// kPlayHeldFrames frames in a row: a pause prompt or a held frame that comes and goes keeps the
// menus' delay instead of changing it (and telling the other side) at every turn. Leaving play
// raises it at once.
class DelayRule {
 public:
  static constexpr int kPlayHeldFrames = 10;  // a third of a second

  // Both choices for the handshake's round trip.
  DelayRule(double round_trip, double frame_period, int rollback_frames);
  // Once a frame: the recent round trip and whether play runs ahead of the other side's keys now;
  // the frames to use from here on.
  int Follow(double round_trip, bool playing);
  int Current() const { return current_; }

 private:
  double frame_period_;
  int rollback_frames_;
  DelayFollower lockstep_, play_;
  int playing_for_ = 0;  // frames of play in a row
  int current_;
};

}  // namespace net
