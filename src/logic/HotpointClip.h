#pragma once
// One rule of a logic hotpoint ("HotpointClip"): for this action (and, for the use of an
// item, this item) choose one of these clips. The click counter walks through the clips
// written for the first, second, third click: it is 1 after reading, the choice reads it
// before it moves, and after MAXCLICKS it starts again at RENEW.

#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/XmlDocument.h"
#include "logic/Clip.h"

class CLogicHotpoint;

class CHotpointClip : public CXmlSerializable {
public:
  CHotpointClip() = default;
  ~CHotpointClip() override;
  CHotpointClip(const CHotpointClip&) = delete;
  CHotpointClip& operator=(const CHotpointClip&) = delete;

  void Serialize(CXmlDocument* /*doc*/) override {}
  // Steps onto the next element ("HotpointClip"), reads it and its clips, and leaves it.
  void DeSerialize(CXmlDocument* doc) override;
  // Reads the "HotpointClip" element under the cursor without stepping onto or off it.
  void ReadElement(CXmlDocument* doc);
  std::string GetNodeName() override { return "HotpointClip"; }

  void DeleteClips();

  // Chooses the clip for this click and moves the counter on; a chosen reference is resolved
  // in the owner's logic location (null when it names no clip there). The clip becomes the
  // running clip and is stepped (`CGame::RunClip`, also when null) and is returned.
  CClip* Execute(int ctx);
  // The clip to run for this click (before the counter moves), or null.
  CClip* ChooseClip();
  // Moves the counter on by one click (wrapping after MAXCLICKS to RENEW, or 1).
  void AdvanceCounter();

  const std::string& GetItemId() const { return m_strItemId; }
  const std::string& GetPath() const { return m_strPath; }
  void SetPath(std::string path) { m_strPath = std::move(path); }
  void SetOwner(CLogicHotpoint* owner) { m_pOwner = owner; }
  // The clips in document order (entries may be null).
  const std::vector<std::unique_ptr<CClip>>& GetClips() const { return m_Clips; }

  // For tests and tools.
  void AddClip(std::unique_ptr<CClip> clip) { m_Clips.push_back(std::move(clip)); }
  void SetLimits(int maxClicks, int renew);

  // Read and written directly by the owner, the "setcounter" action and the saved game.
  int m_nAffector = 0;        // the action code this rule answers (6: an item use)
  int m_nMaxClicks = INT_MAX; // the highest counter value; INT_MAX: no limit
  int m_nRenew = 0;           // the counter after MAXCLICKS (0: 1)
  int m_nClickCounter = 1;

private:
  void ReadClips(CXmlDocument* doc);
  void ReportReadProblems(const std::string& affectorText) const;

  std::string m_strItemId;
  std::vector<std::unique_ptr<CClip>> m_Clips;
  std::string m_strPath;
  CLogicHotpoint* m_pOwner = nullptr;
};
