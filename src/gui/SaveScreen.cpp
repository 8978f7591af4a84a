/*
 * Runs the save screen: choosing a slot, typing its name, and saving, loading or deleting after
 * the needed questions. Load reads the layout and the names, InitDeviceObjects then loads the
 * pictures, and until that has worked Show keeps the screen hidden. Update passes keys and mouse
 * on, OnButton turns a released control into an action, and Draw paints. A save or delete only
 * marks its slot; the next Draw refreshes that slot's pictures and selection. Slots count from 0,
 * but controls, the edited slot and m_nSlotToRefresh count from 1, with 0 for none.
 */
#include "gui/SaveScreen.h"
#include "gui/GuiSingletons.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/PlayerData.h"
#include "foundation/Thumbnail.h"
#include "platform/fs/FileProbes.h"
#include "platform/log/TerminalNotice.h"
#include "foundation/XmlFile.h"
#include "gui/BitmapFont.h"
#include "gui/MenuHost.h"
#include "gui/MenuXml.h"
#include "gui/MessageBox.h"
#include "gui/OptionsScreen.h"
#include "gui/UserMenu.h"
#include "sound/GameSound.h"
#include "logic/Game.h"
#include "platform/fs/FileSystem.h"
#include "platform/gfx/Sprite.h"
#include "platform/image/BmpFile.h"
#include "platform/input/InputState.h"
#include "platform/log/Loging.h"

using vt::framework::E_FAIL;
using vt::framework::HRESULT;
using vt::framework::S_OK;

namespace {

// Control numbers count from 1, so a button's index is its number less one. Loads take 4 to 11,
// saves 12 to 19, deletes 20 to 27, and slot pictures start at 28: the load button of slot 2 is
// control 6, at index 5.
constexpr int kBackToGame = 3, kFirstLoad = 4, kFirstSave = 12, kFirstDelete = 20, kFirstSlot = 28;
constexpr float kTypingScale = 0.85f;
// The interface sound of a key the name has no room for.
constexpr const char* kRefusedKeySound = "checkbox";

// Why a save did not load, in plain words for the terminal (the log has the details).
std::string WhyNotLoaded(const std::filesystem::path& save) {
  // The checks go from the plainest cause to the vaguest; the last answer is what remains for a
  // regular file of acceptable size.
  const auto found = vt::fs::FindNoCase(save);
  if (!found) return "there is no such file";
  const std::optional<std::uint64_t> size = vt::fs::FileSize(*found);
  if (!size) return "it is not a regular file";
  if (*size > kMaxSaveFileBytes)
    return "it is larger than any save the game writes: it is not a saved game";
  return "it is damaged, or names an act or game file that cannot be loaded; nothing was loaded";
}

// A dark frame of the thumbnail's size, as BMP bytes the texture reads like a thumbnail file.
std::vector<uint8_t> FramePicture(uint8_t edgeGrey, uint8_t insideGrey) {
  SImageRGBA image;
  image.Resize(kThumbnailWidth, kThumbnailHeight);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      // The edge is two pixels wide on each side: columns 0 and 1, the last two columns, and the
      // same for rows.
      const bool edge = x < 2 || y < 2 || x >= image.width - 2 || y >= image.height - 2;
      uint8_t* p = image.At(x, y);
      p[0] = p[1] = p[2] = edge ? edgeGrey : insideGrey;
      p[3] = 255;
    }
  return EncodeBmp(image);
}

// The picture a slot shows when its thumbnail is missing or broken: a dark frame, lighter
// for the highlight look. Made once.
const std::vector<uint8_t>& PlaceholderBytes(bool highlight) {
  // The order is normal, then highlight, as the index below expects. Being static, the bytes
  // outlive the call and can be returned by reference.
  static const std::vector<uint8_t> pictures[2] = {FramePicture(96, 40), FramePicture(160, 72)};
  return pictures[highlight ? 1 : 0];
}

// A null input reads as a blank snapshot, so callers need no test of their own. The pointer leads
// into the snapshot and is good only as long as that lives.
const uint8_t* Keys(const SInputState* input) {
  static const SInputState none;
  return (input ? input : &none)->keys;
}

