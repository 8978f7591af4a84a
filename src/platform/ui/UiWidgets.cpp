/*
 * Wraps ImGui's windows, menus, tables and plain widgets so that callers need no ImGui types. Many
 * clickable widgets pass their result through Remember, which, while recording is on, stores the
 * rectangle under the label for ItemRectOf and ItemRectsText. The Begin and End calls keep ImGui's
 * pairing rules: EndWindow is due whatever BeginWindow returned, while menus, modals, lists,
 * tables and tree nodes are closed only when their opening call returned true.
 */
#include "platform/ui/UiWidgets.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <map>

namespace vt::ui {

namespace {
bool g_recording = false;
// Keyed by label alone, so two widgets with the same label share one entry and the later one
// stays.
std::map<std::string, SItemRect> g_itemRects;

// Passes the widget's result through, remembering its rectangle while recording.
bool Remember(const char* label, bool result) {
  // ImGui reports the rectangle of the last item, so this must run before another item is
  // submitted.
  if (g_recording) {
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    g_itemRects[label] = {min.x, min.y, max.x - min.x, max.y - min.y};
  }
  return result;
}
} // namespace

// Clears on both switches, so each recording starts empty and nothing can be looked up after it
// ends.
void RecordItemRects(bool on) {
  g_recording = on;
  g_itemRects.clear();
}
void NoteItemRect(const char* label) { Remember(label, true); }

bool ItemRectOf(const std::string& label, SItemRect* rect) {
  const auto it = g_itemRects.find(label);
  if (it == g_itemRects.end()) return false;
  *rect = it->second;
  return true;
}

std::string ItemRectsText() {
  std::string text;
  // Gives the centre, cut to whole pixels: x = 10 with w = 25 is written as 22.
  for (const auto& [label, r] : g_itemRects)
    text += std::to_string(int(r.x + r.w / 2)) + " " + std::to_string(int(r.y + r.h / 2)) + " " +
            label + "\n";
  return text;
}

bool BeginWindow(const char* title, bool* open, bool autoResize) {
  return ImGui::Begin(title, open, autoResize ? ImGuiWindowFlags_AlwaysAutoResize : 0);
}
void EndWindow() { ImGui::End(); }
namespace {
// Shrinks the window to the display, then shifts it so that it lies inside. On a display 800 wide,
// w = 300 at x = 700 moves to x = 500.
void PlaceNextWindow(float x, float y, float w, float h, ImGuiCond condition) {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  // Without a known display size there is nothing to fit into, and the place is used as given.
  if (display.x > 0.0f && display.y > 0.0f) {
    if (w > display.x) w = display.x;
    if (h > display.y) h = display.y;
    // A width of 0 means the size is not set here; counting it as 1 keeps at least the corner on
    // the display.
    x = std::max(0.0f, std::min(x, display.x - std::max(w, 1.0f)));
    y = std::max(0.0f, std::min(y, display.y - std::max(h, 1.0f)));
  }
  ImGui::SetNextWindowPos(ImVec2(x, y), condition);
  if (w > 0.0f && h > 0.0f) ImGui::SetNextWindowSize(ImVec2(w, h), condition);
}
} // namespace

void SetNextWindowPlace(float x, float y, float w, float h) {
  // Applies only when the window appears, so the user can move it afterwards.
  PlaceNextWindow(x, y, w, h, ImGuiCond_Appearing);
}
void PinNextWindow(float x, float y, float w, float h) {
  // Applies in every frame it is called, so the window cannot be dragged away.
  PlaceNextWindow(x, y, w, h, ImGuiCond_Always);
}
// Only marks the popup open; BeginModal must then be called each frame with the same title and at
// the same ID level.
void OpenModal(const char* title) { ImGui::OpenPopup(title); }
bool BeginModal(const char* title) {
  return ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize);
}
void CloseModal() { ImGui::CloseCurrentPopup(); }
void EndModal() { ImGui::EndPopup(); }

