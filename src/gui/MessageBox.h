#pragma once
// The yes/no question drawn over the user menu's screens. The save screen asks its two
// questions with it (overwrite a saved game, delete one) and tells of a save that failed; the
// menu asks before its exit button, a new game or a load ends a running game;
// yes carries out the pending action itself, so the asking screen never polls. While it is
// shown no other screen gets input.
//
// "messagebox.xml" (folder "usermenu_scr/message"), root "MessageBox", children by position:
//   MainPanel X Y texture | Font color scale | TextArea x0 y0 x1 y1 | Button (yes) | Button (no)
// The question is written with the narrator's subtitle font, wrapped in the text area, smaller
// than the box's scale when that is what it takes to show the whole text.

#include <filesystem>
#include <string>

#include "gui/GuiButton.h"

class CBitmapFont;

class CMessageBox : public CXmlSerializable {
public:
  using HRESULT = vt::framework::HRESULT;

  enum EAction {
    ActionDeleteSave = 0,    // yes: CSaveScreen::DeleteSave
    ActionBeginNameEdit = 1, // yes: CSaveScreen::BeginNameEdit
    ActionNotice = 2,        // either answer only closes the box
    ActionQuitGame = 3,      // yes: the program closes (the menu's exit with a game running)
    ActionNewGame = 4,       // yes: CUserMenu::StartNewGame (over a running game)
    ActionLoadSave = 5,      // yes: CSaveScreen::LoadAskedSave (over a running game)
  };

  static CMessageBox* GetInstance();
  static void Release();

  // Reads the file; false (defaults kept) when it does not open. Pictures are read from the
  // file's folder.
  bool Load(const std::filesystem::path& path);
  HRESULT InitDeviceObjects(CRenderDevice* device);
  void DeleteDeviceObjects();
  // Shows the question with its pending action (only when the pictures are loaded; otherwise
  // the box stays hidden). Hiding clears the text. The buttons start afresh with the mouse
  // button level given, so the click that asked is not an answer.
  void Show(bool visible, const std::string& text, int action, int buttonDown = 0);
  void Update(int x, int y, int buttonDown, float dt);
  void OnButton();
  HRESULT Draw(CRenderDevice* device, CSprite* sprite);

  bool IsVisible() const { return m_nVisible != 0; }
  bool IsLoaded() const { return m_nLoaded != 0; }
  const std::string& GetText() const { return m_strText; }
  int GetAction() const { return m_nAction; }
  CGuiButton& GetYesButton() { return m_Yes; }
  CGuiButton& GetNoButton() { return m_No; }
  const SRectI& GetTextArea() const { return m_TextArea; }
  // The scale the text is drawn at: the box's own, or smaller when the text would not fit
  // the area at it (set when the box is drawn).
  float GetTextScale() const { return m_fTextScale; }

  void Serialize(CXmlDocument* doc) override;
  void DeSerialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "MessageBox"; }

private:
  CMessageBox() = default;
  void ReleasePictures();
  void CarryOut(int action);
  float FittingScale(const CBitmapFont& font) const;

  int m_nVisible = 0;
  int m_nLoaded = 0;
  int m_nPanelX = 0;
  int m_nPanelY = 0;
  CTexture m_Panel;
  std::string m_strText;
  CGuiButton m_Yes;
  CGuiButton m_No;
  SRectI m_TextArea{0, 0, 0, 0};
  ArgbColor m_Colour = 0xFFFFFFFF;
  float m_fScale = 1.0f;
  float m_fTextScale = 1.0f;
  int m_nAction = ActionDeleteSave;
  int m_nPreviousPressed = 0; // 0 none, 1 yes, 2 no
  std::filesystem::path m_Folder;
};