// Without a running game nothing can be saved and there is no game to go back to.
bool GameToSave() { return CGame::GetInstance()->IsGameLoaded(); }

bool EscDown(const SInputState* input) {
  return (Keys(input)[vt::input::DIK_ESCAPE] & vt::input::kDownBit) != 0;
}

} // namespace

using SaveScreenInstance = vt::CSingleInstance<CSaveScreen, vt::singletons::kSaveScreen>;

CSaveScreen* CSaveScreen::GetInstance() {
  return SaveScreenInstance::Get([] { return new CSaveScreen(); });
}

void CSaveScreen::Release() { SaveScreenInstance::Release(); }

CSaveScreen::CSaveScreen() : m_Slots(CPlayerData::SaveFolder()) {}

// ---- the file ----------------------------------------------------------------------------------

bool CSaveScreen::Load(const std::filesystem::path& configPath,
                       const std::filesystem::path& namesPath) {
  vt::fs::CReaderScope scope("the save screen reader");
  // The layout's folder serves the screen's own pictures; saves, names and thumbnails are looked
  // for in the player's save folder.
  m_Folder = configPath.parent_path();
  m_Slots.SetFolder(CPlayerData::SaveFolder());
  CXmlFile file(configPath.string());
  if (file.Open(0, GetNodeName()) != XML_SUCCESS) return false;
  DeSerialize(&file);
  file.Close();
  // The player's names when the player has saved before; the game's own names file else.
  const std::filesystem::path playerNames = m_Slots.NamesPath();
  // The result speaks for the names alone; whether the layout has the right number of buttons is
  // tested later, in DefinitionIsUsable.
  return m_Slots.LoadNames(vt::fs::Exists(playerNames) ? playerNames : namesPath);
}

// Elements are taken by their position and their names are not checked, so the order here must
// stay the same as in Serialize.
void CSaveScreen::DeSerialize(CXmlDocument* doc) {
  doc->NextElement(); // Background
  m_Background.DeSerialize(doc);
  doc->EndElement();
  doc->NextElement(); // MainPanel
  ReadPosition(doc, m_nPanelX, m_nPanelY);
  m_Panel.DeSerialize(doc);
  doc->EndElement();
  doc->NextElement(); // Font
  ReadColourAndScale(doc, m_NameColour, m_fNameScale, "saveconfig.xml");
  doc->EndElement();
  doc->NextElement(); // Buttons
  m_Buttons.DeSerialize(doc);
  doc->EndElement();
  // The frame is read without a surrounding NextElement and EndElement, and Serialize likewise
  // writes it without a parent element of its own.
  m_Frame.DeSerialize(doc);
  doc->NextElement(); // Slots
  m_SlotButtons.DeSerialize(doc);
  doc->EndElement();
}

void CSaveScreen::Serialize(CXmlDocument* doc) {
  doc->AddChild("Background");
  m_Background.Serialize(doc);
  doc->GoToParent();
  doc->AddChild("MainPanel");
  doc->SetIntAttribute("X", m_nPanelX);
  doc->SetIntAttribute("Y", m_nPanelY);
  m_Panel.Serialize(doc);
  doc->GoToParent();
  doc->AddChild("Font");
  doc->SetHexAttribute("color", static_cast<int>(m_NameColour));
  doc->SetFloatAttribute("scale", m_fNameScale);
  doc->GoToParent();
  doc->AddChild("Buttons");
  m_Buttons.Serialize(doc);
  doc->GoToParent();
  m_Frame.Serialize(doc);
  doc->AddChild("Slots");
  m_SlotButtons.Serialize(doc);
  doc->GoToParent();
}

