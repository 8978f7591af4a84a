#pragma once
// The scene of the location on screen: its picture layers, graphic hotpoints, background
// animations and characters, its logic map and walk grid, its draw list, its scroll position
// and the full-screen static picture. There is one; the application creates it, the game
// logic points to it.
//
// Storage: every object is held through a unique_ptr, so an object never moves when its
// array grows or shrinks; the draw list (at most 100 non-owning pointers, sorted into depth
// order before each frame) is still cleared and rebuilt whenever the arrays change, as the
// editor and the location change expect.
//
// Files: a location is read from "<name>.xml" in its folder (through the graphics pack
// reader, which tries the pack and the disk); picture names in it are relative to that
// folder. Static hotpoints' pictures are in its "hotpoints" sub-folder, background
// animations' frames in "backgroundanims/<name>", animated hotpoints' in the data root's
// "animations/<name>". Every path is formed from the location's folder, never from a
// process or reader working folder.
//
// Characters: the location owns them (index 0 is Tevo, 1 Bramsel) through the scene-object
// base; the characters' own code adds them (`AddCharacter`) and drives them. The hooks
// around a walk-grid rebuild let the characters release and re-occupy their cells.
//
// The sources: Location.cpp (model and file), LocationDrawList.cpp, LocationLogicMap.cpp,
// LocationDraw.cpp (drawing, scrolling, picking, static picture, device objects),
// LocationEditor.cpp (editor additions and removals), LocationAnimate.cpp (the hotpoints'
// and background animations' step).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/XmlDocument.h"
#include "logic/services/SceneServices.h"
#include "platform/DataLimits.h"
#include "platform/gfx/GfxTypes.h"
#include "scene/BackgroundAnim.h"
#include "scene/Hotpoint.h"
#include "scene/Layer.h"
#include "scene/PathFinder.h"
#include "scene/SceneObject.h"
#include "sound/RefCounted.h"
#include "sound/SoundBuffer.h"

class CAnimatedObject;
class CRenderDevice;
class CSprite;

class CLocation : public CXmlSerializable {
public:
  using HRESULT = vt::framework::HRESULT;

  static constexpr int kMaxDrawList = 100;
  static constexpr int kScreenWidth = kGamePictureWidth;
  static constexpr int kScreenHeight = kGamePictureHeight;
  static constexpr int kGameCellSize = kWalkGridCellSize;
  // What ObjectAt names besides a hotpoint's index.
  static constexpr int kNoObject = -1;
  static constexpr int kFirstCharacterObject = -2; // Tevo; the second character is -3
  static constexpr int kSecondCharacterObject = -3;

  CLocation();
  ~CLocation() override;
  CLocation(const CLocation&) = delete;
  CLocation& operator=(const CLocation&) = delete;

