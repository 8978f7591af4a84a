#pragma once
// The location editor's sheet "Editor" and its pages, drawn over CLocationEditor each frame:
// "Layers editor" (the location tree, the layers, the location's own fields and the logic
// map's channels), "Hotpoints editor", "Background animation editor" and the animation tool
// (drawn by its owner). The pages hold no data of the location: rows and fields are read
// from the model every frame, and every click is a call on the model. What the pages keep
// is the state of the window itself: which row is selected on each page, the text of a field
// while it is being typed in, the "Show Maps" choice, and the open dialogs.
//
// Whatever replaces the open location (a tree choice, "Load", game mode, exit) goes through
// the save question first when the location has changes.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "editor/AddObjectsDialog.h"
#include "editor/EditorChooser.h"
#include "editor/EditorMessages.h"
#include "editor/LocationEditor.h"
#include "editor/SaveQuestion.h"
#include "platform/ui/UiFormWidgets.h"

// Where the sheet first appears, and its size.
struct SSheetPlace {
  float x = 810, y = 30, w = 460, h = 590;
};

class CLocationPages {
public:
  CLocationPages(CLocationEditor& editor, IEditorMessages& messages, IEditorChooser& chooser);

  CLocationEditor& Editor() { return m_editor; }
  CSaveQuestion& Question() { return m_question; }
  CAddObjectsDialog& AddDialog() { return m_add; }

  // "Edit...": shows the sheet; with an empty tree, or when the sheet was shown already, the
  // author is asked for the "locations" folder ("Podaj katalog z lokacjami"), starting in
  // `startFolder` (a cancelled choice keeps the tree).
  void EditLocations(const std::string& startFolder);
  bool SheetShown() const { return m_sheetShown; }
  // "Game mode": the sheet goes and the game's location replaces the edited one, so the
  // editor forgets what it had open (the next "Edit..." asks again for the folder).
  void CloseSheet();

  // Runs `then` once the open location may be left: at once without changes, otherwise after
  // the save question (Yes saves and goes on only when the save worked, No goes on, Cancel
  // stays). Used by game mode and exit.
  // Without a location open in the editor there is nothing to ask about.
  void RequestLeave(const std::function<void()>& then);

  // The editor frame picked an object (or nothing): the row of its page is selected when its
  // "Show" box is ticked, every other page's selection goes.
  void SelectInEditorPages(CSceneObject* object);
  // An object moved in the view: the position fields show it even while typed in.
  void ShowObjectPosition(CSceneObject* object);

  // While true the program draws the logic map's chosen channel in place of the location.
  bool ShowMaps() const { return m_showMaps; }
  // "Show Maps" ticked with the channel's button set (-1: unticked), as the clicks do it.
  void ShowMapChannel(int channel);
  int MapChannel() const { return m_channel; }

  // The sheet with its tabs (the fourth draws the animation tool), the Add dialog and the
  // save question. The place is where the sheet first appears.
  void Draw(const std::function<void()>& animationTool, const SSheetPlace& place = {});

  // The page whose tab is shown next frame (the script and the tests use it).
  void ShowPage(int page) { m_selectTab = page; }

  // What a page field holds between frames: the text shown, and whether it is typed in.
  struct SField {
    std::string text;
    bool editing = false;
  };

  // The text a field shows: "scaling", "music" or "sfx" of the layers page, "Hotpoints/Name",
  // "Hotpoints/X", "Hotpoints/Y" or "Hotpoints/Z" (empty for another name).
  std::string FieldText(const std::string& name) const;

private:
  void Guarded(const std::function<void()>& action);
  void SwitchTo(const SLocationTreeItem& item);
  void AskForPictures();
  void Follow();
  void PageSelect(EEditorPage page, int row);
  int SelectedRow(EEditorPage page) const;
  std::string LocationFolder() const;

  // Pages (LayersPage.cpp, ObjectPages.cpp).
  // "Save": a file the editor did not read is replaced only after the author says yes.
  void SaveAsked();
  void AskReplace(std::vector<std::string> files, std::set<std::string> agreed);
  void DrawLayersPage();
  void DrawTree();
  void DrawLayerButtons();
  void DrawLocationFields();
  void DrawMapChoice();
  void ApplyMapView(int channel);
  void DrawObjectPage(EEditorPage page);
  void DrawRows(EEditorPage page, const char* nameColumn);
  void DrawPosition(EEditorPage page, SField* fields);
  void DrawHotpointFields(int row);
  void DrawAnimationFields(int row);
  void DrawField(SField& field, const char* label, const std::string& shown, float width,
                 const std::function<std::string(const std::string&)>& edit, bool readOnly = false,
                 vt::ui::EFieldChars chars = vt::ui::EFieldChars::Any);

  CLocationEditor& m_editor;
  IEditorMessages& m_messages;
  IEditorChooser& m_chooser;
  CSaveQuestion m_question;
  CAddObjectsDialog m_add;
  ESaveAnswer m_answer = ESaveAnswer::Cancel; // the answer the model's question gets now
  std::set<std::string> m_replace; // the files the model's replace question is told yes for now

  bool m_sheetShown = false;
  int m_selectTab = -1;
  // The selected row of each page, by identity (rows move when others are removed).
  const CSceneObject* m_selected[3] = {nullptr, nullptr, nullptr};
  const CSceneObject* m_seen = nullptr; // the location's selection the pages last followed
  bool m_refresh = false;

  SField m_layerFields[5], m_hotpointFields[3], m_animFields[3];
  SField m_hotpointName, m_background, m_scaling, m_music, m_sfx;
  bool m_showMaps = false;
  int m_channel = -1; // the radio button set, -1 none
  std::string m_wave = "...";
};