// The button count must be exact, since buttons are found by fixed numbers. Fewer slots are fine
// because the loops stop at GetSlotCount, but a ninth would take control 12, the first save
// button, as its load button.
bool CSaveScreen::DefinitionIsUsable() const {
  if (m_Buttons.GetSize() == kSaveScreenButtons && m_SlotButtons.GetSize() <= kSaveSlotCount)
    return true;
  VT_LOG(nullptr, ERROR_LOG_LEVEL, "CSaveScreen::InitDeviceObjects",
         "\"%s\": the save screen needs %d buttons and at most %d slots, the file has %d and %d; "
         "the screen cannot be shown",
         (m_Folder / "saveconfig.xml").string().c_str(), kSaveScreenButtons, kSaveSlotCount,
         m_Buttons.GetSize(), m_SlotButtons.GetSize());
  return false;
}

// ---- pictures ------------------------------------------------------------------------------

void CSaveScreen::ReleasePictures() {
  // This also runs after a load that stopped halfway, when some of these have no picture yet.
  m_Background.Release();
  m_Panel.Release();
  m_Frame.ReleaseTextures();
  for (CGuiButton& button : m_Buttons) button.ReleaseTextures();
  for (CGuiButton& slot : m_SlotButtons) slot.ReleaseTextures();
}

HRESULT CSaveScreen::InitDeviceObjects(CRenderDevice* device) {
  // Starting from the released state means a repeated call finds no typing, no selection and no
  // swapped pictures.
  DeleteDeviceObjects();
  // This must pass before the loops below, which index m_Buttons by fixed numbers.
  if (!DefinitionIsUsable()) return E_FAIL;
  // A negative result skips every later load in the chain and ends in the cleanup. Slot thumbnails
  // are not part of it: a bad one gets a placeholder and the screen still opens.
  HRESULT result = m_Background.LoadFromFile(device, m_Folder);
  if (result >= 0) result = m_Panel.LoadFromFile(device, m_Folder);
  for (CGuiButton& button : m_Buttons)
    if (result >= 0) result = button.LoadTextures(device, m_Folder);
  if (result >= 0) result = m_Frame.LoadTextures(device, m_Folder);
  if (result < 0) {
    LogPictureFailure("saveconfig.xml", m_Folder);
    ReleasePictures();
    return result;
  }
  // The frame is not used as a button; Draw borrows its pictures to put around the active slots.
  m_Frame.SetAvailability(CGuiButton::Hidden);
  for (int slot = 0; slot < GetSlotCount(); ++slot) {
    const CGuiButton& load = m_Buttons[size_t(kFirstLoad - 1 + slot)];
    const CGuiButton& save = m_Buttons[size_t(kFirstSave - 1 + slot)];
    const int top = load.GetY() - 46;
    // The name's box runs from the load button's left to 2 px past the save button's right, and is
    // 50 px high from 46 above the load button. With load at (300, 200) and a save button at x
    // 360, 50 wide, it is 300, 154, 412, 204.
    m_NameRects[size_t(slot)] =
        SRectI{load.GetX(), top, save.GetX() + save.GetWidth() + 2, top + 50};
    ShowSlotState(device, slot);
  }
  // Each slot has just been shown from its save file, so a refresh still waiting from before has
  // nothing left to do.
  m_nSlotToRefresh = 0;
  m_nCapturePending = 0;
  m_nLoaded = 1;
  return S_OK;
}

void CSaveScreen::LoadThumbnails(CRenderDevice* device, int slot) {
  CGuiButton& button = m_SlotButtons[size_t(slot)];
  for (int i = 0; i < button.GetPictureCount(); ++i) {
    CTexture& picture = button.GetPicture(i);
    std::vector<uint8_t> file;
    const EThumbnailRead read =
        ReadThumbnailFile(m_Slots.GetFolder() / vt::fs::ConfineInside(picture.GetFileName()), file);
    // A file that was read but does not decode falls through to the placeholder as well.
    if (read == EThumbnailRead::Read &&
        picture.LoadFromMemory(device, file.data(), file.size()) >= 0)
      continue;
    if (read != EThumbnailRead::Refused) // a refused one is reported already
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CSaveScreen::LoadThumbnails",
             "The thumbnail \"%s\" of slot %d is missing or broken; a placeholder shows",
             picture.GetFileName().c_str(), slot + 1);
    const std::vector<uint8_t>& bytes = PlaceholderBytes(i != CGuiButton::StateNormal);
    const std::string name = picture.GetFileName();
    picture.LoadFromMemory(device, bytes.data(), bytes.size());
    picture.SetFileName(name.c_str()); // the file keeps its name for the next try
  }
}

