/*
 * Starts and ends the form's life: the constructor publishes it in g_AppForm and sets the window's
 * defaults, and the destructor cleans up before withdrawing it.
 */
#include "app/AppForm.h"

#include "app/AppFormEditor.h"
#include "platform/font/TextureFont.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"
#include "gui/ScreenServices.h"
#include "scene/GameSoundServices.h"
#include "scene/Location.h"
#include "scene/SceneBindings.h"

CAppForm* g_AppForm = nullptr;
int g_bEditorEnabled = 0;
int g_bRunningWithFocus = 1;
int g_bHasFocus = 1;

CAppForm::CAppForm() {
  g_AppForm = this;
  m_pszTitle = "Vantrelle";
  m_nStartWidth = kGamePictureWidth;
  m_nStartHeight = kGamePictureHeight;
  m_bDeviceCursorFullscreen = true;
  m_bPreferFullscreen = false;
  m_bFixedFullscreen = true;
}

CAppForm::~CAppForm() {
  CleanupDevice();
  FinalCleanup();
  // Cleared last, and only if no later form has taken the pointer over.
  if (g_AppForm == this) g_AppForm = nullptr;
}
