#pragma once
// A character of the location (Tevo, index 0, and Bramsel, index 1): its position on the
// location picture, a scale and depth taken from the logic map, eight walk animations (one
// per direction, folders "<name>_chodzi_A" to "_H"), the turn animation ("<name>_obrot",
// index 8) and an animation played for a clip. It draws itself scaled about its foot point,
// walks the walk grid along routes of `CPathFinder`, turns frame by frame, blocks the grid
// cells it stands on and steps around the other character.
//
// Every request a clip waits for (a walk, a turn, a played animation) ends with one report
// to the game logic, for the clip run that was current when the request was accepted.
//
// The sources: AnimatedObject.cpp (loading, drawing, placement), AnimatedObjectPlay.cpp
// (played animations and the per-step update), CharacterTurn.cpp, CharacterWalk.cpp,
// CharacterCells.cpp (occupied cells and stepping around the other character).

#include <string>
#include <vector>

#include "logic/services/SceneServices.h"
#include "scene/Animation.h"
#include "scene/PathFinder.h"
#include "scene/SceneObject.h"
#include "scene/WalkingSounds.h"

class CHotpoint;
class CLocation;
class CAnimatedObject;

// The characters in location order (rebuilt by the location whenever its characters
// change), the walk-grid cells they block, and per character ever made a byte set when it
// blocks its cells anew and cleared for the others when it plans a walk.
extern std::vector<CAnimatedObject*> g_Characters;
extern std::vector<int> g_OccupiedCells;
extern std::vector<uint8_t> g_ObjectMovedFlags;

class CAnimatedObject : public CSceneObject, public ISceneCharacter {
public:
  static constexpr int kTurnAnimation = 8;
  static constexpr int kWalkCellSize = kWalkGridCellSize;

  // The location it stands in (not owned; it owns the character).
  explicit CAnimatedObject(CLocation* location);
  ~CAnimatedObject() override;
  CAnimatedObject(const CAnimatedObject&) = delete;
  CAnimatedObject& operator=(const CAnimatedObject&) = delete;

  // ---- loading (AnimatedObject.cpp)
  // The eight walk animations (frames held as file bytes, ".anf" beside them) and the turn.
  HRESULT Load(const char* name, CRenderDevice* device);
  HRESULT LoadTurnAnimation(CRenderDevice* device);
  // The animations of a play request, each from the data root's "animations/<name>".
  HRESULT LoadAnimationSet(const std::vector<std::string>& names, CRenderDevice* device);
  void ReleaseTextures();
  HRESULT RestoreFrames(CRenderDevice* device, bool holdBytes);
  const std::string& GetName() const { return m_name; }

  // ---- scene object
  HRESULT Draw(CRenderDevice* device, CSprite* sprite, const SRectI* view, int scrollX, int scrollY,
               ArgbColor colour) override;
  void Move(int dx, int dy) override;
  int GetX() override { return int(m_x); }
  int GetY() override { return int(m_y); }
  int GetWidth() override;
  int GetHeight() override;
  bool HitTest(int x, int y) override;
  bool IsInBoundingBox(int x, int y);
  CDeviceTexture* GetCurrentTexture();
  float GetPositionX() const { return m_x; }
  float GetPositionY() const { return m_y; }

  // ---- placement and state
  void SetPosition(int x, int y) override;
  void SetPositionKeepScale(int x, int y);
  int GetX() const override { return int(m_x); }
  int GetY() const override { return int(m_y); }
  bool IsVisible() const override { return m_visible; }
  void SetVisible(bool visible) override;
  float SetScale(float scale);
  float GetScale() const { return m_scale; }
  void UpdateDepthScale();
  void ResetAnimation() override;
  void ResetToIdle() override;
  bool IsIdle() const;
  void StopAnimationSound();
  void SetSpeechText(const std::string& text) { m_speechText = text; }
  int GetPopupId() const { return m_popupId; }
  // Removes the speech popup when one shows (a location change, the end of a turn).
  void RemoveSpeech();
  // The current direction 1..8; while turning, the direction the turn goes to.
  int GetDirection() const;
  int GetAnimationIndex() const { return m_animationIndex; }
  int GetPlayedIndex() const { return m_playedIndex; }
  CAnimation* GetWalkAnimation(int index);
  CAnimation* GetPlayedAnimation() { return m_playedIndex >= 0 ? &m_played[0] : nullptr; }

