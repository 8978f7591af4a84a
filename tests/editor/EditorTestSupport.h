#pragma once
// A recording message box service for the editor's model tests.

#include <string>
#include <vector>

#include "editor/EditorMessages.h"

namespace vt::test::editor {

class CRecordingMessages : public IEditorMessages {
public:
  struct SMessage {
    std::string caption, text;
  };
  void Post(const std::string& caption, const std::string& text) override {
    messages.push_back({caption, text});
  }
  bool Has(const std::string& part) const {
    for (const auto& m : messages)
      if (m.text.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<SMessage> messages;
};

} // namespace vt::test::editor
