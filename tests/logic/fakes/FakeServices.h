/*
 * Turns the calls made on the fakes into journal lines and answers queries from plain fields that
 * a test sets or that earlier calls have stored. The fakes share one CallJournal by reference, so
 * the order of lines is the order of calls across all services, and the journal must outlive them.
 * No fake does the work it is asked for: fades, walks and animations are only written down, and
 * the report and ctx numbers are never sent back. A test that needs an ending has to deliver it to
 * the game itself.
 */
#pragma once
// Recording fakes of the services the game logic calls (scene, characters, hotpoints,
// fader, sound, screens). Every call is appended as one line to a shared journal, so a test
// can compare the exact sequence of calls.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/AsciiText.h"
#include "logic/services/GameServices.h"

namespace vt::test {

class CallJournal {
public:
  void Add(const std::string& line) { m_lines.push_back(line); }
  const std::vector<std::string>& Lines() const { return m_lines; }
  void Clear() { m_lines.clear(); }
  // The match is tied to position 0, so this counts lines that begin with the prefix. "Sound.Stop"
  // counts both "Sound.Stop(door)" and "Sound.Stop(look_key)"; "Character.TurnTo" would take in
  // TurnToXY too, so add the "(" to count one method.
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const auto& line : m_lines)
      if (line.rfind(prefix, 0) == 0) ++n;
    return n;
  }

private:
  std::vector<std::string> m_lines;
};

// The fold writes the arguments from left to right, and the separator is empty only before the
// first. Call("F", "a", 2.0f, true) gives "F(a, 2, 1)": bools print as 1 or 0, floats in the
// stream's default format, and strings without quotes. Expected lines in the tests depend on this
// exact format.
template <typename... Args> std::string Call(const char* name, const Args&... args) {
  std::ostringstream out;
  out << name << "(";
  const char* separator = "";
  ((out << separator << args, separator = ", "), ...);
  out << ")";
  return out.str();
}

class FakeHotpoint : public ISceneHotpoint {
public:
  FakeHotpoint(CallJournal& journal, std::string id) : m_journal(journal), m_id(std::move(id)) {}
  std::string GetId() const override { return m_id; }
  void PlayAnimation(const SAnimationRequest& r, EAnimationStart start) override {
    // The id comes first and ctx stands before the report, which follows the sound effect. The
    // last value is 1 for a start that waits for idle and 0 otherwise.
    m_journal.Add(Call("Hotpoint.PlayAnimation", m_id, r.name, r.text, r.report.ctx, r.popupKind,
                       r.voice, r.soundEffect, r.report.report, r.hold,
                       start == EAnimationStart::WhenIdle));
  }
  void ReturnToIdle() override { m_journal.Add(Call("Hotpoint.ReturnToIdle", m_id)); }
  void SetIdleAnimation(const std::string& name) override {
    m_journal.Add(Call("Hotpoint.SetIdleAnimation", m_id, name));
  }
  bool IsVisible() const override { return visible; }
  // Visibility, offset and depth of a hotpoint are stored without a journal line, unlike
  // FakeCharacter::SetVisible, so a test checks them through the fields.
  void SetVisible(bool value) override { visible = value; }
  int GetOffsetX() const override { return offsetX; }
  int GetOffsetY() const override { return offsetY; }
  void SetOffset(int x, int y) override {
    offsetX = x;
    offsetY = y;
  }
  int GetDepth() const override { return depth; }
  void SetDepth(int value) override { depth = value; }

  bool visible = true;
  int offsetX = 0, offsetY = 0, depth = 0;

private:
  CallJournal& m_journal;
  std::string m_id;
};

class FakeCharacter : public ISceneCharacter {
public:
  FakeCharacter(CallJournal& journal, std::string name)
      : m_journal(journal), m_name(std::move(name)) {}
  const std::string& Name() const { return m_name; }

