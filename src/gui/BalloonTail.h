#pragma once
// The tail of a balloon, pointing from the body at the speaker. By kind:
//   speech (0)  a curved tail between two quadratic Bezier curves that meet at the speaker,
//               filled with the kind's client colour and outlined by two 2-px antialiased
//               lines in the narrator's border colour;
//   thought (1) three copies of the kind's "tail" picture along the tail's centre line;
//   scream (2)  a thin four-cornered spike from the body toward the speaker, filled and
//               outlined on its long sides, plus the "tail" picture at the speaker (mirrored
//               when the balloon lies to the right);
//   no tail (3) the body alone.
//
// The tail is vertical (base on the body's bottom edge) when the body's bottom lies at least
// 35 px above the anchor or the anchor lies within the body's width, else sideways (base on
// the body's edge that faces the anchor).
//
// Composition (CPopup::RenderTail): the body picture and the tail are drawn once, through the
// drawing layer's sprite, triangles and lines, into a render target large enough to reach
// the anchor; the target is read back into a managed texture that becomes the balloon's
// picture. The finished picture so has a CPU copy: a device reset restores it without the
// narrator, and the frame draws it as one sprite. When the render target cannot be made or
// read (no target support, a lost device), the balloon keeps its body without a tail.

#include "platform/gfx/GfxTypes.h"

// The tail's geometry in the composing frame (pixels of the picture being composed).
struct STailShape {
  SPointF a, b;   // the base points on the body
  SPointF c1, c2; // the control points of the curves from a and from b
  SPointF tip;    // the anchor
  bool vertical = true;
  float length = 0.0f;
};

// Most points per edge; the strip so has at most 38 triangles.
inline constexpr int kMaxTailPoints = 20;

// The quadratic Bezier point (1 - t)^2 p0 + 2 (1 - t) t p1 + t^2 p2.
SPointF BezierPoint(SPointF p0, SPointF p1, SPointF p2, double t);

// Fills 2n vertices (n >= 1) of a strip that zigzags between the curve from a (even vertices)
// and the curve from b (odd vertices); vertices 2j and 2j + 1 use t = j / (n - 1), and the
// last two are the tip. Colours are left as they are.
void BuildTailStrip(SVertex2D* vertices, const STailShape& shape, int n);

// The points at which a thought balloon's bubbles sit: 1, (int)(n * 0.33) and (int)(n * 0.66),
// each once, within 0..n - 1.
int ThoughtBubblePoints(int n, int out[3]);
