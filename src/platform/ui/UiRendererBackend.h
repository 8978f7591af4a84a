#pragma once
// Draws ImGui's draw data with SDL_RenderGeometryRaw, honouring each command's clip rectangle
// and texture (an SDL_Texture*). The renderer's clip rectangle is restored afterwards.

struct ImDrawData;
struct SDL_Renderer;

void RenderUiDrawData(SDL_Renderer* renderer, const ImDrawData* data);
