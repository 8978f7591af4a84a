#pragma once
// The time a decode may take, measured as it runs: the decoders look at the clock between
// rows (PNG), scanlines and libjpeg's steps (JPEG), and give the picture up once the deadline
// of their thread has passed. A picture's cost cannot be told from its size (an arithmetic-
// coded or noisy JPEG costs several times a plain one of the same pixels), so it is timed.
//
// The deadline belongs to the thread that decodes: a CDecodeDeadline in scope sets it, and
// decodes outside any scope have none (the tools, the editor's own pictures).

#include <chrono>
#include <string>

namespace vt::image {

class CDecodeDeadline {
public:
  explicit CDecodeDeadline(std::chrono::milliseconds allowed);
  ~CDecodeDeadline();
  CDecodeDeadline(const CDecodeDeadline&) = delete;
  CDecodeDeadline& operator=(const CDecodeDeadline&) = delete;

private:
  std::chrono::steady_clock::time_point m_before;
  long long m_allowedBefore;
};

// Whether this thread's decode has run past its deadline.
bool DecodeTimeIsUp();
// Why a decode was given up: "decoding took longer than the 2000 ms a picture may take".
std::string DecodeTimeIsUpText();

} // namespace vt::image