  // ---- the location file (Location.cpp) ---------------------------------------------------
  void Serialize(CXmlDocument* doc) override;
  void DeSerialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "Location"; }
  // Reads "<name>.xml" from the graphics reader's current folder, which becomes the
  // location's folder. E_FAIL (old content intact, logged) when it cannot be read or parsed.
  HRESULT LoadFromFile(const std::string& name);
  // The same from an explicit folder.
  HRESULT LoadFromFolder(const std::string& folder, const std::string& name);
  // Editor: reads a location file chosen by path; its folder becomes the location's.
  HRESULT OpenFile(const std::string& path);
  // Writes the location file (root "Document") atomically; false on failure.
  // `readBase`, when given, is the file as written for the location that was read: only
  // what changed since is written, into the file as it is (CXmlFile::WriteChangesOnly).
  bool SaveToFile(const std::string& path, const std::string* readBase = nullptr);
  // Empties layers, hotpoints, characters and background animations, the selection, the
  // map pixels, the size, the draw list and the name (the walk grid and map name stay).
  void Clear();

  void SetDevice(CRenderDevice* device, CSprite* sprite);
  CRenderDevice* GetDevice() const { return m_device; }
  CSprite* GetSprite() const { return m_sprite; }
  std::string GetName() const { return m_name; }
  // True while a change's fade-out runs and until the change is made (the fader then
  // leaves its pending fade-out).
  bool IsBeingLeft() const;
  void SetName(const std::string& name) { m_name = name; }
  // The folder the location's file and pictures are read from.
  const std::string& GetFolder() const { return m_folder; }
  void SetFolder(const std::string& folder) { m_folder = folder; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }

  int GetLayerCount() const { return int(m_layers.size()); }
  int GetHotpointCount() const { return int(m_hotpoints.size()); }
  int GetBackgroundAnimCount() const { return int(m_backgroundAnims.size()); }
  int GetCharacterCount() const { return int(m_characters.size()); }
  CLayer* GetLayer(int i);
  CHotpoint* GetHotpoint(int i);
  CBackgroundAnim* GetBackgroundAnim(int i);
  CSceneObject* GetCharacterObject(int i);
  const char* GetLayerFileName(int i);
  int FindHotpoint(const std::string& id) const;
  CHotpoint* GetHotpointById(const std::string& id);

  float SetObjectsScalingFactor(float factor);
  float GetObjectsScalingFactor() const { return m_scalingFactor; }
  void SetMusicVolume(int percent) { m_musicVolume = percent; }
  void SetBackgroundSFXVolume(int percent) { m_ambienceVolume = percent; }
  int GetMusicVolume() const { return m_musicVolume; }
  int GetBackgroundSFXVolume() const { return m_ambienceVolume; }

  // ---- editor (LocationEditor.cpp): pictures and folders read from disk first -------------
  HRESULT NewFromPicture(const char* file);
  HRESULT AddLayer(const char* file, int depth, int type, int x, int y);
  // name: a folder of the folder the editor holds (SetEditorFolder).
  HRESULT AddHotpoint(const char* name, int depth, int type, int x, int y);
  HRESULT AddBackgroundAnim(const char* name, int depth, int type, int x, int y);
  void SetEditorFolder(const std::string& folder) { m_editorFolder = folder; }
  void RemoveLayer(int i);
  void RemoveHotpoint(int i);
  void RemoveBackgroundAnim(int i);

  // ---- draw list (LocationDrawList.cpp) ---------------------------------------------------
  int ClearDrawList();
  bool AddLayerToDrawList(int i);
  bool AddHotpointToDrawList(int i);
  bool AddBackgroundAnimToDrawList(int i);
  bool AddCharacterToDrawList(int i);
  void RebuildDrawList();
  void SortDrawList();
  int CompareDrawOrder(CSceneObject* const* a, CSceneObject* const* b) const;
  CSceneObject* GetDrawListObject(int i) const;
  int GetDrawCount() const { return m_drawCount; }
  int DrawListIndexAt(int x, int y);
  CSceneObject* SetSelectedObject(CSceneObject* object);
  CSceneObject* GetSelectedObject() const { return m_selected; }

  // ---- logic map and walk grid (LocationLogicMap.cpp) -------------------------------------
  // The map must be the location's size; limit bounds its decode (the location's entry keeps
  // it within what the layers left of the location's total).
  HRESULT LoadLogicMap(const char* file,
                       const vt::limits::SPictureLimit& limit = vt::limits::LocationPicture());
  void BuildWalkGrid(int cellSize);
  HRESULT SetTechMap(const std::string& file);
  bool IsWalkablePixel(int x, int y) const;
  int GetScaleValue(int x, int y) const;
  int GetSurfaceValue(int x, int y) const;
  uint8_t IsWalkable(int x, int y, int cellSize) const;
  int GetCellIndex(int x, int y, int cellSize) const;
  int FindFreeCellNear(int* outX, int* outY, int x, int y, int r) const;
  // Whether a character standing at (x, y) can walk away: its cell or one of the eight
  // around it is walkable ground of the logic map, as the path finder starts a route.
  bool CanWalkFrom(int x, int y) const;
  // "" when `who` placed at (x, y) can walk away (or the location has no map to tell);
  // otherwise the words that say it cannot, naming the point and the logic map.
  std::string OffGroundWords(const std::string& who, int x, int y) const;
  const std::string& GetLogicMapFile() const { return m_logicMapFile; }
  // Editor: the map name a new location starts with (empty until a map is read).
  void SetLogicMapFile(const std::string& file) { m_logicMapFile = file; }
  bool HasLogicMap() const { return !m_logicMap.empty(); }
  // Map pixels: 4 bytes each (blue, green, red, alpha), rows top-down, width x height.
  const std::vector<uint8_t>& GetLogicMapPixels() const { return m_logicMap; }
  // The walk grid: column-major (index = column x rows + row), non-zero = walkable.
  std::vector<uint8_t>& WalkGrid() { return m_walkGrid; }
  const std::vector<uint8_t>& WalkGrid() const { return m_walkGrid; }
  int GetGridColumns() const { return m_gridColumns; }
  int GetGridRows() const { return m_gridRows; }
  int GetCellSize() const { return m_cellSize; }
  // Called around the walk-grid rebuild of SetTechMap: characters let go of their cells
  // before it (without writing to the old grid, which is replaced) and occupy them again
  // after it. Other rebuilds (a location read) leave re-occupying to their callers.
  std::function<void()> beforeWalkGridRebuild;
  std::function<void()> afterWalkGridRebuild;

  // ---- drawing, scrolling and picking (LocationDraw.cpp) ----------------------------------
  HRESULT Draw(bool noFade);
  // The objects in depth order, whether or not a static picture shows: the editor shows the
  // location itself, never the picture a game clip put over it (that clip still waits for
  // the picture's end, which comes in play).
  HRESULT DrawObjects(bool noFade);
  int SetScrollX(int x);
  int GetScrollX() const { return m_scrollX; }
  int GetScrollY() const { return m_scrollY; }
  // The view: left = scroll x, top = scroll y, right = left + 799, bottom = top + 599
  // (inclusive edges: the whole 800 x 600 window is drawn).
  SRectI GetViewRect() const;
  int ObjectAt(int x, int y);
  std::string GetHoveredHotpointName() const;
  HRESULT ShowStaticPicture(const std::string& file, float seconds, int action);
  // Whether the picture of the data root's "static" folder can be read, so a clip need not
  // wait for a picture that will never be shown.
  bool HasStaticPicture(const std::string& file) const;
  bool IsStaticPictureShown() const { return m_staticTime >= 0.0f; }
  float GetStaticPictureTime() const { return m_staticTime; }
  void SetStaticPictureTime(float seconds) { m_staticTime = seconds; }
  int GetStaticPictureAction() const { return m_staticAction; }
  void HideStaticPicture();
  int InvalidateDeviceObjects();
  HRESULT RestoreDeviceObjects();

  // ---- the hotpoints' and background animations' step (LocationAnimate.cpp) ---------------
  // Finishes the hotpoints whose extra animation has ended (reporting to the game logic),
  // then advances the others and every background animation by dt.
  void UpdateSceneObjects(float dt);

  // ---- characters (LocationCharacters.cpp) and the step (LocationUpdate.cpp) --------------
  // Adds a character loaded by name (E_FAIL for a name there already, ignoring case, or a
  // failed load); the four numbers are not used.
  HRESULT AddCharacter(const char* name, int, int, int, int);
  CAnimatedObject* GetCharacter(int i);
  // The direction (1..8) of the character of that name, its index into *index; 0 and a log
  // line when there is none.
  int GetCharacterDirection(const std::string& name, int* index);
  void FollowCharacter();
  bool IsFarFromCharacter(int x, int y, int i);
  int CharacterDistanceSq(int i, int j);
  // One time step: fader, characters, hotpoints, static picture, view, scale and depth,
  // the second character following the first.
  void Update(float dt);
  void FinishAnimations();
  void StopSounds();
  void StopAnimationSounds();
  // The location's music and ambience (LocationSounds.cpp): started by a change, paused by
  // the menu (kept where they were) and resumed, released at the end of the game.
  void StartLocationSounds();
  void PauseSounds(bool pause);
  void ReleaseLocationSounds();
  bool IsMusicPlaying() const;
  CRefPtr<CSoundBuffer> m_music;    // empty when the location has no music
  CRefPtr<CSoundBuffer> m_ambience; // empty when it has no ambience
  // Run by Update once a fade-out that a location change waits for has ended.
  std::function<void()> pendingChange;

  // ---- location change (LocationChange.cpp) ------------------------------------------------
  // With a fade-out only remembers where to go; otherwise reads "<location>.xml" of the act's
  // folder, places the characters, restores the hotpoints' saved states, runs the entry clip
  // and starts the fade-in (also after a failed read, which keeps the old location: -1).
  int ChangeLocation(const std::string& act, const std::string& location,
                     const SLocationChange& change);
  // Shows (true) or hides the loading picture between the two halves of a change.
  std::function<void(bool show)> loadingPicture;
  // The next change places the characters for (entered, "NULL") instead of (left, entered).
  bool arriveWithoutSource = true;

  // ---- values the application and the game logic set directly ------------------------------
  int edgeMargin = 0;       // "minimum_edge"
  int clickDistance = 0;    // "minimum_click_distance"
  bool returnToIdle = true; // "IdleOnFinishPlay" above 0
  int hoveredObject = -1;   // ObjectAt at the mouse: hotpoint index, -2 / -3 a character
  std::string firstDisplayName = "Tevo";
  std::string secondDisplayName = "Bramsel";
  float fadeTime = 3.0f;

