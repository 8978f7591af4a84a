#pragma once
// A clip: an ordered list of clip elements (animation elements and actions) that plays as
// one scripted sequence, with the attributes the clip choice reads ("constraintID", "N",
// "S", "g", "G"). A clip reference ("ClipReference") carries the same attributes but no
// elements and stands for the clip of the owning logic location whose id is "clipId".

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/XmlDocument.h"
#include "logic/ClipElement.h"

class CClip : public CXmlSerializable {
public:
  CClip() = default;
  // A reference to the location clip with that id.
  explicit CClip(const std::string& refClipId);
  ~CClip() override;
  CClip(const CClip&) = delete;
  CClip& operator=(const CClip&) = delete;

  // The clip an element of a clip list stands for: a new clip for "Clip", a reference to its
  // "clipId" for "ClipReference" (when references are allowed there), null for any other tag.
  // The cursor stays on the element.
  static std::unique_ptr<CClip> FromElement(CXmlDocument* doc, const std::string& tag,
                                            bool referencesAllowed);

  void Serialize(CXmlDocument* /*doc*/) override {} // clips are never written
  // Reads the clip element under the cursor and, unless this is a reference, its own
  // "ClipAnimation" and "ClipAction" children in document order. The cursor ends on the clip
  // element with the sibling flag set (the list reader's EndElement then moves on).
  void DeSerialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "Clips"; }

  // Deletes every element.
  void RemoveAll();

  const std::string& GetId() const { return m_strId; }
  const std::string& GetName() const { return m_strName; }
  const std::string& GetConstraintId() const { return m_strConstraintId; }
  const std::string& GetN() const { return m_strN; }
  int GetS() const { return m_nS; }
  int GetSmallG() const { return m_ng; }
  int GetBigG() const { return m_nG; }
  bool IsReference() const { return m_bReference; }
  const std::string& GetRefClipId() const { return m_strRefClipId; }
  const std::string& GetPath() const { return m_strPath; }
  // The line of the clip's element in its game file (0 unknown), for warnings about data.
  int GetLine() const { return m_nLine; }
  void SetPath(std::string path) { m_strPath = std::move(path); }

  int GetElementCount() const { return static_cast<int>(m_Elements.size()); }
  // The element at an index; null for an empty slot or an index out of range.
  CClipElement* GetElement(int index) const;
  void AddElement(std::unique_ptr<CClipElement> element) {
    m_Elements.push_back(std::move(element));
  }

  // True when an element acts on Bramsel (its character equals "Bramsel", ignoring case).
  bool UsesBramsel() const;

  // Logs, once, what the clip choice will read wrongly: a missing or non-numeric "N", "S",
  // "g" or "G" (taken as empty or 0). owner names the hotpoint clip for the log line.
  void ReportChoiceAttributes(const std::string& owner) const;
  bool HasBadChoiceAttributes() const { return !m_strBadChoiceAttributes.empty(); }

  // For tests and tools: set the choice attributes directly.
  void SetChoice(const std::string& constraintId, const std::string& n, int s, int g, int bigG);
  void SetId(const std::string& id) { m_strId = id; }

  // Plays the element at the index and, in a loop, the following ones that its completion
  // or its group lets start at once, up to the frame's allowance (the clip runner,
  // ClipRunner.cpp). The first element's result: 0 when the clip ended or was dropped, else
  // non-zero.
  int Step(int ctx);

  // The runner's state (the clip runner reads and writes them).
  int m_nIndex = 0;
  bool m_bWait = false;

private:
  // One element of Step; *goOn when the clip still runs and the element has started.
  int StepOnce(int ctx, bool* goOn);
  void ReadAttributes(CXmlDocument* doc);
  void ReadElements(CXmlDocument* doc);

  std::string m_strId;
  std::string m_strName;
  std::string m_strConstraintId;
  std::vector<std::unique_ptr<CClipElement>> m_Elements;
  std::string m_strPath;
  int m_nLine = 0;
  bool m_bReference = false;
  std::string m_strRefClipId;
  std::string m_strN;
  int m_nS = 0;
  int m_ng = 0;
  int m_nG = 0;
  // Attributes of the choice that were missing or not numbers ("N", "S", "g", "G").
  std::string m_strBadChoiceAttributes;
};

// A list of clips as the game XML holds them (entries may be null).
using CClipList = std::vector<std::unique_ptr<CClip>>;