void CSaveScreen::ShowSlotState(CRenderDevice* device, int slot) {
  CGuiButton& button = m_SlotButtons[size_t(slot)];
  CGuiButton& load = m_Buttons[size_t(kFirstLoad - 1 + slot)];
  CGuiButton& save = m_Buttons[size_t(kFirstSave - 1 + slot)];
  CGuiButton& remove = m_Buttons[size_t(kFirstDelete - 1 + slot)];
  button.ReleaseTextures();
  // Load and delete belong to the selected slot only; SelectSlot brings them back.
  load.SetAvailability(CGuiButton::Hidden);
  remove.SetAvailability(CGuiButton::Hidden);
  if (m_Slots.SlotHasSave(slot)) {
    // The save file decides: its thumbnails only decorate it.
    LoadThumbnails(device, slot);
    button.SetAvailability(CGuiButton::Active);
    save.SetAvailability(CGuiButton::Hidden);
  } else {
    button.SetAvailability(CGuiButton::Hidden);
    save.SetAvailability(CGuiButton::Active);
  }
  // This comes last because it overrules the save button set above, and because it reads the load
  // button's state, which must already be up to date.
  HideWhatCannotAct();
}

void CSaveScreen::HideWhatCannotAct() {
  // Back to the game and saving: not without one, nor after its end (the credits have it, and
  // a save made then would load straight into the credits).
  const bool playing = GameToSave() && !CGame::GetInstance()->IsEndGame();
  if (m_Buttons.GetSize() >= kBackToGame)
    m_Buttons[size_t(kBackToGame - 1)].SetAvailability(playing ? CGuiButton::Active
                                                               : CGuiButton::Hidden);
  for (int slot = 0; slot < GetSlotCount(); ++slot) {
    // A slot's save button shows for an empty slot and for the selected one (whose load
    // button shows too), and only while there is a game to save that has not ended.
    const bool offered =
        !m_Slots.SlotHasSave(slot) ||
        m_Buttons[size_t(kFirstLoad - 1 + slot)].GetAvailability() == CGuiButton::Active;
    // For a slot with a save, selection decides through its load button: hidden means no save
    // button, active brings it back. An empty slot needs only a running game.
    m_Buttons[size_t(kFirstSave - 1 + slot)].SetAvailability(
        playing && offered ? CGuiButton::Active : CGuiButton::Hidden);
  }
}

void CSaveScreen::DeleteDeviceObjects() {
  m_RefusedKey.Reset();
  // The typed name is put back and the slot deselected while m_nSelected is still valid; once it
  // is -1, DeselectSlot could no longer swap the pictures back.
  CancelNameEdit();
  DeselectSlot();
  m_nSelected = -1;
  m_nVisible = m_nLoaded = 0;
  ReleasePictures();
}

// ---- selection -------------------------------------------------------------------------------

void CSaveScreen::SelectSlot(int slot) {
  if (slot < 0 || slot >= GetSlotCount()) return;
  // The slot selected before is not undone here, so callers run DeselectSlot first.
  m_nSelected = slot;
  CGuiButton& button = m_SlotButtons[size_t(slot)];
  button.SetAvailability(CGuiButton::Active);
  m_Buttons[size_t(kFirstLoad - 1 + slot)].SetAvailability(CGuiButton::Active);
  m_Buttons[size_t(kFirstSave - 1 + slot)].SetAvailability(CGuiButton::Active);
  m_Buttons[size_t(kFirstDelete - 1 + slot)].SetAvailability(CGuiButton::Active);
  // The selected slot wears its highlight picture as its normal one, so it stays lit with the
  // mouse elsewhere. The flag keeps a second call from swapping the two back.
  if (!m_bPictureSwapped && button.GetPictureCount() > 1) {
    std::swap(button.GetPicture(CGuiButton::StateNormal),
              button.GetPicture(CGuiButton::StateHighlight));
    m_bPictureSwapped = true;
  }
  HideWhatCannotAct();
}

