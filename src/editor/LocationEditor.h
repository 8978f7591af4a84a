#pragma once
// The location editor's model, with no window code: which location is open and from where,
// the changed flag and the save question that guards every switch (tree, "Load", game mode,
// exit), building a location from pictures, saving, the rows and fields the layers,
// hotpoints and background pages show, and adding and removing objects.
//
// Rows are derived from the location on every call; the only state kept beside it is which
// objects the author ticked "Show" for, held by identity (object addresses are stable, the
// location holds every object through its own allocation). Removing an object forgets its
// tick and rebuilds the draw list, and the location drops a removed object from its
// selection, so nothing ever points into freed storage.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "editor/LocationTree.h"
#include "editor/LogicMapView.h"
#include "scene/Location.h"

enum class ESaveAnswer { Yes, No, Cancel };

enum class EEditorPage { Layers, Hotpoints, BackgroundAnims };

// What a tree choice did.
enum class ESwitchResult {
  Unchanged,     // an act, an unknown item or the open location: nothing happened
  Cancelled,     // the question was cancelled or the save failed: the tree went back
  Loaded,        // the location file was read
  NeedsPictures, // no location file: the page asks for a background and a map
  Unreadable,    // a location file that cannot be read: said, the tree went back, nothing else
};

struct SEditorRow {
  std::string name;
  bool shown = false;
  bool selected = false;
};

struct SObjectFields {
  int x = 0, y = 0, z = 0, width = 0, height = 0;
};

// The editor's own hold on Tevo: scene2 builds the character, the editor only adds it to
// the location it opened and places it.
class IEditorTevo {
public:
  virtual ~IEditorTevo() = default;
  // Adds Tevo as the location's character 0 (after a location was read or built).
  virtual void AddTo(CLocation& location) = 0;
  virtual void SetPositionKeepScale(int x, int y) = 0;
  virtual void SetScale(float scale) = 0;
  virtual void SetDepth(int depth) = 0;
};

class CLocationEditor {
public:
  explicit CLocationEditor(CLocation& location);

  CLocation& Location() { return m_location; }
  CLocationTree& Tree() { return m_tree; }
  // The logic map's channels, made again whenever the location or its map is read.
  CLogicMapView& MapView() { return m_mapView; }
  void SetTevo(IEditorTevo* tevo) { m_tevo = tevo; }
  IEditorTevo* Tevo() const { return m_tevo; }

  // The question "Zachowac zmiany aktualnej lokacji?" (Yes, No, Cancel); without one, No.
  std::function<ESaveAnswer()> askSave;
  // Messages for the author (title, text); without a receiver they are only logged.
  std::function<void(const std::string&, const std::string&)> showMessage;
  // Asked, file by file, before a save replaces an existing file that the editor did not
  // read (another location's, one written since, one that could not be read): true replaces
  // it. Without a yes that file is left as it is, the rest of the save is written, and the
  // save note names the file left.
  std::function<bool(const std::string& path)> askReplace;

  // ---- the folder and the tree --------------------------------------------------------------
  // The "locations" folder; fills the tree (the open location, when it is in it, is current)
  // and removes the temporaries that saves killed midway left in its locations' folders (as
  // a save does in its own folder).
  void SetLocationsFolder(const std::string& folder);
  const std::string& LocationsFolder() const { return m_tree.Folder(); }