  // A null target is written as "null" and never dereferenced. The character doesn't move: x and y
  // keep their values until SetPosition is called.
  void GoToHotpoint(ISceneHotpoint* h, SClipReport r) override {
    m_journal.Add(Call("Character.GoToHotpoint", m_name, h ? h->GetId() : "null", r.ctx, r.report));
  }
  // Only the presence of a target is recorded, as "character" or "null", not which character it
  // is.
  void GoToAnimObject(ISceneCharacter* c, SClipReport r) override {
    m_journal.Add(
        Call("Character.GoToAnimObject", m_name, c ? "character" : "null", r.ctx, r.report));
  }
  void GoToXY(int x, int y, int ctx) override {
    m_journal.Add(Call("Character.GoToXY", m_name, x, y, ctx));
  }
  void PlayAnimation(const SAnimationRequest& r) override {
    m_journal.Add(Call("Character.PlayAnimation", m_name, r.name, r.text, r.report.ctx, r.popupKind,
                       r.voice, r.soundEffect, r.report.report, r.hold));
  }
  void ResetAnimation() override { m_journal.Add(Call("Character.ResetAnimation", m_name)); }
  void ResetToIdle() override { m_journal.Add(Call("Character.ResetToIdle", m_name)); }
  void SetPosition(int px, int py) override {
    x = px;
    y = py;
    m_journal.Add(Call("Character.SetPosition", m_name, px, py));
  }
  int GetX() const override { return x; }
  int GetY() const override { return y; }
  bool IsVisible() const override { return visible; }
  void SetVisible(bool value) override {
    visible = value;
    m_journal.Add(Call("Character.SetVisible", m_name, value));
  }
  void TurnTo(int direction, SClipReport r) override {
    // The parameter hides the field of the same name, hence this->. The new direction holds at
    // once, while the turns towards a hotpoint, a character or a point leave the field as it was.
    this->direction = direction;
    m_journal.Add(Call("Character.TurnTo", m_name, direction, r.ctx, r.report));
  }
  void TurnToDirection(int direction) override {
    this->direction = direction;
    m_journal.Add(Call("Character.TurnToDirection", m_name, direction));
  }
  void TurnToHotpoint(ISceneHotpoint* h, SClipReport r) override {
    m_journal.Add(
        Call("Character.TurnToHotpoint", m_name, h ? h->GetId() : "null", r.ctx, r.report));
  }
  void TurnToAnimObject(ISceneCharacter* c, SClipReport r) override {
    m_journal.Add(
        Call("Character.TurnToAnimObject", m_name, c ? "character" : "null", r.ctx, r.report));
  }
  void TurnToXY(int px, int py, SClipReport r) override {
    m_journal.Add(Call("Character.TurnToXY", m_name, px, py, r.ctx, r.report));
  }

  int x = 0, y = 0, direction = 1;
  bool visible = true;

private:
  CallJournal& m_journal;
  std::string m_name;
};

class FakeLocation : public ISceneLocation {
public:
  explicit FakeLocation(CallJournal& journal) : m_journal(journal) {}

  // The returned reference stays valid when more characters are added, because the vector holds
  // pointers and growing it doesn't move the objects. The order of adding gives the index for
  // GetCharacter.
  FakeCharacter& AddCharacter(const std::string& name) {
    m_characters.push_back(std::make_unique<FakeCharacter>(m_journal, name));
    return *m_characters.back();
  }
  FakeHotpoint& AddHotpoint(const std::string& fullId) {
    m_hotpoints.push_back(std::make_unique<FakeHotpoint>(m_journal, fullId));
    return *m_hotpoints.back();
  }

  // Journaled as (act, location, fade out, report, ctx, keep logic states).
  int ChangeLocation(const std::string& act, const std::string& location,
                     const SLocationChange& change) override {
    m_journal.Add(Call("Location.ChangeLocation", act, location, change.fadeOut,
                       change.report.report, change.report.ctx, change.keepLogicStates));
    // Without a fade-out the new name holds at once. With one the old name stays, and the test
    // sets the name when it wants the change to be complete. changeResult has no influence on
    // this.
    if (!change.fadeOut) name = location;
    return changeResult;
  }
  std::string GetName() const override { return name; }
  bool IsBeingLeft() const override { return beingLeft; }
  bool GetSize(int& w, int& h) const override {
    // One missing dimension is enough for an unknown size: 800 by 0 returns false and leaves w and
    // h untouched.
    if (width <= 0 || height <= 0) return false;
    w = width;
    h = height;
    return true;
  }
  ISceneCharacter* GetCharacter(int index) override {
    if (index < 0 || index >= static_cast<int>(m_characters.size())) return nullptr;
    return m_characters[static_cast<size_t>(index)].get();
  }
  int GetCharacterCount() const override { return static_cast<int>(m_characters.size()); }
  // The first name that matches without regard to case wins. On a miss the result is 0 and index
  // keeps the caller's value; a new character faces 1.
  int GetCharacterDirection(const std::string& who, int& index) override {
    for (size_t i = 0; i < m_characters.size(); ++i)
      if (vt::text::EqualsNoCase(m_characters[i]->Name(), who)) {
        index = static_cast<int>(i);
        return m_characters[i]->direction;
      }
    return 0;
  }
  ISceneHotpoint* GetHotpoint(int index) override {
    if (index < 0 || index >= static_cast<int>(m_hotpoints.size())) return nullptr;
    return m_hotpoints[static_cast<size_t>(index)].get();
  }
  int GetHotpointCount() const override { return static_cast<int>(m_hotpoints.size()); }
  ISceneHotpoint* GetHotpointById(const std::string& id) override {
    for (auto& h : m_hotpoints)
      if (vt::text::EqualsNoCase(h->GetId(), id)) return h.get();
    return nullptr;
  }
  bool IsEndGame() override { return endGame; }
  int SetTechMap(const std::string& file) override {
    m_journal.Add(Call("Location.SetTechMap", file));
    return 0;
  }
  bool ShowStaticPicture(const std::string& file, float seconds, int ctx) override {
    m_journal.Add(Call("Location.ShowStaticPicture", file, seconds, ctx));
    // The call is journaled even when the answer is false, so a failed attempt to show a picture
    // can be seen too.
    return file != undecodablePicture;
  }
  bool HasStaticPicture(const std::string& file) override { return file != missingPicture; }
  void FinishAnimations() override { m_journal.Add("Location.FinishAnimations()"); }
  void StopSounds() override { m_journal.Add("Location.StopSounds()"); }
  void StopAnimationSounds() override { m_journal.Add("Location.StopAnimationSounds()"); }
  bool GetStartPlacement() const override { return startPlacement; }
  void SetStartPlacement(bool value) override {
    startPlacement = value;
    m_journal.Add(Call("Location.SetStartPlacement", value));
  }
  bool IsIdleOnFinish() const override { return idleOnFinish; }

