/*
 * Keeps both sides' key-event streams for lockstep and rollback. Local events are queued in time
 * order, announced up to a completeness time, and resent in every message until the peer
 * acknowledges them. The peer's messages are checked, and only their new events are queued.
 * TakeDue merges the two queues at each wait and records each event in taken_; Rewind puts those
 * events back so a late peer event can be replayed in order. ForgetConfirmed drops records once
 * both streams are complete past their wait.
 */
#include "net/lockstep.h"

#include <algorithm>

namespace net {

void Lockstep::AddLocal(const NetEvent& event) {
  // Live keys and a script may interleave: keep the unsent ones in time order, equal times in the
  // order they came.
  const auto first_unsent = local_.end() - static_cast<std::ptrdiff_t>(local_unsent_);
  // Only the unsent tail is searched, so events already sent keep the order the peer has them in.
  const auto at = std::upper_bound(first_unsent, local_.end(), event,
                                   [](const NetEvent& a, const NetEvent& b) { return a.time < b.time; });
  local_.insert(at, event);
  ++local_unsent_;
}

Message Lockstep::Announce(double until) {
  // A smaller until repeats the previous completeness instead of moving it back.
  until = std::max(until, local_announced_);
  // Unsent events strictly before until move, in order, to unacked_; one stamped exactly at until
  // stays unsent.
  for (size_t i = local_.size() - local_unsent_; i < local_.size() && local_[i].time < until; ++i) {
    unacked_.push_back(local_[i]);
    --local_unsent_;
  }
  local_announced_ = until;
  Message m;
  m.type = MessageType::kInput;
  m.first_event = acked_;
  m.ack = remote_received_;
  const size_t count = std::min(unacked_.size(), kEventsPerInputPacket);
  m.events.assign(unacked_.begin(), unacked_.begin() + static_cast<std::ptrdiff_t>(count));
  // Cut short, the message proves completeness only up to its first event left out.
  m.complete_until = count < unacked_.size() ? std::min(until, unacked_[count].time) : until;
  return m;
}

bool Lockstep::AcceptRemote(const Message& input, std::string& error) {
  // The comma expression sets error and returns false.
  if (input.type != MessageType::kInput) return error = "not an input message", false;
  if (input.first_event > remote_received_) return error = "skipped some of its keys", false;
  // A first_event beyond remote_received_ would leave a gap. An ack beyond acked_ +
  // unacked_.size() counts events never announced.
  if (input.ack > acked_ + unacked_.size()) return error = "acknowledged keys never sent", false;
  // Example: remote_received_ 7, first_event 5 and five events; the first two are known, so fresh
  // points at the third.
  const uint64_t known = remote_received_ - input.first_event;
  const auto fresh =
      input.events.begin() + static_cast<std::ptrdiff_t>(std::min<uint64_t>(known, input.events.size()));
  if (fresh != input.events.end() && fresh->time < std::max(remote_complete_, last_remote_time_))
    return error = "an event in a past it had declared complete", false;
  if (remote_.size() + static_cast<size_t>(input.events.end() - fresh) > kMaxPendingEvents)
    return error = "sent too many keys ahead", false;
  // Every check above runs before anything changes, so a rejected message leaves the state as it
  // was.
  if (fresh != input.events.end()) last_remote_time_ = input.events.back().time;
  // An event for a wait already passed: the frames since were played without it.
  if (fresh != input.events.end() && fresh->time <= last_wait_ && mispredicted_from_ < 0)
    mispredicted_from_ = fresh->time;
  remote_received_ += static_cast<uint64_t>(input.events.end() - fresh);
  remote_.insert(remote_.end(), fresh, input.events.end());
  // The max keeps an older, reordered message from moving completeness back.
  remote_complete_ = std::max(remote_complete_, input.complete_until);
  // Each acknowledged event leaves the front, so acked_ stays the number of unacked_[0].
  for (; acked_ < input.ack; ++acked_) unacked_.pop_front();
  ForgetConfirmed();
  return true;
}

// What was taken at waits both streams cover is final.
void Lockstep::ForgetConfirmed() {
  // Example: remote complete to 12, local announced to 15, a misprediction at 9; records taken at
  // waits before 9 are dropped.
  double confirmed = std::min(remote_complete_, local_announced_);
  if (mispredicted_from_ >= 0) confirmed = std::min(confirmed, mispredicted_from_);  // to be taken again
  while (!taken_.empty() && taken_.front().wait < confirmed) taken_.pop_front();
}

void Lockstep::Rewind(double to) {
  // Undone from the back and pushed to the front, so each queue regains its original order. Local
  // events pushed back were already sent, so local_unsent_ is unaffected.
  while (!taken_.empty() && taken_.back().wait > to) {
    const Taken& t = taken_.back();
    (t.local ? local_ : remote_).push_front(t.event);
    taken_.pop_back();
  }
  // Moving last_wait_ back means a peer event after to no longer counts as late.
  last_wait_ = to;
  if (mispredicted_from_ > to) mispredicted_from_ = -1;
  ForgetConfirmed();
}

void Lockstep::Restart(double at) {
  // Every local event not yet applied becomes unsent again and reaches the new peer numbered from
  // 0.
  local_unsent_ = local_.size();
  unacked_.clear();
  acked_ = 0;
  remote_.clear();
  remote_received_ = 0;
  // Both streams start complete up to at exactly, so CanPass(at) is false until both sides
  // announce beyond it.
  local_announced_ = remote_complete_ = last_remote_time_ = last_wait_ = at;
  taken_.clear();
  mispredicted_from_ = -1;
}

std::vector<NetEvent> Lockstep::TakeDue(double now) {
  std::vector<NetEvent> due;
  // Aliasing by role lets the tie rule below read as host first, whichever side this is.
  std::deque<NetEvent>& host = is_host_ ? local_ : remote_;
  std::deque<NetEvent>& guest = is_host_ ? remote_ : local_;
  // Only sent local events count, but every received peer event does.
  size_t host_sent_limit = is_host_ ? local_.size() - local_unsent_ : remote_.size();
  size_t guest_sent_limit = is_host_ ? remote_.size() : local_.size() - local_unsent_;
  // Only sent local events may be applied: the peer must apply the very same ones.
  for (;;) {
    const bool h = host_sent_limit > 0 && host.front().time <= now;
    const bool g = guest_sent_limit > 0 && guest.front().time <= now;
    if (!h && !g) break;
    // At equal times the host's event goes first, as on the other side.
    if (h && (!g || host.front().time <= guest.front().time)) {
      due.push_back(host.front());
      // The wait is recorded so that Rewind can return the event to its queue.
      taken_.push_back({now, host.front(), is_host_});
      host.pop_front();
      --host_sent_limit;
    } else {
      due.push_back(guest.front());
      taken_.push_back({now, guest.front(), !is_host_});
      guest.pop_front();
      --guest_sent_limit;
    }
  }
  // The max keeps an earlier now from moving last_wait_ back.
  last_wait_ = std::max(last_wait_, now);
  ForgetConfirmed();
  return due;
}

}  // namespace net