bool BeginMainMenuBar() { return ImGui::BeginMainMenuBar(); }
void EndMainMenuBar() { ImGui::EndMainMenuBar(); }
bool BeginMenu(const char* label) { return Remember(label, ImGui::BeginMenu(label)); }
void EndMenu() { ImGui::EndMenu(); }
bool MenuItem(const char* label, const char* shortcut, bool checked, bool enabled) {
  return Remember(label, ImGui::MenuItem(label, shortcut, checked, enabled));
}
void MenuSeparator() { ImGui::Separator(); }

void Text(const std::string& text) {
  ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
}
void TextWrapped(const std::string& text) {
  // A wrap position of 0 means the right edge of the window's content area.
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
  ImGui::PopTextWrapPos();
}
// The wrap width comes from the text and mostWidth, not from the window, so it also suits a window
// that sizes itself to its content. With mostWidth 300, a text 120 wide wraps at 121 and one 500
// wide at 300.
void TextWrappedWithin(const std::string& text, float mostWidth) {
  const float natural = ImGui::CalcTextSize(text.c_str(), text.c_str() + text.size()).x;
  // A pixel to spare: a line exactly as wide as the wrap width is not broken again.
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() +
                         std::max(1.0f, std::min(natural + 1.0f, mostWidth)));
  ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
  ImGui::PopTextWrapPos();
}
float DisplayWidth() { return ImGui::GetIO().DisplaySize.x; }
void BackgroundText(float centreX, float centreY, const std::string& text) {
  const ImVec2 size = ImGui::CalcTextSize(text.c_str(), text.c_str() + text.size());
  // The background list is drawn behind all ImGui windows.
  ImGui::GetBackgroundDrawList()->AddText(ImVec2(centreX - size.x / 2.0f, centreY - size.y / 2.0f),
                                          IM_COL32_WHITE, text.c_str(), text.c_str() + text.size());
}
float TextWidth(const std::string& text) {
  return ImGui::CalcTextSize(text.c_str(), text.c_str() + text.size()).x;
}
float ComboWidthFor(const std::vector<std::string>& texts) {
  float widest = 0.0f;
  for (const std::string& text : texts) widest = std::max(widest, TextWidth(text));
  // The preview's padding on both sides and the arrow button.
  return widest + ImGui::GetStyle().FramePadding.x * 2.0f + ImGui::GetFrameHeight();
}
float TreeRowWidth(const std::string& label, int depth) {
  // Indentation for the depth, then the arrow's space, the text and one item gap.
  return float(depth) * ImGui::GetStyle().IndentSpacing + ImGui::GetTreeNodeToLabelSpacing() +
         TextWidth(label) + ImGui::GetStyle().ItemSpacing.x;
}
// Makes room for the padding and a vertical scrollbar: content 300, padding 8 and scrollbar 14
// give 330. The minimum is held to the display's width, and it applies to the next window only.
void MinNextWindowWidth(float contentWidth) {
  const ImGuiStyle& style = ImGui::GetStyle();
  float width = contentWidth + style.WindowPadding.x * 2.0f + style.ScrollbarSize;
  const float display = ImGui::GetIO().DisplaySize.x;
  if (display > 0.0f) width = std::min(width, display);
  ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0.0f), ImVec2(FLT_MAX, FLT_MAX));
}
// A width or height of 0 sizes the button to its label.
bool Button(const char* label, float w, float h) {
  return Remember(label, ImGui::Button(label, ImVec2(w, h)));
}
bool SmallButton(const char* label) { return Remember(label, ImGui::SmallButton(label)); }
bool Checkbox(const char* label, bool* value) {
  return Remember(label, ImGui::Checkbox(label, value));
}