protected:
  // The folder of a hotpoint's pictures: the location's "hotpoints" folder for a static
  // hotpoint (an idle play length of exactly 1), else the data root's "animations".
  std::string HotpointFolder(CHotpoint& hotpoint) const;
  void RebuildCharacterList();
  void FollowFirstCharacter();
  HRESULT LoadNamedLocation(const std::string& act, const std::string& name, bool keepLogicStates);
  void RestoreHotpointStates();
  void RunPendingChange();
  std::string m_pendingAct, m_pendingLocation;
  SClipReport m_pendingReport;
  bool m_loadingShown = false;
  std::string BackgroundAnimsFolder() const;
  // Loads the layer's picture within the limit (what is left of the location's total once
  // what it holds and keeps is counted); returns the pixels the layer now holds (0 without).
  long long LoadLayerPicture(CLayer& layer, const vt::limits::SPictureLimit& limit);
  void EmptyContent();
  bool AppendToDrawList(CSceneObject* object);
  void DropFromDrawList(CSceneObject* object);

  std::string m_logicMapFile;
  std::vector<uint8_t> m_walkGrid;
  std::vector<uint8_t> m_logicMap;
  int m_mapWidth = 0;
  int m_mapHeight = 0;
  std::vector<std::unique_ptr<CLayer>> m_layers;
  CLayer m_staticPicture;
  std::vector<std::unique_ptr<CSceneObject>> m_characters;
  std::vector<std::unique_ptr<CHotpoint>> m_hotpoints;
  std::vector<std::unique_ptr<CBackgroundAnim>> m_backgroundAnims;
  std::array<CSceneObject*, kMaxDrawList> m_drawList{};
  int m_drawCount = 0;
  CSceneObject* m_selected = nullptr;
  int m_cellSize = 0;
  int m_width = 0;
  int m_height = 0;
  int m_gridColumns = 0;
  int m_gridRows = 0;
  int m_scrollX = 0;
  int m_scrollY = 0;
  int m_staticAction = -1;
  unsigned m_staticRun = 0; // the clip run that showed the static picture: its end reports there
  std::string m_name;
  std::string m_folder;
  std::string m_editorFolder;
  std::string m_source;              // the file read last, for log lines
  CRenderDevice* m_device = nullptr; // not owned
  CSprite* m_sprite = nullptr;       // not owned
  float m_staticTime = -1.0f;
  float m_scalingFactor = 1.0f;
  int m_musicVolume = 100;
  int m_ambienceVolume = 100;
};
