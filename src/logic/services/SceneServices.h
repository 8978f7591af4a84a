#pragma once
// What the game logic asks of the location scene, its characters and hotpoints, and the
// screen fader. The logic owns these interfaces; the scene implements them (the location,
// `CAnimatedObject`, `CHotpoint`, `CScreenFader`), so the logic links and tests without it.
//
// Completions: whatever is asked to report (report non-zero) calls
// `CGame::ContinueClip` (ctx, true) exactly once when its walk, turn, animation or fade ends,
// with the ctx it was given. ctx is the clicked graphic hotpoint's index, or -1. An
// implementation that keeps `CGame::GetClipRun` from the moment it accepted the request and
// reports with `CGame::ContinueClip` (ctx, true, run) cannot advance a later clip with a
// report left over from an aborted one.
//
// Hotpoint ids here are full ids: act id, "\", location name, "\", the hotpoint's own id.
// Directions are 1 to 8 (written "A" to "H" in the game XML).

#include <string>

class ISceneHotpoint;

// A walking character (`CAnimatedObject`). Index 0 of the location's characters is Tevo,
// index 1 Bramsel.
class ISceneCharacter {
public:
  virtual ~ISceneCharacter() = default;

  // Walks to the hotpoint's or the other character's walking point. Reports on arrival, and
  // at once when no path is found; asked to walk to itself it neither walks nor reports.
  virtual void GoToHotpoint(ISceneHotpoint* hotpoint, int ctx, int report) = 0;
  virtual void GoToAnimObject(ISceneCharacter* character, int ctx, int report) = 0;
  // Walks to a location point; reports like the walks above.
  virtual void GoToXY(int x, int y, int ctx) = 0;

  // Plays the named animation for a clip element with its text in a popup of popupKind
  // (0 speak, 1 think, 2 scream, 3 no tail), the voice and the sound effect. A hidden
  // character plays nothing and reports at once when report is non-zero. With hold set the
  // animation holds its middle part while the voice sounds.
  virtual void PlayAnimation(const std::string& name, const std::string& text, int ctx,
                             int popupKind, const std::string& voice,
                             const std::string& soundEffect, int report, bool hold) = 0;
  // Direction index 0, no played animation, walk animation rewound.
  virtual void ResetAnimation() = 0;
  // Ends any played animation and rewinds the walk of the current direction (clip end).
  virtual void ResetToIdle() = 0;

  // Puts the character at the point without walking, taking depth and scale from the spot.
  virtual void SetPosition(int x, int y) = 0;
  // The position truncated toward zero to whole pixels.
  virtual int GetX() const = 0;
  virtual int GetY() const = 0;

  virtual bool IsVisible() const = 0;
  // On: occupies its walk-grid cells; off: frees them and its depth becomes 0.
  virtual void SetVisible(int visible) = 0;

  // Turns to a direction 1..8 (an invisible character takes it at once) and reports when
  // the turn is done and report is non-zero.
  virtual void TurnTo(int direction, int ctx, int report) = 0;
  // Turns to the direction without a report (the end-of-clip restore).
  virtual void TurnToDirection(int direction) = 0;
  virtual void TurnToHotpoint(ISceneHotpoint* hotpoint, int ctx, int report) = 0;
  virtual void TurnToAnimObject(ISceneCharacter* character, int ctx, int report) = 0;
  virtual void TurnToXY(int x, int y, int ctx, int report) = 0;
};

// A graphic hotpoint (`CHotpoint`). Its state (visible, offsets, depth, idle animation) is
// copied from and to the logic hotpoint of the same id when the scene enters or leaves a
// location.
class ISceneHotpoint {
public:
  virtual ~ISceneHotpoint() = default;

  // The full id; the logic hotpoint with the same id (ignoring case) belongs to it.
  virtual std::string GetId() const = 0;