  std::string name;
  int width = 0, height = 0;      // the location's size; 0: unknown (no clamping)
  std::string missingPicture;     // HasStaticPicture answers false for this file
  std::string undecodablePicture; // there, but ShowStaticPicture cannot show it
  int changeResult = 0;
  bool startPlacement = false;
  bool idleOnFinish = false;
  bool endGame = false;
  bool beingLeft = false; // a change's fade-out runs

private:
  CallJournal& m_journal;
  std::vector<std::unique_ptr<FakeCharacter>> m_characters;
  std::vector<std::unique_ptr<FakeHotpoint>> m_hotpoints;
};

class FakeFader : public IScreenFader {
public:
  explicit FakeFader(CallJournal& journal) : m_journal(journal) {}
  void StartFadeIn(float seconds, SClipReport r) override {
    // The report stands before ctx here and in ChangeLocation, the reverse of the character and
    // hotpoint lines.
    m_journal.Add(Call("Fader.StartFadeIn", seconds, r.report, r.ctx));
  }
  void StartFadeOut(float seconds, SClipReport r, EFadeOutEnd end) override {
    m_journal.Add(
        Call("Fader.StartFadeOut", seconds, r.report, r.ctx, end == EFadeOutEnd::ChangeLocation));
  }
  bool IsActive() const override { return active; }
  // Starting a fade doesn't change this; a test sets it to make a fade look as if it were running.
  bool active = false;

private:
  CallJournal& m_journal;
};

class FakeSoundBuffer : public ISoundBuffer {
public:
  FakeSoundBuffer(CallJournal& journal, std::string name)
      : m_journal(journal), m_name(std::move(name)) {}
  bool IsPlaying() const override { return playing; }
  // A line is written on each call, even for a buffer that has already stopped, so repeated stops
  // show up in the count.
  void Stop() override {
    playing = false;
    m_journal.Add(Call("Sound.Stop", m_name));
  }
  bool playing = true;

private:
  CallJournal& m_journal;
  std::string m_name;
};

class FakeSound : public ISoundServices {
public:
  explicit FakeSound(CallJournal& journal) : m_journal(journal) {}
  SoundHandle PlayFx(const std::string& name) override {
    m_journal.Add(Call("Sound.PlayFx", name));
    // Each call makes a new buffer that starts out playing. Effects and talk use the same class,
    // so both are stopped as "Sound.Stop(name)". A handle kept by the game refers to the journal
    // and must not be stopped after the journal is gone.
    return std::make_shared<FakeSoundBuffer>(m_journal, name);
  }
  SoundHandle PlayTalk(const std::string& name) override {
    m_journal.Add(Call("Sound.PlayTalk", name));
    return std::make_shared<FakeSoundBuffer>(m_journal, name);
  }

private:
  CallJournal& m_journal;
};

class FakeScreens : public IScreenServices {
public:
  explicit FakeScreens(CallJournal& journal) : m_journal(journal) {}
  void BeginActIntro(const std::string& title) override {
    m_journal.Add(Call("Screens.BeginActIntro", title));
  }
  void NextActIntroFrame() override { m_journal.Add("Screens.NextActIntroFrame()"); }
  void EndActIntro() override { m_journal.Add("Screens.EndActIntro()"); }
  void RenderLoadingFrame() override { m_journal.Add("Screens.RenderLoadingFrame()"); }
  void ShowMap() override { m_journal.Add("Screens.ShowMap()"); }

private:
  CallJournal& m_journal;
};

// All the fakes together, plugged into SGameServices.
struct FakeServices {
  // Must stay the first member: members are built in order of declaration and destroyed in
  // reverse, so the journal exists before the fakes that refer to it and goes after them.
  CallJournal journal;
  FakeLocation location{journal};
  FakeFader fader{journal};
  FakeSound sound{journal};
  FakeScreens screens{journal};

  // The result holds plain pointers into this object, so it must stay alive and in place while the
  // game uses them.
  SGameServices Services() { return SGameServices{&location, &fader, &sound, &screens}; }
};

} // namespace vt::test
