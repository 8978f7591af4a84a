#pragma once
// The decoders say why a picture was refused through an optional text.

#include <string>

inline void SetDecodeError(std::string* error, const std::string& text) {
  if (error) *error = text;
}