  // ---- switching (LocationEditor.cpp) -------------------------------------------------------
  // The save question when there are changes: true when the caller may go on (Yes with a
  // successful save, or No); false on Cancel or when the save failed (flag kept).
  bool ConfirmLeave();
  ESwitchResult SelectLocation(const SLocationTreeItem& item);
  // After NeedsPictures: a new location of the chosen folder from its background and map
  // pictures (names in that folder); the folder's other pictures, hotpoints and background
  // animations join it. False (location, folder and flag as they were) when the background
  // cannot be read. CancelNewLocation is the page's answer when the author cancels.
  bool NewFromPictures(const std::string& background, const std::string& logicMap);
  // The background picture chosen for a new location (a name in the current tree item's
  // folder) before its map is asked for: false, with the message "Wczytanie tła nie powiodło
  // się" and the tree selection restored, when it cannot be read; nothing more is asked then.
  bool CheckBackground(const std::string& background);
  void CancelNewLocation();
  // "Load": the question, then the file; a file that cannot be read leaves everything. The
  // draw list then holds the loaded location's background only: Tevo stays out of it until
  // the right button puts him down (a tree choice shows him at once).
  bool LoadFile(const std::string& path);
  // Game mode and exit: the question only.
  bool RequestGameMode() { return ConfirmLeave(); }
  bool RequestExit() { return ConfirmLeave(); }
  // True when every file the editor changed was written; false when nothing could be saved
  // or a file was left (askReplace). The changed flag stays set while the location's own
  // file is not written.
  bool Save();
  // The location file a save would replace although the editor did not read it (its bytes
  // are not the ones read or last saved); empty when there is none.
  std::string UnreadTarget() const;
  // Every file the next save would ask about before replacing it: the location file when the
  // editor changed the location and UnreadTarget names one, and each animation file the
  // editor changed that was changed on disk since it was read (or never read). Empty: a save
  // asks nothing.
  std::vector<std::string> FilesToAsk();
  // Whether the editor read that file (the location's, or a hotpoint's animation file) when
  // it opened the location: a file FilesToAsk names then changed on disk since.
  bool WasRead(const std::string& file) const;
  // What the last save did, for the author: the files written, or that nothing was written
  // and why. Empty before the first save.
  const std::string& SaveNote() const { return m_saveNote; }
  // The location was replaced from outside (game mode reloads the game's own): nothing is
  // open in the editor any more, so nothing is saved or asked about, and the tree empties.
  void Forget();
  const std::string& Folder() const { return m_folder; }
  bool IsChanged() const { return m_changed; }
  void SetChanged() { m_changed = true; }

  // ---- rows, ticks and selection (LocationEditorRows.cpp) ----------------------------------
  std::vector<SEditorRow> Rows(EEditorPage page) const;
  int RowCount(EEditorPage page) const;
  CSceneObject* RowObject(EEditorPage page, int row) const;
  void SetShown(EEditorPage page, int row, bool shown);
  // Selecting a row whose "Show" box is not ticked selects nothing.
  void SelectRow(EEditorPage page, int row);
  void ClearSelection() { m_location.SetSelectedObject(nullptr); }
  // The page and row of an object, or -1.
  int FindRow(EEditorPage page, const CSceneObject* object) const;
  // The draw list: layer 0, then every ticked object (characters are the frame's business).
  void RebuildEditorDrawList();
  SObjectFields SelectedFields() const;
  // The same of a page's row, selected or not (a row whose "Show" box is not ticked).
  SObjectFields RowFields(EEditorPage page, int row) const;

  // ---- fields (LocationEditorFields.cpp): the text as typed ---------------------------------
  // X and Y move the selected object, Z sets its depth (a whole number from 0); other text
  // is ignored. Each sets the flag when the value really changes.
  void EditX(const std::string& text);
  void EditY(const std::string& text);
  // Z on the background animation page takes negative depths too.
  void EditZ(const std::string& text, bool negativeAllowed = false);
  // The scaling factor from text starting with a number (0 and below become 1.0).
  void EditScaling(const std::string& text);
  // A volume from text starting with a whole number: 0..100 is taken; out of range gives
  // back the current value for the edit; other text is kept as typed. Returns the edit's text.
  std::string EditMusicVolume(const std::string& text);
  std::string EditBackgroundSFXVolume(const std::string& text);
  // Hotpoint i gets the typed name as picture name and the id "<act>\<location>\<name>".
  void RenameHotpoint(int i, const std::string& name);
  void SetHotpointVisible(int i, bool visible);
  // "Play" on the background animation page: a shown animation is rewound and plays in a
  // loop, or stops; a row whose "Show" box is not ticked is left alone.
  void SetBackgroundAnimPlaying(int row, bool play);
  // "Play" on the hotpoints page, the same for a shown hotpoint's idle animation.
  void SetHotpointPlaying(int row, bool play);
  // The "Play" box of a hotpoint or background animation row: as it was last set.
  bool RowPlaying(EEditorPage page, int row) const;

