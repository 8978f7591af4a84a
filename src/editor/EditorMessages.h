#pragma once
// The editor's message boxes: deep callers post a caption and a text; the window layer shows
// them one after another as modal boxes with an OK button, and tests record them.

#include <string>

class IEditorMessages {
public:
  virtual ~IEditorMessages() = default;
  virtual void Post(const std::string& caption, const std::string& text) = 0;
};
