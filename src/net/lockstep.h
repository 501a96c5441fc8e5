#pragma once
// Lockstep on the program clock: both sides apply the same key events at the same program times.
// Each side stamps its own events ahead of its clock (the input delay) and tells the other how far
// its stream is complete; a side's clock may pass a moment only once the other's stream is
// complete beyond it. Pure bookkeeping: the network and the clock are elsewhere.
#include <deque>
#include <string>
#include <vector>

#include "net/protocol.h"

namespace net {

class Lockstep {
 public:
  // is_host decides the order of events at equal times: the host's come first.
  explicit Lockstep(bool is_host = true) : is_host_(is_host) {}

  // A local event, stamped by the caller at or after the last completeness it announced.
  void AddLocal(const NetEvent& event);
  // Announces that no local event before until will come (until never goes back): the input
  // message to send, unreliably. It carries every announced local event the peer has not
  // acknowledged (the oldest kEventsPerInputPacket of them, claiming completeness only as far as
  // those reach), and the acknowledgement of the peer's events received here. Announce(
  // LocalAnnounced()) is the same message again, to send when the last may have been lost.
  Message Announce(double until);
  // Takes the peer's input message: only what is new in it. Old, repeated and reordered messages
  // are harmless (their events are known already, their completeness never moves it back). False
  // (and nothing changes) when the message breaks the rules: it skips events never received here,
  // acknowledges events never sent, or brings a new event before what the peer declared complete.
  bool AcceptRemote(const Message& input, std::string& error);
  // True when every event of both sides up to and including time t is known here.
  // The other side's events kept until they are due; a side that sends more is broken.
  static constexpr size_t kMaxPendingEvents = 65536;
  bool CanPass(double t) const { return remote_complete_ > t && local_announced_ > t; }
  // The events of both sides with time <= now that were not taken yet, in the order both sides
  // apply them: by time, the host's first at equal times, each side's in its own order.
  // A side that plays on ahead of the peer (rollback) takes the peer's events as far as they are
  // known: the peer is predicted to press nothing new. What it took at waits the peer's stream does
  // not cover yet is kept, so that it can be taken again.
  std::vector<NetEvent> TakeDue(double now);
  // The time of the earliest peer event that came after a wait at or beyond its time had already
  // been passed without it (the frames since were played on a wrong guess), or -1.
  double MispredictedFrom() const { return mispredicted_from_; }
  // Goes back to the moment to (before MispredictedFrom()): every event taken at a wait after it
  // is due again, and the next TakeDue calls take them (and the late ones) in their right order.
  void Rewind(double to);
  // A new peer takes the old one's place at program time at (a guest joining a running game): both
  // streams start afresh there, complete up to at; this side's events not yet applied are kept
  // (sent to the new peer from the first), the old peer's are dropped, and nothing is due again.
  void Restart(double at);
  // This side's events not applied yet, in time order.
  std::vector<NetEvent> LocalToCome() const { return {local_.begin(), local_.end()}; }
  // Events taken at waits the peer's stream does not cover yet (kept for a rewind).
  size_t Unconfirmed() const { return taken_.size(); }

  double RemoteComplete() const { return remote_complete_; }
  double LocalAnnounced() const { return local_announced_; }
  // Announced local events the peer has not acknowledged yet (sent again with every message).
  size_t Unacknowledged() const { return unacked_.size(); }

 private:
  bool is_host_;
  std::deque<NetEvent> local_;    // not yet applied
  size_t local_unsent_ = 0;       // how many at the back of local_ are not sent yet
  std::deque<NetEvent> unacked_;  // announced, not acknowledged by the peer, oldest first
  uint64_t acked_ = 0;            // local events the peer acknowledged: the number of unacked_[0]
  std::deque<NetEvent> remote_;   // not yet applied
  uint64_t remote_received_ = 0;  // the peer's events received here
  double local_announced_ = 0;
  double remote_complete_ = 0;
  double last_remote_time_ = 0;  // the peer's events come in time order
  struct Taken {
    double wait;  // the wait it was taken at
    NetEvent event;
    bool local;
  };
  std::deque<Taken> taken_;  // taken at waits not confirmed yet, in the order taken
  double last_wait_ = -1;    // the last TakeDue's moment
  double mispredicted_from_ = -1;
  void ForgetConfirmed();
};

}  // namespace net