  // ---- played animations and the step (AnimatedObjectPlay.cpp)
  void PlayAnimation(const SAnimationRequest& request) override;
  void FinishPlayedAnimation();
  void Update(float dt, int cellSize);

  // ---- turning (CharacterTurn.cpp)
  int DirectionTo(float x, float y) const;
  void TurnToDirection(int direction) override;
  void TurnTo(int direction, SClipReport report) override;
  void TurnToXY(int x, int y, SClipReport report) override;
  void TurnToHotpoint(ISceneHotpoint* hotpoint, SClipReport report) override;
  void TurnToAnimObject(ISceneCharacter* character, SClipReport report) override;

  // ---- walking (CharacterWalk.cpp)
  bool WalkTo(int x, int y, std::vector<uint8_t>& grid, int columns, int rows, int cellSize);
  bool StartWalkTo(int x, int y);
  void GoToXY(int x, int y, int ctx) override;
  void GoToHotpoint(ISceneHotpoint* hotpoint, SClipReport report) override;
  void GoToAnimObject(ISceneCharacter* character, SClipReport report) override;
  void Stop();
  void WalkStep(float dt, int cellSize);
  bool FindFreePointOnCircle(float radius, int* x, int* y);
  bool IsWalking() const { return !m_waypoints.empty(); }
  const std::vector<SGridCell>& GetWaypoints() const { return m_waypoints; }
  int GetDestinationX() const { return m_destinationX; }
  int GetDestinationY() const { return m_destinationY; }
  bool IsBlocked() const { return m_blocked; }
  float GetWaitTimer() const { return m_waitTimer; }

  // ---- cells and the other character (CharacterCells.cpp)
  void OccupyCells(bool releaseFirst);
  void ReleaseCells();
  // Forgets the own cells without writing to the grid (the grid is about to be replaced).
  void ForgetCells();
  void OccupyCellList(const std::vector<int>& cells);
  bool HasAnotherObjectMoved() const;
  bool AvoidOthers();
  const std::vector<int>& GetOccupiedCells() const { return m_occupiedCells; }
  // Route searches the last AvoidOthers made (its cost in a frame).
  int GetLastAvoidSearches() const { return m_lastAvoidSearches; }

  // Set by the application and the game.
  CWalkingSounds walkingSounds;
  int HorizontalRadius = 5;
  int VerticalRadius = 1;
  float speed = 200.0f;
  int id = 0; // index into g_ObjectMovedFlags

private:
  CAnimation* ShownAnimation();
  CSerializablePoint Anchor();
  void Report();
  void Accept(SClipReport report);
  void DropPlayed();
  void FollowAnchor(CAnimation& animation, int cellSize, bool testWalkable);
  void MoveIfWalkable(float nx, float ny, int cellSize);
  void EndTurn(int cellSize);
  void AdvancePlayed(float dt);
  bool FinishPlayedIfEnded();
  // The first character of the location that is not this one, or null.
  CAnimatedObject* Other() const;
  bool ClipRunning() const;
  void GoTo(int x, int y, const char* function);

  CLocation* m_location; // not owned
  std::vector<int> m_occupiedCells;
  std::vector<SGridCell> m_waypoints;
  std::vector<SGridCell> m_scratchRoute;
  int m_waypointIndex = -1;
  float m_x = 0, m_y = 0;
  int m_destinationX = 0, m_destinationY = 0;
  bool m_walking = false;
  bool m_walkForAction = false;
  bool m_visible = true;
  bool m_playing = false;
  bool m_loop = false;
  bool m_mute = false;
  bool m_turnDone = false;
  bool m_finishReported = false;
  bool m_reported = true;           // the request accepted last has had its one report
  bool m_playedOwnsRequest = false; // the played animation is the request accepted last
  float m_scale = 1.0f;
  std::vector<CAnimation> m_walk; // 0..7 directions, 8 the turn
  std::vector<CAnimation> m_played;
  int m_playedIndex = -1;
  int m_animationIndex = 0;
  int m_context = -1;
  unsigned m_run = 0;
  bool m_notify = true;
  int m_turnTarget = 0;
  std::string m_name;
  CSerializablePoint m_previousAnchor;
  int m_popupId = 0;
  int m_popupX = 0, m_popupY = 0;
  std::string m_speechText;
  int m_popupKind = 0;
  bool m_popupSide = false;
  bool m_speechShown = false;
  float m_waitTimer = -1.0f;
  bool m_blocked = false;
  int m_lastAvoidSearches = 0;
  CRenderDevice* m_device = nullptr; // not owned
};
