#pragma once
// The logic side of a hotpoint ("Hotpoint" in an act's location, or a character's own
// hotpoint): its rules for each player action (hotpoint clips) and the state the clip
// actions change and a saved game keeps (visibility, idle animation, offsets, depth). It
// shares its full id with the scene's graphic hotpoint.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/XmlDocument.h"
#include "logic/HotpointClip.h"

class CLogicLocation;

class CLogicHotpoint : public CXmlSerializable {
public:
  CLogicHotpoint() = default;
  ~CLogicHotpoint() override;
  CLogicHotpoint(const CLogicHotpoint&) = delete;
  CLogicHotpoint& operator=(const CLogicHotpoint&) = delete;

  void Serialize(CXmlDocument* /*doc*/) override {}
  // Steps onto the next element, reads it and its hotpoint clips, and leaves it.
  void DeSerialize(CXmlDocument* doc) override;
  // Reads the element under the cursor without stepping onto or off it.
  void ReadElement(CXmlDocument* doc);
  std::string GetNodeName() override { return "Hotpoints"; }

  void DeleteHotpointClips();

  // The first hotpoint clip for the action whose item id equals item exactly (an empty item
  // matches any); null and a logged miss when none.
  CHotpointClip* GetHotpointClip(int action, const std::string& item);

  // The player acted on the hotpoint (ctx: the graphic hotpoint's index, or -1 for a
  // character). The rule for the action and item chooses and starts a clip; without a rule,
  // an item use plays a random standard clip and anything else does nothing (logged).
  void Execute(int ctx, int action, const std::string& item);

  const std::string& GetId() const { return m_strId; }
  const std::string& GetName() const { return m_strName; }
  const std::string& GetPath() const { return m_strPath; }
  void SetPath(std::string path) { m_strPath = std::move(path); }
  CLogicLocation* GetLocation() const { return m_pLocation; }
  void SetLocation(CLogicLocation* location) { m_pLocation = location; }
  // The hotpoint clips in document order (entries may be null).
  const std::vector<std::unique_ptr<CHotpointClip>>& GetHotpointClips() const {
    return m_HotpointClips;
  }
  void AddHotpointClip(std::unique_ptr<CHotpointClip> clip);

  // Read and written directly by the game, the clip actions, the scene and the saved game.
  bool m_bExit = false; // one of its rules answers the exit action
  bool m_bVisible = true;
  std::string m_strIdleAnimation; // empty: the location file's idle animation
  int m_nOffsetX = 0;
  int m_nOffsetY = 0;
  int m_nDepth = -1; // -1: the location file's depth

  // For tests and tools.
  void SetIdentity(const std::string& id, const std::string& name) {
    m_strId = id;
    m_strName = name;
  }

private:
  void ReadHotpointClips(CXmlDocument* doc);

  std::vector<std::unique_ptr<CHotpointClip>> m_HotpointClips;
  std::string m_strId;
  std::string m_strName;
  std::string m_strPath;
  CLogicLocation* m_pLocation = nullptr; // not owned; null for a character's own hotpoint
};

// Logs a look-up miss the way the game does: the formatted text to the root log, then the
// same to "Astel". The text is an argument, never the format.
void LogLookupMiss(const char* function, const std::string& text);
