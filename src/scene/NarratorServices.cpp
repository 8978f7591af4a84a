/*
 * Shares one narrator pointer program-wide; replacing it never deletes the old narrator.
 */
#include "scene/NarratorServices.h"

namespace {
INarratorServices* g_narrator = nullptr;
} // namespace

INarratorServices* GetNarratorServices() { return g_narrator; }

void SetNarratorServices(INarratorServices* narrator) { g_narrator = narrator; }
