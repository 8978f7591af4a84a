/*
 * Keeps one deadline per thread, set and restored by scope, which decoders on that thread poll
 * through DecodeTimeIsUp.
 */
#include "platform/image/DecodeDeadline.h"

namespace vt::image {

namespace {

using Clock = std::chrono::steady_clock;

thread_local Clock::time_point t_deadline = Clock::time_point::max();
thread_local long long t_allowedMs = 0;

} // namespace

// Saves the outer scope's values, so scopes nest; the inner deadline replaces the outer one even
// when it is later.
CDecodeDeadline::CDecodeDeadline(std::chrono::milliseconds allowed)
    : m_before(t_deadline), m_allowedBefore(t_allowedMs) {
  t_deadline = Clock::now() + allowed;
  t_allowedMs = allowed.count();
}

CDecodeDeadline::~CDecodeDeadline() {
  t_deadline = m_before;
  t_allowedMs = m_allowedBefore;
}

bool DecodeTimeIsUp() {
  // The maximum time point stands for no deadline and skips the clock read.
  return t_deadline != Clock::time_point::max() && Clock::now() > t_deadline;
}

std::string DecodeTimeIsUpText() {
  return "decoding took longer than the " + std::to_string(t_allowedMs) + " ms a picture may take";
}

} // namespace vt::image
