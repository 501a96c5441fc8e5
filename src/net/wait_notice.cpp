#include "net/wait_notice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace net {

std::string WaitingLine(double waited) {
  if (!(waited >= kNoticeAfter)) return "";
  // Tenths counted down, with a hair of slack so that 0.7 (0.69999...) reads 0.7.
  const double tenths = std::floor(std::min(waited, 99999.0) * 10 + 1e-6);
  char text[64];
  std::snprintf(text, sizeof text, "Waiting for the other player %.1f s", tenths / 10);
  return text;
}

}  // namespace net