bool Combo(const char* label, int* current, const std::vector<std::string>& items) {
  // An index outside the list is allowed and shows an empty preview; nothing is then marked as
  // selected.
  const char* preview =
      (*current >= 0 && *current < int(items.size())) ? items[size_t(*current)].c_str() : "";
  bool changed = false;
  if (ImGui::BeginCombo(label, preview)) {
    for (int i = 0; i < int(items.size()); ++i) {
      // The index keeps entries with equal texts apart, as ImGui would otherwise give them the
      // same ID.
      ImGui::PushID(i);
      if (Remember(items[size_t(i)].c_str(),
                   ImGui::Selectable(items[size_t(i)].c_str(), i == *current))) {
        *current = i;
        // Picking the entry that is already current also counts as a change.
        changed = true;
      }
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  return changed;
}

namespace {
int GrowString(ImGuiInputTextCallbackData* data) {
  if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
    auto* text = static_cast<std::string*>(data->UserData);
    // The string may move when it grows, so ImGui is handed its new address.
    text->resize(size_t(data->BufTextLen));
    data->Buf = text->data();
  }
  return 0;
}
} // namespace

bool InputText(const char* label, std::string* text, bool readOnly) {
  ImGuiInputTextFlags flags = ImGuiInputTextFlags_CallbackResize;
  if (readOnly) flags |= ImGuiInputTextFlags_ReadOnly;
  return ImGui::InputText(label, text->data(), text->capacity() + 1, flags, GrowString, text);
}

// With double clicks allowed, the second click returns true as well; ItemDoubleClicked, called
// right after, tells the two apart.
bool Selectable(const char* label, bool selected, bool spanColumns) {
  return Remember(label, ImGui::Selectable(label, selected,
                                           (spanColumns ? ImGuiSelectableFlags_SpanAllColumns : 0) |
                                               ImGuiSelectableFlags_AllowDoubleClick));
}
bool ItemDoubleClicked() { return ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(0); }
void SameLine() { ImGui::SameLine(); }
void Separator() { ImGui::Separator(); }
void PushId(int id) { ImGui::PushID(id); }
void PopId() { ImGui::PopID(); }
// EndDisabled is due even when disabled is false, since ImGui pushes a level either way.
void BeginDisabled(bool disabled) { ImGui::BeginDisabled(disabled); }
void EndDisabled() { ImGui::EndDisabled(); }
bool BeginList(const char* id, float w, float h) { return ImGui::BeginListBox(id, ImVec2(w, h)); }
void EndList() { ImGui::EndListBox(); }

// The table takes the available width and a fixed height of 200 pixels, beyond which it scrolls.
// TableColumn calls come first, then TableHeaders, then the rows.
bool BeginTable(const char* id, int columns) {
  return ImGui::BeginTable(
      id, columns, ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY,
      ImVec2(0.0f, 200.0f));
}
void TableColumn(const char* label, float width) {
  ImGui::TableSetupColumn(label, ImGuiTableColumnFlags_WidthFixed, width);
}
void TableHeaders() { ImGui::TableHeadersRow(); }
void TableNextRow() { ImGui::TableNextRow(); }
void TableNextColumn() { ImGui::TableNextColumn(); }
void EndTable() { ImGui::EndTable(); }

// A click on the label selects without opening; the arrow opens. TreePop is due whenever this
// returns true, which for a leaf is every time it is drawn.
bool TreeNode(const std::string& label, bool leaf, bool selected, bool* clicked) {
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (leaf) flags |= ImGuiTreeNodeFlags_Leaf;
  if (selected) flags |= ImGuiTreeNodeFlags_Selected;
  const bool open = ImGui::TreeNodeEx(label.c_str(), flags);
  // Read straight after the node, before another item takes its place as the last one.
  if (clicked) *clicked = ImGui::IsItemClicked();
  return open;
}
void TreePop() { ImGui::TreePop(); }

void Picture(void* texture, int w, int h) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // Drawn before the image, so the white shows through its transparent parts. It is no item
  // itself; Image or Dummy takes up the space, so the layout is the same without a texture.
  ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + float(w), at.y + float(h)),
                                            IM_COL32_WHITE);
  if (texture)
    ImGui::Image(static_cast<ImTextureID>(texture), ImVec2(float(w), float(h)));
  else
    ImGui::Dummy(ImVec2(float(w), float(h)));
}

// Refers to the last item, so it must directly follow Picture. A click at (130, 75) on a picture
// whose corner is at (100, 50) gives (30, 25); without a click, x and y are left alone.
bool PictureClicked(int* x, int* y) {
  if (!ImGui::IsItemClicked()) return false;
  const ImVec2 m = ImGui::GetMousePos();
  const ImVec2 at = ImGui::GetItemRectMin();
  *x = int(m.x - at.x);
  *y = int(m.y - at.y);
  return true;
}

} // namespace vt::ui
