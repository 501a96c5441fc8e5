#include "net/lockstep.h"

#include <algorithm>

namespace net {

void Lockstep::AddLocal(const NetEvent& event) {
  // Live keys and a script may interleave: keep the unsent ones in time order, equal times in the
  // order they came.
  const auto first_unsent = local_.end() - static_cast<std::ptrdiff_t>(local_unsent_);
  const auto at = std::upper_bound(first_unsent, local_.end(), event,
                                   [](const NetEvent& a, const NetEvent& b) { return a.time < b.time; });
  local_.insert(at, event);
  ++local_unsent_;
}

std::vector<Message> Lockstep::Announce(double until) {
  until = std::max(until, local_announced_);
  std::vector<Message> out;
  Message piece;
  piece.type = MessageType::kInput;
  // Full pieces before the last claim no progress: only the last one moves the completeness.
  piece.complete_until = local_announced_;
  for (size_t i = local_.size() - local_unsent_; i < local_.size() && local_[i].time < until; ++i) {
    if (piece.events.size() == kMaxEventsPerMessage) {
      out.push_back(piece);
      piece.events.clear();
    }
    piece.events.push_back(local_[i]);
    --local_unsent_;
  }
  piece.complete_until = until;
  out.push_back(piece);
  local_announced_ = until;
  return out;
}

bool Lockstep::AcceptRemote(const Message& input, std::string& error) {
  if (input.type != MessageType::kInput) return error = "not an input message", false;
  if (input.complete_until < remote_complete_) return error = "its stream went back in time", false;
  if (!input.events.empty() && input.events.front().time < std::max(remote_complete_, last_remote_time_))
    return error = "an event in a past it had declared complete", false;
  if (remote_.size() + input.events.size() > kMaxPendingEvents)
    return error = "sent too many keys ahead", false;
  remote_.insert(remote_.end(), input.events.begin(), input.events.end());
  if (!input.events.empty()) last_remote_time_ = input.events.back().time;
  remote_complete_ = input.complete_until;
  return true;
}

std::vector<NetEvent> Lockstep::TakeDue(double now) {
  std::vector<NetEvent> due;
  std::deque<NetEvent>& host = is_host_ ? local_ : remote_;
  std::deque<NetEvent>& guest = is_host_ ? remote_ : local_;
  size_t host_sent_limit = is_host_ ? local_.size() - local_unsent_ : remote_.size();
  size_t guest_sent_limit = is_host_ ? remote_.size() : local_.size() - local_unsent_;
  // Only sent local events may be applied: the peer must apply the very same ones.
  for (;;) {
    const bool h = host_sent_limit > 0 && host.front().time <= now;
    const bool g = guest_sent_limit > 0 && guest.front().time <= now;
    if (!h && !g) break;
    if (h && (!g || host.front().time <= guest.front().time)) {
      due.push_back(host.front());
      host.pop_front();
      --host_sent_limit;
    } else {
      due.push_back(guest.front());
      guest.pop_front();
      --guest_sent_limit;
    }
  }
  return due;
}

}  // namespace net