// Undoes the swap and the buttons of SelectSlot but leaves m_nSelected as it is; RefreshSlot still
// compares it afterwards, and whoever wants no selection sets -1.
void CSaveScreen::DeselectSlot() {
  if (m_nSelected < 0 || m_nSelected >= GetSlotCount() || !m_bPictureSwapped) return;
  CGuiButton& button = m_SlotButtons[size_t(m_nSelected)];
  std::swap(button.GetPicture(CGuiButton::StateNormal),
            button.GetPicture(CGuiButton::StateHighlight));
  m_bPictureSwapped = false;
  m_Buttons[size_t(kFirstLoad - 1 + m_nSelected)].SetAvailability(CGuiButton::Hidden);
  m_Buttons[size_t(kFirstDelete - 1 + m_nSelected)].SetAvailability(CGuiButton::Hidden);
  // An empty slot keeps its save button, as that is its only way to be filled.
  if (m_Slots.SlotHasSave(m_nSelected))
    m_Buttons[size_t(kFirstSave - 1 + m_nSelected)].SetAvailability(CGuiButton::Hidden);
  HideWhatCannotAct();
}

// ---- showing --------------------------------------------------------------------------------

void CSaveScreen::Show(bool show) {
  // Closing the screen in the middle of typing puts the old name back.
  if (!show || !m_nLoaded) CancelNameEdit();
  m_nVisible = m_nLoaded && show ? 1 : 0;
  if (m_nVisible) {
    HideWhatCannotAct(); // a game may have started or ended since the pictures loaded
    // The click that opened the screen is not a press on what lies under the mouse.
    for (CGuiButton& button : m_Buttons) button.Reset(m_nButtonDown);
    for (CGuiButton& slot : m_SlotButtons) slot.Reset(m_nButtonDown);
    // A press remembered from before would otherwise look to OnButton like a release, and so like
    // a click.
    m_nPreviousControl = 0;
  }
}

void CSaveScreen::Hide() { Show(false); }

// ---- typing ------------------------------------------------------------------------------

void CSaveScreen::BeginNameEdit() {
  // The slot comes from the control stored by AskToSave, as the overwrite question may be answered
  // frames later: control 14 is slot 2.
  const int slot = m_nPendingSaveControl - kFirstSave;
  if (slot < 0 || slot >= GetSlotCount()) return;
  std::string name = m_Slots.GetName(slot);
  m_Entry.Begin(slot + 1, name);
  // Begin may have emptied a name of blanks, so the copy is written back.
  m_Slots.SetName(slot, name);
}

void CSaveScreen::CancelNameEdit() {
  if (!m_Entry.IsTyping()) return;
  std::string name;
  // The slot is read before Cancel, which sets the edited slot to 0.
  const int slot = m_Entry.GetEditedSlot() - 1;
  m_Entry.Cancel(name);
  m_Slots.SetName(slot, name);
}

void CSaveScreen::CommitName() {
  if (!m_Entry.IsTyping()) return;
  const int slot = m_Entry.GetEditedSlot() - 1;
  std::string name = m_Slots.GetName(slot);
  const std::string committed = m_Entry.NameToCommit(name);
  // The name goes back without its caret before SaveGame runs, or the "_" would still be in the
  // slot's name during the save.
  m_Slots.SetName(slot, name);
  if (committed.empty()) return; // nothing to save under: the typing goes on
  const ESaveResult result = SaveGame(slot);
  if (result != ESaveResult::Saved) {
    // The slot gets back the name from before the typing. Only a result of Failed raises the
    // notice; other refusals pass without one.
    m_Slots.SetName(slot, m_Entry.GetKeptName());
    if (result == ESaveResult::Failed)
      CMessageBox::GetInstance()->Show(true, m_strSaveFailedNotice, CMessageBox::ActionNotice,
                                       m_nButtonDown);
  }
  // Typing ends after a failed save too; only an empty name keeps it going.
  m_Entry.End();
}

// ---- saving, loading, deleting -------------------------------------------------------------

