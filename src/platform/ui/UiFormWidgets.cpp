/*
 * Thin wrappers over ImGui for form pages, with two parts that hold more logic. Field edits a
 * std::string in place and passes each change through the caller's onEdit, using FieldCallback to
 * filter characters, grow the buffer and put back a corrected text. The item places are a
 * process-wide map: NoteItem fills it right after a widget is drawn, and ItemCentre and ItemsText
 * read it.
 */
#include "platform/ui/UiFormWidgets.h"

#include <cstring>
#include <map>

#include <imgui.h>

namespace vt::ui {

bool BeginTabBar(const char* id) { return ImGui::BeginTabBar(id); }
void EndTabBar() { ImGui::EndTabBar(); }
bool BeginTab(const char* label, bool select) {
  return ImGui::BeginTabItem(label, nullptr, select ? ImGuiTabItemFlags_SetSelected : 0);
}
void EndTab() { ImGui::EndTabItem(); }

void Label(const std::string& text) {
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
}
bool RadioButton(const char* label, bool active) { return ImGui::RadioButton(label, active); }
void OpenNextNode() { ImGui::SetNextItemOpen(true, ImGuiCond_Once); }

namespace {

// Lives on Field's stack and is used only during its one InputText call, so the pointers need not
// outlast it.
struct SFieldState {
  std::string* text;
  const FieldEdit* onEdit;
  EFieldChars chars;
};

// Whether a number field takes the character (a sign anywhere: the page judges the text).
bool Takes(EFieldChars chars, ImWchar c) {
  if (chars == EFieldChars::Any) return true;
  // "-1.5" passes whole in a Decimal field, while a Whole field drops the point and keeps "-15".
  if ((c >= '0' && c <= '9') || c == '-' || c == '+') return true;
  return chars == EFieldChars::Decimal && c == '.';
}

int FieldCallback(ImGuiInputTextCallbackData* data) {
  auto* state = static_cast<SFieldState*>(data->UserData);
  if (data->EventFlag == ImGuiInputTextFlags_CallbackCharFilter) {
    return Takes(state->chars, data->EventChar) ? 0 : 1;
  } else if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
    // Resizing may move the string's storage, so ImGui must be given the new address before it
    // writes on.
    state->text->resize(size_t(data->BufTextLen));
    data->Buf = state->text->data();
  } else if (data->EventFlag == ImGuiInputTextFlags_CallbackEdit && *state->onEdit) {
    const std::string typed(data->Buf, size_t(data->BufTextLen));
    const std::string shown = (*state->onEdit)(typed);
    if (shown != typed) {
      // The page refused the text: the field shows its answer at once, while still typed in.
      data->DeleteChars(0, data->BufTextLen);
      data->InsertChars(0, shown.c_str());
    }
  }
  return 0;
}

} // namespace

bool Field(const char* label, std::string* text, float width, const FieldEdit& onEdit,
           bool readOnly, EFieldChars chars) {
  ImGuiInputTextFlags flags =
      ImGuiInputTextFlags_CallbackResize | ImGuiInputTextFlags_AutoSelectAll;
  if (chars != EFieldChars::Any) flags |= ImGuiInputTextFlags_CallbackCharFilter;
  if (readOnly)
    flags |= ImGuiInputTextFlags_ReadOnly;
  else
    flags |= ImGuiInputTextFlags_CallbackEdit;
  if (width > 0.0f) ImGui::SetNextItemWidth(width);
  SFieldState state{text, &onEdit, chars};
  // The buffer size is the capacity plus one for the terminating zero, which std::string keeps
  // room for.
  if (ImGui::InputText(label, text->data(), text->capacity() + 1, flags, FieldCallback, &state))
    text->resize(std::strlen(text->c_str())); // a shorter text leaves the string's size behind
  return ImGui::IsItemActive();
}

bool BeginPane(const char* id, float w, float h) {
  return ImGui::BeginChild(id, ImVec2(w, h), true);
}
void EndPane() { ImGui::EndChild(); }
void SetItemWidth(float w) { ImGui::SetNextItemWidth(w); }

namespace {

struct SItemPlaces {
  bool recording = false;
  std::map<std::string, ImVec2> centres;
};

SItemPlaces& Places() {
  static SItemPlaces places;
  return places;
}

} // namespace

// Switching off forgets the places; switching on again while recording keeps them.
void RecordItems(bool on) {
  Places().recording = on;
  if (!on) Places().centres.clear();
}

void NoteItem(const std::string& name) {
  if (!Places().recording) return;
  // The rectangle is that of the last item submitted, so NoteItem must directly follow its widget.
  // Corners (10, 20) and (110, 40) store (60, 30); a repeated name replaces the earlier place.
  const ImVec2 a = ImGui::GetItemRectMin();
  const ImVec2 b = ImGui::GetItemRectMax();
  Places().centres[name] = ImVec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
}

bool ItemCentre(const std::string& name, int* x, int* y) {
  const auto it = Places().centres.find(name);
  if (it == Places().centres.end()) return false;
  *x = int(it->second.x);
  *y = int(it->second.y);
  return true;
}

std::string ItemsText() {
  std::string text;
  for (const auto& [name, centre] : Places().centres)
    text += std::to_string(int(centre.x)) + " " + std::to_string(int(centre.y)) + " " + name + "\n";
  return text;
}

void ShowMoveCursor() {
  // Over an ImGui window the cursor is left to the widgets there.
  if (!ImGui::GetIO().WantCaptureMouse) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeAll);
}

void HideSystemCursor() { ImGui::SetMouseCursor(ImGuiMouseCursor_None); }

void InjectText(const std::string& text) { ImGui::GetIO().AddInputCharactersUTF8(text.c_str()); }

} // namespace vt::ui
