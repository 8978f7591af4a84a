#pragma once
// Footstep sounds: each character has a table mapping the surface value under its feet (the
// blue channel of the logic map, 0 to 255) to a looped effect, so the two characters can
// sound different on the same floor. Walking asks for the surface under the character every
// step; the loop starts once and goes on while the surface keeps its sound.
//
// "walksounds.xml" (the data root's "sounds" folder, read from disk): a root element, one
// element per character in the location's character order (names not read), each holding
// one table element ("WalkingSounds" as written) with "Size" and the "WalkSound" entries
// ("SoundName" text, "Value" int). The first entry of a value wins.

#include <memory>
#include <string>
#include <vector>

#include "foundation/SerializableArray.h"
#include "foundation/XmlDocument.h"

// A looped footstep sound as walking holds it.
class IFootstepSound {
public:
  virtual ~IFootstepSound() = default;
  virtual bool IsPlaying() const = 0;
  virtual void Stop() = 0;
};
using FootstepSoundHandle = std::shared_ptr<IFootstepSound>;

class IFootstepSounds {
public:
  virtual ~IFootstepSounds() = default;
  // Starts the named effect looped; empty when nothing plays.
  virtual FootstepSoundHandle PlayFxLooped(const std::string& name) = 0;
};

// The sounds footsteps use: the one set by SetFootstepSounds, else the sound front end
// (`CGameSound`) once it exists, else none.
IFootstepSounds* GetFootstepSounds();
void SetFootstepSounds(IFootstepSounds* sounds);

class CWalkSound : public CXmlSerializable {
public:
  CWalkSound() = default;
  CWalkSound(std::string name, int value) : SoundName(std::move(name)), Value(value) {}
  void Serialize(CXmlDocument* doc) override;
  void DeSerialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "WalkSound"; }

  std::string SoundName;
  int Value = 0;
};

class CWalkingSounds : public CXmlSerializable {
public:
  CWalkingSounds() = default;
  ~CWalkingSounds() override;
  CWalkingSounds(const CWalkingSounds&) = delete;
  CWalkingSounds& operator=(const CWalkingSounds&) = delete;

  // Plays the footstep loop of the surface value: 1 when one plays (a loop of the same value
  // that still plays goes on undisturbed), 0 when the table has none for it (a loop that
  // plays then keeps playing, with its old value).
  int Play(int value);
  // Stops the current loop; the same surface starts it again afterwards.
  void Stop();

  void Serialize(CXmlDocument* doc) override;
  void DeSerialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "WalkingSounds"; }

  // Reads "walksounds.xml" at path into the tables, one per character in order: the game's
  // one reader of the file. A missing file leaves every table empty (no footsteps) and is
  // logged; a file that cannot be read or does not parse is also told on the terminal; one
  // that holds fewer characters than tables, or entries that are no footstep, is logged and
  // what it lacks stays empty. False when the file was missing or unreadable.
  static bool LoadFile(const std::string& path, const std::vector<CWalkingSounds*>& tables);
  // The same from the file's text; source names it in log lines.
  static bool LoadText(const std::string& text, const std::string& source,
                       const std::vector<CWalkingSounds*>& tables);

  CSerializableArray<CWalkSound> entries;
  int GetCurrentValue() const { return m_currentValue; }
  bool HasCurrentSound() const { return m_current != nullptr; }

private:
  FootstepSoundHandle m_current;
  int m_currentValue = -1;
  int m_missingValue = -1; // the surface whose sound would not play, until it changes
};