ESaveResult CSaveScreen::SaveGame(int slot) {
  const ESaveResult result = m_Slots.SaveGame(slot);
  if (result == ESaveResult::Saved) {
    // Only marks the slot: the thumbnails are written and the pictures reloaded by RefreshSlot at
    // the next Draw, which has the device.
    m_nSlotToRefresh = slot + 1;
    m_nCapturePending = 1;
  }
  return result;
}

bool CSaveScreen::LoadGame(int slot) {
  CGame* game = CGame::GetInstance();
  // The name is copied before the load, which may replace the location, so that the two can be
  // compared afterwards.
  const std::string locationBefore =
      game->GetSceneLocation() ? game->GetSceneLocation()->GetName() : std::string();
  Hide();
  CUserMenu::GetInstance()->Show(false);
  if (!m_Slots.LoadGame(slot)) {
    // Nothing was loaded: back to the menu and this screen rather than a game that is not
    // there, with a word for the player and the file named on the terminal.
    CUserMenu::GetInstance()->Show(true);
    Show(true);
    vt::log::TellUnreadableFile(m_Slots.SavePath(slot).string(),
                                WhyNotLoaded(m_Slots.SavePath(slot)));
    CMessageBox::GetInstance()->Show(true, m_strLoadFailedNotice, CMessageBox::ActionNotice,
                                     m_nButtonDown);
    return false;
  }
  // A load into the location on screen changes no location, so its paused sounds would stay
  // paused: they play again here.
  if (game->GetSceneLocation() && game->GetSceneLocation()->GetName() == locationBefore)
    if (IMenuHost* host = GetMenuHost()) host->ResumeLocationSounds();
  return true;
}

void CSaveScreen::DeleteSave() {
  if (m_nSelected < 0 || m_nSelected >= GetSlotCount()) return;
  m_Slots.DeleteSave(m_nSelected);
  // RefreshSlot asks again whether the slot has a save, and drops the selection if it has none.
  m_nSlotToRefresh = m_nSelected + 1;
}

// ---- per frame -------------------------------------------------------------------------------

int CSaveScreen::GetPressedControl() const {
  // Buttons are asked before slots, and their numbers must stay below kFirstSlot for OnButton to
  // tell the two apart.
  for (int i = 0; i < m_Buttons.GetSize(); ++i)
    if (m_Buttons[size_t(i)].GetState() == CGuiButton::StatePressed) return i + 1;
  for (int i = 0; i < GetSlotCount(); ++i)
    if (m_SlotButtons[size_t(i)].GetState() == CGuiButton::StatePressed) return kFirstSlot + i;
  return 0;
}

void CSaveScreen::UpdateMouse(int x, int y, int buttonDown) {
  if (m_Entry.IsTyping()) {
    // While a name is typed, only the save button of its slot follows the mouse, so a click there
    // can commit. Edited slot 3 gives control 14, at index 13.
    const int control = kFirstSave - 1 + m_Entry.GetEditedSlot();
    if (control <= m_Buttons.GetSize()) m_Buttons[size_t(control - 1)].Update(x, y, buttonDown);
    return;
  }
  for (CGuiButton& button : m_Buttons) button.Update(x, y, buttonDown);
  for (CGuiButton& slot : m_SlotButtons) slot.Update(x, y, buttonDown);
}