  // ---- adding and removing (LocationEditorObjects.cpp) --------------------------------------
  bool AddLayer(const std::string& file);
  void RemoveRow(EEditorPage page, int row);
  // Folders of the location's "hotpoints" / "backgroundanims" that no object names yet.
  std::vector<std::string> Addable(EEditorPage page) const;
  // Adds each name from its own folder; failures are reported and skipped. Returns how
  // many were added. `chosen`: the names come from the Add dialog (reported as "Loading
  // hotpoint %s failed!", title "Error"), not from a new location's folder.
  int AddObjects(EEditorPage page, const std::vector<std::string>& names, bool chosen = false);

private:
  void AfterLoad(const std::string& file, bool showTevo);
  // Why an existing location file cannot be read (the parser's reason with its line and
  // column); nothing for a file that is not there.
  std::optional<std::string> UnreadableReason(const std::string& file) const;
  // ---- saving (LocationEditorSave.cpp)
  // An animation file the editor changed: whose, where, as read (null: never read), and the
  // file found on disk when it is not the one read (empty when it is, or is not there).
  struct SReadAnimation {
    std::string file;                 // where the hotpoint's idle animation is written
    std::string text;                 // the animation as the editor would write it when read
    std::optional<std::string> bytes; // the file's bytes when read (none: not on disk)
  };
  struct SAnimationSave {
    CHotpoint* hotpoint;
    std::string file;
    const SReadAnimation* read;
    std::string unread;
  };
  std::optional<std::string> SaveTarget() const;
  std::string LocationText();
  void RememberRead(const std::string& file);
  void RememberLocation(const std::string& file);
  void RememberAnimation(CHotpoint& hotpoint);
  void RememberAdded(CHotpoint& hotpoint);
  void ReportUnreadValues();
  std::vector<SAnimationSave> ChangedAnimations();
  bool ReadOnly(const std::string& path) const;
  bool Refuse(const std::string& why, const char* title, const std::string& text);
  bool WriteLocation(const std::string& path, bool asRead);
  void WriteAnimation(const SAnimationSave& save);
  void AddTevo(bool show);
  bool ReadableBackground(const std::string& path, std::string* reason) const;
  void LoadLayersFromFolder(const std::string& background, const std::string& logicMap);
  std::string HotpointId(const std::string& name) const;
  void Report(const std::string& title, const std::string& text);
  std::string EditVolume(const std::string& text, int current, void (CLocation::*set)(int));
  void MoveSelected(int newX, int newY);

  CLocation& m_location;
  CLocationTree m_tree;
  CLogicMapView m_mapView;
  IEditorTevo* m_tevo = nullptr;
  std::string m_folder;     // the open location's folder
  SLocationTreeItem m_open; // the act and location open (empty after "Load" outside the tree)
  std::set<const CSceneObject*> m_shown;
  // The rows whose "Play" box was last ticked; a row ticked for "Show" gives its object
  // this state (a row never played shows a still object).
  std::set<const CSceneObject*> m_playing;
  // The logic map the location's file names: an act's technical map may replace the map
  // that is shown, but a save writes the file's own name back.
  std::string m_fileMapName;
  bool m_changed = false;
  // The location file as the editor last read or wrote it: a save may replace only that.
  std::string m_readFile, m_readBytes;
  // The location's file as the editor writes it for what it read (empty: nothing read), and
  // each hotpoint's idle animation likewise: a save writes only what differs from these.
  std::string m_readText;
  std::map<const CHotpoint*, SReadAnimation> m_readAnimations;
  std::string m_saveNote;
};
