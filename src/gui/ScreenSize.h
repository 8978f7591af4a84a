#pragma once
// The game picture's size, the frame every screen coordinate lives in.

inline constexpr int kScreenWidth = 800;
inline constexpr int kScreenHeight = 600;