void CSaveScreen::Update(int x, int y, int buttonDown, float dt, const SInputState* input) {
  m_nButtonDown = buttonDown;
  const uint8_t* keys = Keys(input);
  m_Entry.Advance(dt, keys);
  // Taken before Step, which may end the typing: the Esc that cancels a name must not also close
  // the screen. The latch does the same for later frames until Esc is up.
  const bool wasTyping = m_Entry.IsTyping();
  if (wasTyping) {
    const int slot = m_Entry.GetEditedSlot() - 1;
    std::string name = m_Slots.GetName(slot);
    const CBitmapFont* font = GetMenuHost() ? GetMenuHost()->GetSubtitleFont() : nullptr;
    const SRectI rect = m_NameRects[size_t(slot)];
    const CSaveNameEntry::EStep step =
        m_Entry.Step(keys, name, [font, rect](const std::string& text) {
          return font == nullptr || font->TextFitsInRect(text, rect, kTypingScale);
        });
    // Step worked on a copy that may hold the caret. It is stored before CommitName, which reads
    // the name from m_Slots.
    m_Slots.SetName(slot, name);
    // A dropped key is heard, or the player would type on without knowing it went nowhere.
    if (m_Entry.KeyRefused())
      m_RefusedKey = CGameSound::GetInstance()->PlayUiFx(kRefusedKeySound, false);
    if (step == CSaveNameEntry::EStep::Cancelled) return;
    if (step == CSaveNameEntry::EStep::CommitAsked) CommitName();
  }
  if (!wasTyping && !m_Entry.IsEscLatched() && EscDown(input)) {
    Hide();
    LeaveMenuToGame();
    return;
  }
  UpdateMouse(x, y, buttonDown);
}

void CSaveScreen::AskToSave(int control) {
  CGame* game = CGame::GetInstance();
  if (!game->IsGameLoaded() || game->IsClipRunning() || game->IsEndGame()) return;
  // Pressing the save button of the slot being typed does the same as Enter.
  if (m_Entry.IsTyping()) {
    CommitName();
    return;
  }
  // Kept in a member because the answer to the box arrives later, and BeginNameEdit finds the slot
  // from it.
  m_nPendingSaveControl = control;
  if (m_Slots.SlotHasSave(control - kFirstSave))
    CMessageBox::GetInstance()->Show(true, m_strOverwriteQuestion, CMessageBox::ActionBeginNameEdit,
                                     m_nButtonDown);
  else
    BeginNameEdit();
}

// A load over a running game asks first, as the menu's new game and exit do.
void CSaveScreen::AskToLoad(int slot) {
  // Stored before asking, since LoadAskedSave takes the slot from here both after a question and
  // when none was needed.
  m_nPendingLoadSlot = slot;
  if (!CUserMenu::GetInstance()->AskBeforeLosingTheGame(m_strLoadQuestion,
                                                        CMessageBox::ActionLoadSave, m_nButtonDown))
    LoadAskedSave();
}

void CSaveScreen::LoadAskedSave() {
  const int slot = m_nPendingLoadSlot;
  // Cleared before the load, so one request loads at most once.
  m_nPendingLoadSlot = -1;
  if (slot >= 0 && slot < GetSlotCount()) LoadGame(slot);
}

void CSaveScreen::ActOnButton(int control) {
  if (control == 1) {
    Hide();
    COptionsScreen::GetInstance()->Show(true);
  } else if (control == 2) {
    Hide();
  } else if (control == 3) {
    Hide();
    LeaveMenuToGame();
  } else if (control >= kFirstLoad && control < kFirstSave) {
    AskToLoad(control - kFirstLoad);
  } else if (control >= kFirstSave && control < kFirstDelete) {
    AskToSave(control);
  } else if (control >= kFirstDelete && control < kFirstSlot) {
    // The control number is not passed on: DeleteSave works on m_nSelected, and the delete button
    // shows only for the selected slot.
    CMessageBox::GetInstance()->Show(true, m_strDeleteQuestion, CMessageBox::ActionDeleteSave,
                                     m_nButtonDown);
  }
}

void CSaveScreen::OnButton() {
  const int pressed = GetPressedControl();
  // Only a change counts, so a button held over many frames is handled once when pressed and once
  // when let go.
  if (pressed == m_nPreviousControl) return;
  // Pressing anything but the edited slot's own save button gives the typing up. For slot 3 that
  // button is control 14, and 14 - 11 = 3 leaves the typing alone.
  if (pressed != 0 && m_Entry.IsTyping() && pressed - (kFirstSave - 1) != m_Entry.GetEditedSlot())
    CancelNameEdit();
  const int previous = m_nPreviousControl;
  m_nPreviousControl = pressed;
  // Nothing was held before, so this is the start of a press; the action waits for its end.
  if (previous == 0) return;
  PlayPushButton();
  if (previous >= kFirstSlot) {
    const int slot = previous - kFirstSlot;
    // Highlight after a press means the mouse is still on the slot. A press that slid off has
    // another state and selects nothing, though its sound has played.
    if (slot < GetSlotCount() &&
        m_SlotButtons[size_t(slot)].GetState() == CGuiButton::StateHighlight &&
        slot != m_nSelected) {
      DeselectSlot();
      SelectSlot(slot);
    }
    return;
  }
  if (m_Buttons[size_t(previous - 1)].GetState() == CGuiButton::StateHighlight)
    ActOnButton(previous);
}

