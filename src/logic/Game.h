#pragma once
// The game-logic singleton through which every game decision passes. It owns the loaded game
// model of one act's game XML (the current act, conditions, sound effects, animation
// definitions, the five clip groups, the change-location table, the character placements,
// the two characters' own hotpoints and the inventory), holds the clip runner's state, and
// points to the running services (scene, fader, sound, screens) without owning them.
//
// Loading builds the new model apart and swaps it in only when it is whole: a game XML that
// does not open, does not parse or lacks the act asked for leaves the loaded game untouched.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/XmlDocument.h"
#include "logic/Act.h"
#include "logic/Clip.h"
#include "logic/Inventory.h"
#include "logic/LogicHotpoint.h"
#include "logic/services/GameServices.h"

class CAnimationDef;
class CChangeLoc;
class CConstraint;
class CLocationsPos;
class CSoundEffect;
struct SLoadedGame;

// A delayed clip element waiting to fire (the clip runner's).
struct STimedEvent {
  float delay = 0.0f;
  float elapsed = 0.0f;
  int context = -1;
  CClipElement* target = nullptr; // not owned
  int last = 0;                   // the element is its clip's last
  int fired = 0;
  unsigned run = 0; // the clip run that made it (see CGame::GetClipRun)
};

class CGame : public CXmlSerializable {
public:
  static CGame* GetInstance();
  // Destroys the singleton; a later GetInstance makes a fresh one.
  static void Release();

  // ---- the running services (one place where start-up plugs them in)
  void SetServices(const SGameServices& services);
  const SGameServices& GetServices() const { return m_Services; }

