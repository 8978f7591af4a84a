#pragma once
// The user menu's screen of saved games: eight slots, each with a thumbnail of the game when
// it was saved, the name the player typed, and load, save and delete buttons. The files
// behind the slots are CSaveSlots' (in the player's folder); the typing is CSaveNameEntry's.
//
// Controls, numbered from 1: first the 27 buttons of the file in order, then the slots:
//   1 options | 2 back to the menu | 3 back to the game | 4-11 load slot 1-8 |
//   12-19 save into slot 1-8 | 20-27 delete (one per slot) | 28.. select slot 1..
// A slot has a saved game exactly when its ".sav" exists; then its thumbnail shows (a grey
// one, a colour one under the mouse and while selected; a placeholder when a thumbnail is
// missing or broken) and its three buttons show only while it is selected. An empty slot
// shows only its save button. Without a running game (the menu at start-up, or once the game
// has ended and the credits ran) the save buttons and "back to the game" are hidden: there is
// nothing to save and no game to go back to.
//
// "saveconfig.xml" (folder "usermenu_scr/save"), root "SaveScreen", by position:
//   Background texture | MainPanel X Y texture | Font color scale | Buttons (27) |
//   Button (the thumbnail frame) | Slots (up to 8 Buttons naming "save_<n>_no.bmp" and
//   "save_<n>_hg.bmp")
// A file with other than 27 buttons or more than 8 slots is refused when the pictures load
// (logged), so the screen cannot be shown rather than acting on the wrong buttons.

#include <array>
#include <filesystem>
#include <string>

#include "foundation/SerializableArray.h"
#include "gui/GuiButton.h"
#include "gui/SaveNameEntry.h"
#include "gui/SaveSlots.h"
#include "platform/input/InputRecord.h"
#include "sound/RefCounted.h"
#include "sound/SoundBuffer.h"

inline constexpr int kSaveScreenButtons = 27;

class CSaveScreen : public CXmlSerializable {
public:
  using HRESULT = vt::framework::HRESULT;

  static CSaveScreen* GetInstance();
  static void Release();

  // Reads the screen's file, then the slot names: the player's "savenames.xml" when there is
  // one, else namesPath (the game's own). True only when both were read.
  bool Load(const std::filesystem::path& configPath, const std::filesystem::path& namesPath);
  HRESULT InitDeviceObjects(CRenderDevice* device);
  void DeleteDeviceObjects();
  // Shows (only when loaded) or hides. Hiding ends a name being typed, putting the old name
  // back, so no half-typed name or caret is ever stored.
  void Show(bool show);
  void Update(int x, int y, int buttonDown, float dt, const SInputState* input);
  void OnButton();
  // With a capture pending, writes the saved slot's thumbnails from the frame drawn so far
  // and returns without drawing; the caller then clears and draws again.
  HRESULT Draw(CRenderDevice* device, CSprite* sprite);

  // Slot i counted from 0. SaveGame sets the thumbnails to be captured at the next draw.
  ESaveResult SaveGame(int slot);
  bool LoadGame(int slot);
  // The load a yes to the load question asked for (the slot's load button over a running
  // game asks first).
  void LoadAskedSave();
  void DeleteSave();
  bool SlotHasSave(int slot) const { return m_Slots.SlotHasSave(slot); }

  void BeginNameEdit();
  void CancelNameEdit();
  void CommitName();
  int GetPressedControl() const;

  bool IsVisible() const { return m_nVisible != 0; }
  bool IsLoaded() const { return m_nLoaded != 0; }
  bool IsCapturePending() const { return m_nCapturePending != 0; }
  int GetSelectedSlot() const { return m_nSelected; }
  int GetEditedSlot() const { return m_Entry.GetEditedSlot(); }
  const std::string& GetSlotName(int slot) const { return m_Slots.GetName(slot); }
  const SRectI& GetNameRect(int slot) const { return m_NameRects[size_t(slot)]; }
  CGuiButton& GetButton(int control) { return m_Buttons[size_t(control - 1)]; }
  CGuiButton& GetSlotButton(int slot) { return m_SlotButtons[size_t(slot)]; }
  int GetSlotCount() const { return m_SlotButtons.GetSize(); }
  CSaveSlots& GetSlots() { return m_Slots; }
  CSaveNameEntry& GetNameEntry() { return m_Entry; }
  // The sound of a typed key the name had no room for is heard.
  bool IsRefusedKeySounding() const { return m_RefusedKey && m_RefusedKey->IsPlaying(); }

  // The questions (from the locale text; line ends are dropped when shown).
  std::string m_strOverwriteQuestion = "Czy na pewno chcesz zastąpić ten zapis?";
  std::string m_strDeleteQuestion = "Czy na pewno chcesz usunąć ten zapis gry?";
  std::string m_strSaveFailedNotice =
      "Nie udało się zapisać gry. Poprzedni zapis pozostał bez zmian.";
  // A load that changed nothing, and a save whose pictures could not be written.
  std::string m_strLoadFailedNotice = "Nie udało się wczytać tego zapisu gry.";
  std::string m_strThumbnailsFailedNotice =
      "Gra została zapisana, ale bez obrazka: nie udało się zapisać miniatury.";
  // Asked before a load replaces a running game.
  std::string m_strLoadQuestion = "Load this save? All that is not saved will be lost.";

  void Serialize(CXmlDocument* doc) override;
  void DeSerialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "SaveScreen"; }

private:
  CSaveScreen();
  void ReleasePictures();
  bool DefinitionIsUsable() const;
  // Loads slot i's thumbnails (a placeholder for one that does not load) when it has a save.
  void ShowSlotState(CRenderDevice* device, int slot);
  void LoadThumbnails(CRenderDevice* device, int slot);
  void SelectSlot(int slot);
  void DeselectSlot();
  // Without a running game, or once it has ended: hides the save buttons and the way back to
  // the game, which could not act; with one, shows them as the slots' states say.
  void HideWhatCannotAct();
  void Hide();
  void ActOnButton(int control);
  void AskToSave(int control);
  void AskToLoad(int slot);
  void UpdateMouse(int x, int y, int buttonDown);
  void DrawSlotName(CSprite* sprite, int slot) const;
  void RefreshSlot(CRenderDevice* device);

  int m_nVisible = 0;
  int m_nLoaded = 0;
  int m_nPanelX = 0;
  int m_nPanelY = 0;
  int m_nSlotToRefresh = 0;
  int m_nCapturePending = 0;
  CTexture m_Panel;
  CTexture m_Background;
  CSerializableArray<CGuiButton> m_Buttons;
  CSerializableArray<CGuiButton> m_SlotButtons;
  std::array<SRectI, kSaveSlotCount> m_NameRects{};
  CGuiButton m_Frame;
  int m_nSelected = -1;
  int m_nPendingSaveControl = 0;
  int m_nPendingLoadSlot = -1;
  CRefPtr<CSoundBuffer> m_RefusedKey;
  bool m_bPictureSwapped = false; // the selected slot shows its colour thumbnail as normal
  ArgbColor m_NameColour = 0xFFFFFFFF;
  float m_fNameScale = 1.0f;
  int m_nPreviousControl = 0;
  int m_nButtonDown = 0;
  CSaveSlots m_Slots;
  CSaveNameEntry m_Entry;
  std::filesystem::path m_Folder;
};