// ---- drawing ---------------------------------------------------------------------------------

void CSaveScreen::RefreshSlot(CRenderDevice* device) {
  const int slot = m_nSlotToRefresh - 1;
  // The game is saved either way; an empty frame in its slot is explained.
  if (m_nCapturePending && !m_Slots.WriteThumbnails(slot)) {
    vt::log::TellUnreadableFile(m_Slots.ThumbnailPath(slot, false).string(),
                                "the saved game's picture could not be written; the game is saved");
    CMessageBox::GetInstance()->Show(true, m_strThumbnailsFailedNotice, CMessageBox::ActionNotice,
                                     m_nButtonDown);
  }
  // The swap is undone before the reload, so that the normal and highlight pictures are back in
  // their own places with their file names; SelectSlot then swaps the fresh ones.
  DeselectSlot();
  if (slot >= 0 && slot < GetSlotCount()) {
    ShowSlotState(device, slot);
    if (m_Slots.SlotHasSave(slot))
      SelectSlot(slot);
    else if (m_nSelected == slot)
      m_nSelected = -1;
  }
  m_nSlotToRefresh = 0;
}

void CSaveScreen::DrawSlotName(CSprite* sprite, int slot) const {
  const CBitmapFont* font = GetMenuHost() ? GetMenuHost()->GetSubtitleFont() : nullptr;
  if (font == nullptr) return;
  font->DrawTextInRect(sprite, m_Slots.GetName(slot), m_NameRects[size_t(slot)], m_NameColour,
                       m_fNameScale, false, true);
}

HRESULT CSaveScreen::Draw(CRenderDevice* device, CSprite* sprite) {
  if (device == nullptr || sprite == nullptr) return E_FAIL;
  if (m_nSlotToRefresh != 0) {
    // Read here and cleared here: RefreshSlot uses m_nCapturePending to decide on writing
    // thumbnails but leaves it set.
    const bool captured = m_nCapturePending != 0;
    RefreshSlot(device);
    if (captured) {
      m_nCapturePending = 0;
      // The frame that handled a save's thumbnails ends without drawing the screen, which returns
      // at the next Draw.
      return S_OK;
    }
  }
  HRESULT result = m_Background.Draw(sprite, 0.0f, 0.0f);
  if (result < 0) return result;
  result = m_Panel.Draw(sprite, float(m_nPanelX), float(m_nPanelY));
  if (result < 0) return result;
  for (int slot = 0; slot < GetSlotCount(); ++slot) {
    CGuiButton& button = m_SlotButtons[size_t(slot)];
    // A slot that fails to draw is passed over with its name and frame, while a failure of the
    // other pictures ends the frame.
    if (button.Draw(device, sprite) < 0) continue;
    sprite->SetTransform(SMatrix4::Identity());
    // Drawn before the test for an active slot, so the name does not depend on the slot's picture
    // being offered.
    DrawSlotName(sprite, slot);
    if (button.GetAvailability() != CGuiButton::Active) continue;
    const CTexture& frame = m_Frame.GetPicture(button.GetState());
    if (!frame.IsLoaded()) continue;
    // The frame overhangs the slot picture by 14 px on the left and 10 px above: a slot at (100,
    // 80) has its frame at (86, 70).
    result = frame.Draw(sprite, float(button.GetX() - 14), float(button.GetY() - 10));
    if (result < 0) return result;
  }
  // The buttons come last so that they lie over the slots and their frames.
  for (CGuiButton& button : m_Buttons) {
    result = button.Draw(device, sprite);
    if (result < 0) return result;
  }
  return S_OK;
}
