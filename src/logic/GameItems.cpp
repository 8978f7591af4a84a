// Item use in the inventory screen: looking at an item plays its voice, and using an item on
// another item (or an action on an item) runs the pair's reaction clip.

#include <algorithm>

#include "logic/Game.h"
#include "platform/log/Loging.h"

namespace {
constexpr int kLookAction = 4; // the action of the word "OKO"
} // namespace

bool CGame::CombineItems(const std::string& a, const std::string& b) {
  const CItem* itemA = m_Inventory.GetItem(a);
  const CItem* itemB = m_Inventory.GetItem(b);
  const int code = ActionFromWord(b); // 0..5 for an action word, 6 for anything else
  if (!itemA) return false;
  if (!itemB && code == 6) return false; // b is neither an item nor an action word
  if (!itemA->IsActive()) return false;
  if (code == 6 && !itemB->IsActive()) return false;

  const std::string clipId = m_Inventory.GetReactionClipId(a, b);
  if (clipId.empty()) return false;
  CClip* clip = GetInvClip(clipId);
  if (!clip) return true; // recognised; the miss is logged by the look-up

  // The reaction runs inside this call while the screen holds the frame. Elements that finish
  // at once carry it to its end within the start; an element that completes later (a walk, an
  // animation, a fade) cannot complete here, so rather than stepping it again and again the
  // clip is left as the ordinary running clip and goes on when that element reports. A look's
  // spoken line is made this way on purpose (it plays once the inventory closes): no error.
  // A line an earlier reaction left waiting is set aside for this reaction; when this one
  // finishes at once, the line is taken up again, so a look followed by a combination in the
  // same opening still says the look's words. A look that waits too queues behind it, so
  // every look of one opening is said, in the order of the looks. A combination that waits
  // has the last word: the lines waiting before it are dropped.
  const bool waitingReaction =
      m_pRunningClip != nullptr &&
      std::any_of(m_InventoryClips.begin(), m_InventoryClips.end(),
                  [this](const auto& c) { return c.get() == m_pRunningClip; });
  CClip* waiting = waitingReaction ? m_pRunningClip : nullptr;
  const int waitingIndex = waiting ? waiting->m_nIndex : 0;
  if (waiting) SetAsideRunningClip();
  CClip* saved = m_pRunningClip;
  if (RunClip(clip, -1) != 0 && m_pRunningClip == clip) {
    if (waiting && waiting != clip && code == kLookAction) {
      // The same item looked at twice is said once.
      if (std::none_of(m_QueuedLooks.begin(), m_QueuedLooks.end(),
                       [clip](const SQueuedLook& look) { return look.clip == clip; }))
        m_QueuedLooks.push_back({clip, clip->m_nIndex});
      SetAsideRunningClip();
      ResumeWaitingClip(waiting, waitingIndex);
      return true;
    }
    if (code != kLookAction) m_QueuedLooks.clear();
    VT_LOG(nullptr, INFO_LOG_LEVEL, "CGame::CombineItems",
           "Inventory clip \"%s\" waits for an element that completes later; it goes on as the "
           "running clip",
           clipId.c_str());
    return true;
  }
  m_pRunningClip = saved;
  if (waiting && !m_pRunningClip && waiting != clip) ResumeWaitingClip(waiting, waitingIndex);
  return true;
}

// The clip goes on from the element it waited at, which starts again.
void CGame::ResumeWaitingClip(CClip* clip, int index) {
  StartClip(clip, -1);
  clip->m_nIndex = index;
  clip->Step(-1);
}

void CGame::ResumeQueuedLook() {
  if (m_pRunningClip || m_QueuedLooks.empty()) return;
  const SQueuedLook next = m_QueuedLooks.front();
  m_QueuedLooks.erase(m_QueuedLooks.begin());
  ResumeWaitingClip(next.clip, next.index);
}

// The running clip stops where it is, without going on: the speakers drop their lines and
// report while no clip runs (so nothing steps on), and then the run ends.
void CGame::SetAsideRunningClip() {
  ClearTimedEvents();
  m_pRunningClip = nullptr;
  m_bEndClipRequested = false;
  ResetCharactersToIdle();
  m_nPending = 0;
  ++m_nClipRun;
}

bool CGame::UseItem(const std::string& item, int action) {
  const std::string word = WordFromAction(action);
  if (action == 4 && !item.empty()) {
    if (const CItem* found = m_Inventory.GetItem(item)) {
      StopItemVoice();
      m_ItemVoice =
          m_Services.sound ? m_Services.sound->PlayTalk(found->GetFileName()) : SoundHandle();
    }
  }
  return CombineItems(item, word);
}

void CGame::StopItemVoice() {
  if (m_ItemVoice && m_ItemVoice->IsPlaying()) m_ItemVoice->Stop();
}
