// The step of the location's own animated objects: hotpoints (finishing the extra
// animations that have ended, advancing the others) and background animations. The
// location's whole update (characters, static picture, location change) calls it.

#include "scene/Location.h"

void CLocation::UpdateSceneObjects(float dt) {
  // By index, re-checked each time: a report may run a clip that changes the location.
  for (size_t i = 0; i < m_hotpoints.size(); ++i)
    if (!m_hotpoints[i]->FinishIfEnded(returnToIdle)) m_hotpoints[i]->Update(dt, false);
  for (size_t i = 0; i < m_backgroundAnims.size(); ++i) m_backgroundAnims[i]->Update(dt);
}