  // ---- CXmlSerializable
  void Serialize(CXmlDocument* /*doc*/) override {} // the game model is never written
  // Reads a game XML from the opened document (the cursor on its root) into a new model and
  // swaps it in when it is whole (see LoadGameXml).
  void DeSerialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "Game"; }

  // ---- loading
  // Loads the game XML at path with the act actId (empty: the file's first act). With
  // goToStartLocation the scene then changes to the act's start location. False, with the
  // loaded game untouched and a log line, when the file does not open or parse or holds no
  // such act.
  bool LoadGameXml(const std::string& path, const std::string& actId, bool goToStartLocation);
  // The same for a game XML already in memory; source names it in log lines.
  bool LoadGameFromBuffer(const char* data, size_t size, const std::string& source,
                          const std::string& actId, bool goToStartLocation);
  // The editor's File/Load: the file the user chose, with its first act, then its start
  // location. The dialog itself is the editor's.
  bool LoadGameFromDialog(const std::string& chosenPath) {
    return LoadGameXml(chosenPath, "", true);
  }
  // True once a game XML has been loaded.
  bool IsGameLoaded() const { return m_pAct != nullptr; }
  // A copy of the current act's id (the name of its folders); empty without an act.
  std::string GetActId() const;

  // Puts an act built in memory in place of the loaded one, as if read from gamePath (tools
  // and benchmarks that make a model without a file).
  void SetAct(std::unique_ptr<CAct> act, const std::string& actId, const std::string& gamePath) {
    m_pAct = std::move(act);
    m_strActId = actId;
    m_strGamePath = gamePath;
  }

  // Frees the loaded game model; the inventory, runner state and flags stay.
  void Clear();

  // ---- look-ups (first match in document order, ids and names ignoring case)
  CAnimationDef* GetAnim(const std::string& id);
  CAnimationDef* GetAnimByName(const std::string& name);
  CAnimationDef* GetAnimByDirection(const std::string& group, const std::string& letter,
                                    const std::string& character);
  CConstraint* GetConstraint(const std::string& id);
  CClip* GetInvClip(const std::string& id);
  CClip* GetLocClip(const std::string& id);
  // A random clip of "Standard Clips" (avoiding clips of Bramsel while he is not visible),
  // or null when there is none.
  CClip* GetRandomStandardClip();
  CLogicHotpoint* FindLogicHotpoint(const std::string& id);
  // The condition of a clip for the clip choice: -1 none (or it names no condition),
  // else 0 or 1.
  int EvaluateClipCondition(const CClip& clip);

  // Makes clip the running clip (null: no clip runs) with nothing pending and its first
  // element next. The clip runner steps it from here.
  void StartClip(CClip* clip, int ctx);

  // The voice of the last animation element of a digit group 1 to 9 (copies in and out).
  std::string GetGroupVoice() const { return m_strGroupVoice; }
  void SetGroupVoice(const std::string& voice) { m_strGroupVoice = voice; }

  // ---- sounds
  SoundHandle& GetCurrentSound() { return m_ActionSound; }
  void StopActionSound();

  // ---- player actions: words and letters, and the queries of the frame and the screens
  static int ActionFromWord(const std::string& word);
  static std::string WordFromAction(int action);
  static std::string DirectionLetter(int direction);
  static int LetterToDirection(char letter);
  // The logic hotpoint of that id in the logic location of the location on screen.
  CLogicHotpoint* GetHotpoint(const std::string& id);
  bool GetHotpointActions(const std::string& id, std::vector<int>& actions);
  bool IsHotpointActive(int hotpointIndex);
  std::string GetHotpointName(const std::string& id);
  bool IsMapHidden();
  bool IsEndGame();

  // ==== player clicks, location entry, boredom and items (GamePlayer.cpp, GameEntry.cpp,
  // GameItems.cpp) ====
  // The player clicked the graphic hotpoint at hotpointIndex, or a character ("Tevo" or
  // "Bramsel", ignoring case), with an action code and the held item's id (empty: none). Both
  // do nothing while a clip runs or the location is being left (ISceneLocation::IsBeingLeft).
  void HotpointAction(int hotpointIndex, int action, const std::string& item);
  void CharacterAction(const std::string& name, int action, const std::string& item);
  // The scene's character of that name (its direction 1..8 into *direction), or null.
  ISceneCharacter* FindCharacter(const std::string& name, int* direction = nullptr);
  // The scene has loaded the location: runs its change-location clip, sets its visit triggers.
  void OnEnterLocation(const std::string& name);
  // Places (and turns) both characters for the pair (left, entered) or (entered, "NULL").
  void PlaceCharacters(const std::string& source, const std::string& dest);
  bool GetCharacterPositions(int& tevoX, int& tevoY, int& bramselX, int& bramselY);
  void StorePositions();
  void GetStoredPositions(int& tevoX, int& tevoY, int& bramselX, int& bramselY) const;
  void SetCharacterPositions(int tevoX, int tevoY, int bramselX, int bramselY);
  // The boredom clock: advanced every frame, restarted (0.0 draws a new interval) by clip
  // steps, keys and loads. Its idle clip waits while the location is being left.
  void UpdateBoredom(float dt);
  void SetIdleElapsed(float t);
  void ResetIdleInterval();
  CClip* GetRandomBoringBramselClip();
  CClip* GetRandomBoringTevoClip(bool bramselVisible);
  // Item use in the inventory screen: true when a reaction exists for the pair.
  bool CombineItems(const std::string& a, const std::string& b);
  bool UseItem(const std::string& item, int action);
  void StopItemVoice();
  // ==== end of player clicks, location entry, boredom and items ====

  // ==== clip runner (ClipRunner.cpp) =======================================================
  // Starts clip as the running clip (StartClip) and steps its first element; the result of
  // CClip::Step (0: the clip ended at once or was dropped).
  int RunClip(CClip* clip, int ctx);
  // An element's completion (done = true), or the runner starting the next element of a
  // together block (done = false). Returns the result of the step it makes, else 1.
  int ContinueClip(int ctx, bool done);
  // A completion that names the clip run it belongs to (GetClipRun when the request was
  // made): one from an ended, dropped or aborted run is ignored.
  int ContinueClip(int ctx, bool done, unsigned run);
  // Changes whenever a clip starts, ends, is dropped or aborted.
  unsigned GetClipRun() const { return m_nClipRun; }
  // The end-of-clip work, nothing pending, no running clip.
  void EndClip();
  // Stops the running clip without its end-of-clip work (timed events dropped, nothing
  // pending); the hotpoints it animated are forgotten. No running clip: nothing.
  void AbortClip();
  // A failed element: the clip stops with its end-of-clip work, so a skip cannot go on.
  void DropClip();
  void AddTimedEvent(CClipElement* element, int ctx, int last);
  void UpdateTimedEvents(float dt);
  void FireAllTimedEvents();
  void ClearTimedEvents();
  void AddAnimatingHotpoint(ISceneHotpoint* hotpoint);
  // Forgets them without returning them to idle (a load replaces the game they belong to).
  void ForgetAnimatingHotpoints() { m_AnimatingHotpoints.clear(); }
  const std::vector<std::string>& GetAnimatingHotpoints() const { return m_AnimatingHotpoints; }
  // The timed events waiting, oldest first (read by tests and tools; changed by the runner).
  const std::vector<std::unique_ptr<STimedEvent>>& GetTimedEvents() const { return m_TimedEvents; }
  // True once an element asked the running clip to end at its next step.
  bool IsEndClipRequested() const { return m_bEndClipRequested; }
  void ReturnHotpointsToIdle();
  void ResetCharactersToIdle();
  // Stops the running clip where it is, its waiting elements dropped, without its end work.
  void SetAsideRunningClip();
  // When no clip runs, the oldest look still to be said (a look made while an earlier one
  // waited in the same opening of the inventory) goes on; the runner calls it as a clip ends.
  void ResumeQueuedLook();
  size_t GetQueuedLookCount() const { return m_QueuedLooks.size(); }
  void RestoreCharacterDirections();
  // Skips the running clip: stops the sounds, then advances the timed events and the scene
  // (updateScene with the step's seconds; may be empty) by 0.03 s until the skip ends, every
  // scene animation jumped to its end and a delay nothing else runs beside passed in one step,
  // so the clip ends as if played; after maxSteps in a row without the clip moving on it is
  // dropped with a log line. Returns the steps made. frameFull (empty: the one SetFrameFull
  // gave) says after a step that the frame of play has done all it may (decoded as many
  // pictures as a frame may, a location entered): the skip then goes on in the next frame, so
  // a clip that changes location many times never freezes one frame for all their pictures.
  int SkipClip(const std::function<void(float dt)>& updateScene, int maxSteps = 2000,
               const std::function<bool()>& frameFull = {});
  // The hotpoint a clip context names on the scene location; null when none.
  ISceneHotpoint* GetClickedHotpoint(int ctx);
  // Says that the frame of play has decoded all it may (may be empty: never). While it says
  // so, the running clip's next element waits for the next frame (RunPostponedStep), and so do
  // delayed elements that are due, so the pictures of elements that run back to back (maps
  // set, pictures shown, locations entered) never freeze one frame for all of them.
  void SetFrameFull(std::function<bool()> frameFull) { m_FrameFull = std::move(frameFull); }
  // Starts a new frame's allowance of clip elements (vt::limits::kMaxClipElementsPerFrame)
  // and plays the element a full frame put off, if its clip run still runs; true when it
  // did. Each frame of play calls it first. A clip that outruns the allowance goes on here,
  // so a frame never plays more than its allowance however long the clip.
  bool RunPostponedStep();
  bool HasPostponedStep() const { return m_PostponedStep.set; }
  // ==== end of clip runner ===================================================================

  // ---- the loaded model, read by the other parts of the game
  CAct* GetAct() const { return m_pAct.get(); }
  // The game XML the model was loaded from.
  const std::string& GetGamePath() const { return m_strGamePath; }
  const std::vector<std::unique_ptr<CConstraint>>& GetConstraints() const { return m_Constraints; }
  const std::vector<std::unique_ptr<CSoundEffect>>& GetSoundEffects() const {
    return m_SoundEffects;
  }
  const std::vector<std::unique_ptr<CAnimationDef>>& GetAnimations() const { return m_Animations; }
  // Adds a definition after those loaded (tools and tests that make them in memory).
  void AddAnimation(std::unique_ptr<CAnimationDef> definition);
  const CClipList& GetStandardClips() const { return m_StandardClips; }
  const CClipList& GetInventoryClips() const { return m_InventoryClips; }
  const CClipList& GetChangeLocationClips() const { return m_ChangeLocationClips; }
  const CClipList& GetBoringBramselClips() const { return m_BoringBramselClips; }
  const CClipList& GetBoringTevoClips() const { return m_BoringTevoClips; }
  CLocationsPos* GetLocationsPos() const { return m_pLocationsPos.get(); }
  CChangeLoc* GetChangeLoc() const { return m_pChangeLoc.get(); }
  CLogicHotpoint* GetBramselHotpoint() const { return m_pBramselHotpoint.get(); }
  CLogicHotpoint* GetTevoHotpoint() const { return m_pTevoHotpoint.get(); }
  CInventory& GetInventory() { return m_Inventory; }
  const CInventory& GetInventory() const { return m_Inventory; }

  // ---- the one scene (not owned), plugged in by the start-up
  ISceneLocation* GetSceneLocation() const { return m_pLocation; }
  void SetSceneLocation(ISceneLocation* location) { m_pLocation = location; }

  // ---- the clip runner's state as the other parts see it
  bool IsClipRunning() const { return m_pRunningClip != nullptr; }
  // The running clip (null: none); the runner alone changes it.
  CClip* GetRunningClip() const { return m_pRunningClip; }
  // Elements of the running clip still under way.
  int GetPendingCount() const { return m_nPending; }
  // The player asked to skip the running clip; the frame then runs SkipClip. A finished act
  // or a location change ends the skip (StopSkipping).
  void RequestSkip() { m_bSkipping = true; }
  void StopSkipping() { m_bSkipping = false; }
  bool IsSkipping() const { return m_bSkipping; }
  // Whether entering a location runs its change-location clip and sets its visit triggers
  // (cleared while a saved game is loaded).
  bool RunsEntryClips() const { return m_bRunEntryClips; }
  void SetRunEntryClips(bool run) { m_bRunEntryClips = run; }
  // Whether the next load reads the act's initial triggers (cleared by an act finished from
  // inside a clip, which keeps the triggers it has).
  bool LoadsInitialTriggers() const { return m_bLoadInitialTriggers; }
  void SetLoadInitialTriggers(bool load) { m_bLoadInitialTriggers = load; }
  // The last hotpoint click found a hotpoint clip for its action and item; the frame drops
  // the held item then and clears it.
  bool HotpointClipStarted() const { return m_bHotpointClipStarted; }
  void SetHotpointClipStarted(bool started) { m_bHotpointClipStarted = started; }
  // Which character the running clip was started by a click on (at most one).
  bool IsTevoClicked() const { return m_bTevoClicked != 0; }
  bool IsBramselClicked() const { return m_bBramselClicked != 0; }
  void SetCharacterClicked(bool tevo, bool bramsel) {
    m_bTevoClicked = tevo;
    m_bBramselClicked = bramsel;
  }
  // The characters' directions kept while a clip turns them (RestoreCharacterDirections).
  void SetSavedDirections(int tevo, int bramsel) {
    m_nSavedTevoDirection = tevo;
    m_nSavedBramselDirection = bramsel;
  }
  int GetSavedTevoDirection() const { return m_nSavedTevoDirection; }
  int GetSavedBramselDirection() const { return m_nSavedBramselDirection; }

  // ---- boredom: the clock (SetIdleElapsed, UpdateBoredom) and its interval
  float GetIdleElapsed() const { return m_fIdleElapsed; }
  float GetIdleInterval() const { return m_fIdleInterval; }
  void SetIdleInterval(float seconds) { m_fIdleInterval = seconds; }
  float GetBoredomMin() const { return m_fBoredomMin; }
  float GetBoredomMax() const { return m_fBoredomMax; }
  // The range new intervals are drawn from (ResetIdleInterval).
  void SetBoredomRange(float min, float max) {
    m_fBoredomMin = min;
    m_fBoredomMax = max;
  }
  // The voice of the item looked at or used (StopItemVoice stops it).
  const SoundHandle& GetItemVoice() const { return m_ItemVoice; }
  void SetItemVoice(SoundHandle voice) { m_ItemVoice = std::move(voice); }
  // Elements under way, set by tests and tools that put the runner in a given state.
  void SetPendingCount(int pending) { m_nPending = pending; }

  ~CGame() override;

