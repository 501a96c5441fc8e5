// The time a session keeps during play, beside the lockstep: a ping every so often whose clock
// stamps give the round trip and how far this side runs ahead; the input delay following the round
// trips (the host decides, both change at one program time); the side ahead slowing its real-time
// pacing; the window told of a long wait at the gate.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "input/controls.h"
#include "net/session.h"
#include "net/session_clock.h"
#include "net/wait_notice.h"
#include "platform/clock.h"

namespace net {
namespace {

// Pings a second, each way: enough for the percentile of a few seconds, a trifle for the link.
constexpr double kPingEvery = 0.2;
// Pings waiting for their answer; one older than these is taken as lost.
constexpr size_t kPingsOut = 8;
// The round trips measured before the delay follows them.
constexpr size_t kRoundTripsNeeded = 8;
// A change of the delay holds from this far ahead of the host's clock at least (and twice the
// round trip): the guest hears of it before its clock gets there.
constexpr double kDelayNotice = 0.25;

}  // namespace

double Session::MeasuredRoundTrip() const {
  return round_trips_.Count() > 0 ? round_trips_.HighPercentile() : round_trip_;
}

// At every new wait of the clock (target), before this side announces how far its keys are
// complete.
void Session::KeepTime(double target) {
  if (next_delay_ >= 0 && target >= next_delay_from_) {
    delay_ = next_delay_;
    next_delay_ = -1;
  }
  if (play_ahead_ > 0) play_delay_ = delay_;
  const double now = Seconds();
  if (now >= next_ping_) {
    next_ping_ = now + kPingEvery;
    Message ping;
    ping.type = MessageType::kClockPing;
    ping.hash = ++last_ping_id_;
    pings_out_.push_back({ping.hash, now, platform::ScheduledNow()});
    if (pings_out_.size() > kPingsOut) pings_out_.pop_front();
    link_->Send(ping, Delivery::kUnreliable);
  }
  // The delay's follower and the pacing count frames: waits closer together than a frame (a menu's
  // short sleeps) count once.
  if (target < last_frame_kept_ + 0.9 * kFramePeriod) return;
  // The host's clock started as it sent its welcome, the guest's as the welcome came: the host
  // starts its pacing the way there later (half the handshake's median round trip: a lost ping must
  // not hold it), or it would wait at its gate frame after frame until the time sync caught up.
  if (role_ == Role::kHost && last_frame_kept_ < 0 && round_trips_.Count() > 0)
    platform::HoldRealTime(round_trips_.Median() / 2);
  last_frame_kept_ = target;
  if (role_ == Role::kHost && !delay_fixed_) FollowRoundTrips(target);
  platform::HoldRealTime(time_sync_.HoldThisFrame(kFramePeriod));
}

// The host: the delay the recent round trips call for, in play or out of it, told to the guest when
// it changes. One change is told at a time: a second waits until the first holds.
void Session::FollowRoundTrips(double target) {
  if (round_trips_.Count() < kRoundTripsNeeded) return;
  const int frames = delay_rule_.Follow(round_trips_.HighPercentile(), play_ahead_ > 0);
  if (next_delay_ >= 0 || std::lround(delay_ / kFramePeriod) == frames) return;
  const double delay = frames * kFramePeriod;
  Message change;
  change.type = MessageType::kDelay;
  change.delay = delay;
  change.from = target + std::max(kDelayNotice, 2 * round_trips_.HighPercentile());
  link_->Send(change);  // reliable: both sides must hear of it
  next_delay_ = delay;
  next_delay_from_ = change.from;
}

void Session::TakeClockMessage(const Message& m) {
  const double now = Seconds();
  const double schedule = platform::ScheduledNow();
  // The message came at some moment since the link was last read: halfway, as likely as not.
  const double unread = std::clamp(now - last_look_, 0.0, 1.0) / 2;
  switch (m.type) {
    case MessageType::kClockPing: {
      Message pong;
      pong.type = MessageType::kClockPong;
      pong.hash = m.hash;
      pong.answered = std::max(0.0, schedule);
      pong.came = std::max(0.0, pong.answered - unread);
      link_->Send(pong, Delivery::kUnreliable);
      link_->Flush();
      break;
    }
    case MessageType::kClockPong: {
      const auto out = std::find_if(pings_out_.begin(), pings_out_.end(),
                                    [&](const PingOut& p) { return p.id == m.hash; });
      if (out == pings_out_.end()) break;  // lost track of it, or a repeat
      round_trips_.Add(RoundTripOf({out->real, m.came, m.answered, now - unread}));
      time_sync_.Add(AheadOf({out->schedule, m.came, m.answered, schedule - unread}));
      pings_out_.erase(pings_out_.begin(), out + 1);
      break;
    }
    case MessageType::kDelay:
      if (role_ == Role::kHost) Lose("the other side broke the protocol");
      next_delay_ = m.delay;
      next_delay_from_ = m.from;
      break;
    default:
      break;
  }
}

void Session::ReadWhileIdle() {
  if (idle_lost_) return;
  std::vector<Message> received;
  if (!link_->Poll(0, received, idle_error_)) idle_lost_ = true;
  for (const Message& m : received) {
    if (m.type == MessageType::kClockPing || m.type == MessageType::kClockPong)
      TakeClockMessage(m);
    else
      idle_received_.push_back(m);
  }
  if (!received.empty()) last_heard_ = Seconds();
  last_look_ = Seconds();
}

// The gate lets the clock pass: the end of a wait, if it waited.
bool Session::EndWait() {
  if (wait_started_ > 0) {
    longest_wait_ = std::max(longest_wait_, Seconds() - wait_started_);
    if (Seconds() - wait_started_ >= kNoticeAfter) ++long_waits_;
    if (play_ahead_ > 0) longest_play_wait_ = std::max(longest_play_wait_, Seconds() - wait_started_);
    wait_started_ = 0;
  }
  if (notice_up_) {
    notice_up_ = false;
    if (wait_notice_) wait_notice_("");
  }
  return true;
}

// The gate holds the clock: once the wait is long enough, the window says so.
bool Session::GoOnWaiting() {
  const double now = Seconds();
  if (wait_started_ == 0) wait_started_ = now;
  const std::string line = WaitingLine(now - wait_started_);
  if (wait_notice_ && !line.empty() && (!notice_up_ || now - notice_shown_ >= kNoticeEvery)) {
    wait_notice_(line);
    notice_up_ = true;
    notice_shown_ = now;
  }
  return false;
}

}  // namespace net
