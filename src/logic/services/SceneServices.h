#pragma once
// What the game logic asks of the location scene, its characters and hotpoints, and the
// screen fader. The logic owns these interfaces; the scene implements them (the location,
// `CAnimatedObject`, `CHotpoint`, `CScreenFader`), so the logic links and tests without it.
//
// Completions: whatever is asked to report (an `SClipReport` with report set) calls
// `CGame::ContinueClip` (ctx, true) exactly once when its walk, turn, animation or fade ends,
// with the ctx it was given. ctx is the clicked graphic hotpoint's index, or -1. An
// implementation that keeps `CGame::GetClipRun` from the moment it accepted the request and
// reports with `CGame::ContinueClip` (ctx, true, run) cannot advance a later clip with a
// report left over from an aborted one.
//
// Hotpoint ids here are full ids: act id, "\", location name, "\", the hotpoint's own id.
// Directions are 1 to 8 (written "A" to "H" in the game XML).

#include <string>

// Where the end of a walk, turn, animation or fade goes: with report set, to
// `CGame::ContinueClip` (ctx, true), once; without, nowhere.
struct SClipReport {
  int ctx = -1;
  bool report = false;

  static constexpr SClipReport To(int ctx) { return SClipReport{ctx, true}; }
  static constexpr SClipReport None() { return SClipReport{}; }
};

// How `ISceneLocation::ChangeLocation` goes; the default changes at once, reports nothing
// and first copies the departing hotpoints' states into their logic hotpoints.
struct SLocationChange {
  // Only starts a fade-out; the change happens when it ends.
  bool fadeOut = false;
  // Where the end of the fade-in that follows the change goes.
  SClipReport report{};
  // Leaves the logic hotpoints as they are instead of copying each departing graphic
  // hotpoint's offsets and depth into its logic hotpoint (a game load, a restored save).
  bool keepLogicStates = false;
};

// An animation a clip element asks a character or a graphic hotpoint to play.
struct SAnimationRequest {
  std::string name{};        // an unknown name plays "default"
  std::string text{};        // the popup's text (UTF-8); empty for none
  int popupKind = 0;         // the narrator's EPopupKind: 0 speak, 1 think, 2 scream, 3 no tail
  std::string voice{};       // a sound of the talks category; empty for none
  std::string soundEffect{}; // empty for none
  SClipReport report{};      // where the animation's end goes
  bool hold = false;         // holds the animation's middle part while the voice sounds
};

// When a graphic hotpoint starts a requested animation.
enum class EAnimationStart {
  Now,
  // Once the hotpoint shows its idle animation and that animation has stopped.
  WhenIdle,
};

// What the fader does when a fade-out ends, besides its report.
enum class EFadeOutEnd {
  Nothing,
  // The location change waiting for this fade-out happens (the scene's own use).
  ChangeLocation,
};

class ISceneHotpoint;

// A walking character (`CAnimatedObject`). Index 0 of the location's characters is Tevo,
// index 1 Bramsel.
class ISceneCharacter {
public:
  virtual ~ISceneCharacter() = default;

  // Walks to the hotpoint's or the other character's walking point. Reports on arrival, and
  // at once when no path is found; asked to walk to itself it neither walks nor reports.
  virtual void GoToHotpoint(ISceneHotpoint* hotpoint, SClipReport report) = 0;
  virtual void GoToAnimObject(ISceneCharacter* character, SClipReport report) = 0;
  // Walks to a location point; reports (ctx, true) like the walks above.
  virtual void GoToXY(int x, int y, int ctx) = 0;

  // Plays the animation for a clip element with its text in a popup, the voice and the sound
  // effect. A hidden character plays nothing and reports at once when asked to report.
  virtual void PlayAnimation(const SAnimationRequest& request) = 0;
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
  virtual void SetVisible(bool visible) = 0;

  // Turns to a direction 1..8 (an invisible character takes it at once) and reports when
  // the turn is done.
  virtual void TurnTo(int direction, SClipReport report) = 0;
  // Turns to the direction without a report (the end-of-clip restore).
  virtual void TurnToDirection(int direction) = 0;
  virtual void TurnToHotpoint(ISceneHotpoint* hotpoint, SClipReport report) = 0;
  virtual void TurnToAnimObject(ISceneCharacter* character, SClipReport report) = 0;
  virtual void TurnToXY(int x, int y, SClipReport report) = 0;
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
  // when it has finished. `EAnimationStart::WhenIdle` keeps the whole request until the
  // hotpoint shows its idle animation and that animation has stopped.
  virtual void PlayAnimation(const SAnimationRequest& request, EAnimationStart start) = 0;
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

  // Changes to the location of that act folder, as `change` says; without a fade-out the
  // change happens before the call returns. Negative on failure.
  virtual int ChangeLocation(const std::string& actFolder, const std::string& location,
                             const SLocationChange& change) = 0;
  // The name the location's file was loaded under (the key of its logic location).
  virtual std::string GetName() const = 0;
  // True from the start of a change's fade-out until the next location is loaded: the
  // location on screen is being left, and nothing begun in it would go on in the next one.
  virtual bool IsBeingLeft() const = 0;
  // The location's size in pixels; false when no location (or no size) is known.
  virtual bool GetSize(int& /*width*/, int& /*height*/) const { return false; }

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
  // (ctx, true). False when the picture cannot be read or decoded: then nothing is shown and
  // nothing will report, so the caller goes on at once.
  virtual bool ShowStaticPicture(const std::string& file, float seconds, int ctx) = 0;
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
  virtual bool GetStartPlacement() const = 0;
  virtual void SetStartPlacement(bool startPlacement) = 0;
  // While set the scene returns hotpoints to idle itself as their animations end.
  virtual bool IsIdleOnFinish() const = 0;
};

// The screen fader (`CScreenFader`).
class IScreenFader {
public:
  virtual ~IScreenFader() = default;
  // Starts a fade of that length; its end goes where report says.
  virtual void StartFadeIn(float seconds, SClipReport report) = 0;
  virtual void StartFadeOut(float seconds, SClipReport report, EFadeOutEnd end) = 0;
  virtual bool IsActive() const = 0;
};