  // Plays one of the hotpoint's animations ("default" when the name is unknown) and reports
  // when it has finished and report is non-zero. With deferredStart the request waits until
  // the hotpoint shows its idle animation and that animation has stopped.
  virtual void PlayAnimation(const std::string& name, const std::string& text, int ctx,
                             int popupKind, const std::string& voice,
                             const std::string& soundEffect, int report, bool hold,
                             bool deferredStart) = 0;
  // Ends the extra animation and shows the idle animation again (clip end).
  virtual void ReturnToIdle() = 0;
  // Switches the idle animation, or to the static picture when no animation has that name.
  virtual void SetIdleAnimation(const std::string& name) = 0;

  virtual bool IsVisible() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual int GetOffsetX() const = 0;
  virtual int GetOffsetY() const = 0;
  virtual void SetOffset(int x, int y) = 0;
  virtual int GetDepth() const = 0;
  virtual void SetDepth(int depth) = 0;
};

// The location scene (`CLocation`). The game points to it without owning it.
class ISceneLocation {
public:
  virtual ~ISceneLocation() = default;

  // Changes to the location of that act folder. With fade non-zero it only starts a fade-out
  // and the change happens when that ends; with fade 0 it happens before the call returns.
  // keepStates 0 first copies each departing hotpoint's offsets and depth into its logic
  // hotpoint. The fade-in's end reports (ctx, true) when report is non-zero (-1 included).
  // Negative on failure.
  virtual int ChangeLocation(const std::string& actFolder, const std::string& location,
                             int fade, int report, int ctx, int keepStates) = 0;
  // The name the location's file was loaded under (the key of its logic location).
  virtual std::string GetName() const = 0;

  // The character at an index; null when out of range or the location has none.
  virtual ISceneCharacter* GetCharacter(int index) = 0;
  virtual int GetCharacterCount() const = 0;
  // The current direction (1..8) of the first character of that name (ignoring case) and
  // its index; 0, the index untouched and a log line when there is none.
  virtual int GetCharacterDirection(const std::string& name, int& index) = 0;

  // The graphic hotpoint at an index (the index a clip context carries); null out of range.
  virtual ISceneHotpoint* GetHotpoint(int index) = 0;
  virtual int GetHotpointCount() const = 0;
  // The first graphic hotpoint whose full id equals id, ignoring case; null when none.
  virtual ISceneHotpoint* GetHotpointById(const std::string& id) = 0;

  // True in the location "Koniec" once the trigger "endgame" is set.
  virtual bool IsEndGame() = 0;
  // Replaces the technical (walk and depth) map by the named picture of the location's
  // folder; negative when the map was not changed.
  virtual int SetTechMap(const std::string& fileName) = 0;
  // Shows a full-screen picture from the "static" folder for that long, then reports
  // (ctx, true); when the picture cannot be read nothing is shown and nothing is reported.
  virtual void ShowStaticPicture(const std::string& file, float seconds, int ctx) = 0;
  // False when the picture of the "static" folder cannot be read, so the caller does not wait
  // for a report that never comes. The default trusts the file.
  virtual bool HasStaticPicture(const std::string& /*file*/) { return true; }

  // Every hotpoint's extra animation and every character's animation jump to their end.
  virtual void FinishAnimations() = 0;
  // Stops every character's footstep sound.
  virtual void StopSounds() = 0;
  // Stops the sound of every current animation in the location.
  virtual void StopAnimationSounds() = 0;

  // While set, a location change places the characters for the pair (entered, "NULL").
  virtual int GetStartPlacement() const = 0;
  virtual void SetStartPlacement(int startPlacement) = 0;
  // While set the scene returns hotpoints to idle itself as their animations end.
  virtual bool IsIdleOnFinish() const = 0;
};

// The screen fader (`CScreenFader`).
class IScreenFader {
public:
  virtual ~IScreenFader() = default;
  // Starts a fade of that length; when it ends and report is non-zero it reports
  // (ctx, true) once.
  virtual void StartFadeIn(float seconds, int report, int ctx) = 0;
  virtual void StartFadeOut(float seconds, int report, int ctx, int pendingChange) = 0;
  virtual bool IsActive() const = 0;
};
