/*
 * Turns finished ImGui draw data into SDL geometry calls. RenderUiDrawData saves the renderer's
 * clip state, hands each command list to DrawList in order, back to front, and puts the clip state
 * back. DrawList sets the clip and texture anew for each command.
 */
#include "platform/ui/UiRendererBackend.h"

#include <SDL.h>
#include <imgui.h>

#include <cmath>
#include <cstddef>

namespace {

// ImGui's clip rectangle in renderer pixels; false when it is empty.
bool ClipRect(const ImDrawData* data, const ImDrawCmd& cmd, ImVec2 scale, SDL_Rect& rect) {
  const float x0 = (cmd.ClipRect.x - data->DisplayPos.x) * scale.x;
  const float y0 = (cmd.ClipRect.y - data->DisplayPos.y) * scale.y;
  const float x1 = (cmd.ClipRect.z - data->DisplayPos.x) * scale.x;
  const float y1 = (cmd.ClipRect.w - data->DisplayPos.y) * scale.y;
  if (x1 <= x0 || y1 <= y0) return false;
  // The corner is cut down to a whole pixel and the size is rounded: x from 10.6 to 20.4 gives x =
  // 10 and width 10.
  rect = {int(x0), int(y0), int(std::lround(x1 - x0)), int(std::lround(y1 - y0))};
  return true;
}

void DrawList(SDL_Renderer* renderer, const ImDrawData* data, const ImDrawList* list,
              ImVec2 scale) {
  const ImDrawVert* vertices = list->VtxBuffer.Data;
  const ImDrawIdx* indices = list->IdxBuffer.Data;
  for (const ImDrawCmd& cmd : list->CmdBuffer) {
    if (cmd.UserCallback) {
      // The reset marker is not a callable function. It needs no work, as no render state is
      // carried from one command to the next.
      if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
      continue;
    }
    SDL_Rect clip;
    if (!ClipRect(data, cmd, scale, clip)) continue;
    SDL_RenderSetClipRect(renderer, &clip);
    // A command's indices count from its VtxOffset, so the vertex pointers start there and the
    // vertex count shrinks by as much.
    const ImDrawVert* v = vertices + cmd.VtxOffset;
    // ImGui's packed colour (0xAABBGGRR) has SDL_Color's byte order in memory.
    SDL_RenderGeometryRaw(renderer, static_cast<SDL_Texture*>(cmd.GetTexID()),
                          reinterpret_cast<const float*>(&v->pos), int(sizeof(ImDrawVert)),
                          reinterpret_cast<const SDL_Color*>(&v->col), int(sizeof(ImDrawVert)),
                          reinterpret_cast<const float*>(&v->uv), int(sizeof(ImDrawVert)),
                          list->VtxBuffer.Size - int(cmd.VtxOffset), indices + cmd.IdxOffset,
                          int(cmd.ElemCount), int(sizeof(ImDrawIdx)));
  }
}

} // namespace

void RenderUiDrawData(SDL_Renderer* renderer, const ImDrawData* data) {
  if (!renderer || !data || data->CmdListsCount == 0) return;
  const ImVec2 scale = data->FramebufferScale;
  SDL_Rect oldClip;
  // Asked separately, because the rectangle alone does not tell clipping switched off from an
  // empty clip.
  const SDL_bool hadClip = SDL_RenderIsClipEnabled(renderer);
  SDL_RenderGetClipRect(renderer, &oldClip);
  for (int n = 0; n < data->CmdListsCount; ++n) DrawList(renderer, data, data->CmdLists[n], scale);
  SDL_RenderSetClipRect(renderer, hadClip ? &oldClip : nullptr);
}