private:
  // ---- the loaded model
  std::unique_ptr<CAct> m_pAct;
  std::string m_strActId;
  std::string m_strGamePath;
  std::vector<std::unique_ptr<CConstraint>> m_Constraints;
  std::vector<std::unique_ptr<CSoundEffect>> m_SoundEffects;
  std::vector<std::unique_ptr<CAnimationDef>> m_Animations;
  ISceneLocation* m_pLocation = nullptr; // the one scene; not owned
  CClipList m_StandardClips;
  CClipList m_InventoryClips;
  CClipList m_ChangeLocationClips;
  CClipList m_BoringBramselClips;
  CClipList m_BoringTevoClips;
  std::unique_ptr<CLocationsPos> m_pLocationsPos;
  std::unique_ptr<CChangeLoc> m_pChangeLoc;
  std::unique_ptr<CLogicHotpoint> m_pBramselHotpoint;
  std::unique_ptr<CLogicHotpoint> m_pTevoHotpoint;
  CInventory m_Inventory;

  // ---- the clip runner's state
  CClip* m_pRunningClip = nullptr; // not owned; null: no clip runs
  // Looks set aside at the element they wait at, said one after another once the running
  // clip ends (inventory clips, not owned).
  struct SQueuedLook {
    CClip* clip = nullptr;
    int index = 0;
  };
  std::vector<SQueuedLook> m_QueuedLooks;
  int m_nPending = 0;
  float m_fIdleElapsed = 0.0f;
  float m_fIdleInterval = 200.0f;
  float m_fBoredomMin = 20.0f;
  float m_fBoredomMax = 30.0f;
  int m_nSavedTevoDirection = -1;
  int m_nSavedBramselDirection = -1;
  bool m_bRunEntryClips = true;
  bool m_bLoadInitialTriggers = true;
  SoundHandle m_ItemVoice;
  bool m_bSkipping = false;
  bool m_bHotpointClipStarted = false;
  int m_bBramselClicked = 0;
  int m_bTevoClicked = 0;

  CGame() = default;
  CGame(const CGame&) = delete;
  CGame& operator=(const CGame&) = delete;

  void ResumeWaitingClip(CClip* clip, int index);

  // Takes the parts of a whole, newly read model in place of the loaded one (and the initial
  // triggers when they were read).
  void AdoptModel(SLoadedGame&& loaded);

  SGameServices m_Services;

  // ---- the clip runner's own state; others read it through the accessors above. The
  // runner is CGame's clip methods and CClip::Step, which ends a run.
  friend class CClip;
  // A full frame puts off the step about to play an element; the step holds one pending
  // count meanwhile, so a report of an element beside it cannot step past it.
  bool PostponeStep(int ctx);
  // The frame has decoded all it may, or started all the clip elements it may.
  bool FrameFull() const;
  // RunPostponedStep within the frame under way (a skip's steps).
  bool RunPostponed();
  // The step loop on the stack (CClip::Step) and the reports it takes (ClipRunner.cpp).
  class CStepLoop;
  const CClip* m_pSteppingClip = nullptr; // the clip the innermost step loop steps
  unsigned m_nSteppingRun = 0;            // and its run
  int m_nStepDepth = 0;
  int m_nAdvances = 0;    // reports that asked the innermost loop's clip to move on
  int m_nAdvanceCtx = -1; // the ctx of the last of them
  // Clip elements started in this frame (vt::limits::kMaxClipElementsPerFrame).
  int m_nFrameElements = 0;
  struct SPostponedStep {
    bool set = false;
    int ctx = 0;
    unsigned run = 0;
  };
  SPostponedStep m_PostponedStep;
  std::function<bool()> m_FrameFull;
  unsigned m_nClipRun = 0;
  unsigned m_nTimedEventsGeneration = 0; // changes when the timed-event list is cleared
  std::vector<std::unique_ptr<STimedEvent>> m_TimedEvents;
  // Full ids of the graphic hotpoints that played an animation in the running clip, in the
  // order they started (ids, not pointers: the scene's hotpoints die with each location).
  std::vector<std::string> m_AnimatingHotpoints;
  bool m_bEndClipRequested = false;
  std::string m_strGroupVoice;
  SoundHandle m_ActionSound;
  // The characters. positions kept by StorePositions (GetStoredPositions reads them).
  int m_nStoredTevoX = 0, m_nStoredTevoY = 0, m_nStoredBramselX = 0, m_nStoredBramselY = 0;
  // Whether the load under way enters the act's start location (LoadGameXml's argument).
  bool m_bGoToStartLocation = true;
  // The model replaced by the last load, kept until the next one so that a clip that loaded
  // a new act from inside itself can finish its step on memory that is still there.
  std::unique_ptr<SLoadedGame> m_pRetiredModel;
  bool m_bLastLoadWhole = false;
};

extern CGame* g_pGame;
