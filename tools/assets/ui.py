"""Drawing helpers for the game screens: navy panels with brass edges, cream lettering."""
import math

import cairo

import paint as P

NAVY = "#18203a"
BRASS = "#c8a050"
CREAM = "#f0e6cc"
GLOW = "#ffc070"


def rounded(c, x, y, w, h, r):
    c.new_sub_path()
    c.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    c.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    c.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    c.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    c.close_path()


def panel(c, x, y, w, h, alpha=0.88, r=14):
    rounded(c, x, y, w, h, r)
    g = cairo.LinearGradient(0, y, 0, y + h)
    g.add_color_stop_rgba(0, 0.13, 0.17, 0.30, alpha)
    g.add_color_stop_rgba(1, 0.07, 0.09, 0.18, alpha)
    c.set_source(g)
    c.fill_preserve()
    P.stroke(c, BRASS, 3)
    rounded(c, x + 6, y + 6, w - 12, h - 12, max(2, r - 5))
    P.stroke(c, (0.78, 0.63, 0.31, 0.45), 1)


def centred_text(c, x, y, w, h, s, size, colour, bold=True, font="DejaVu Serif"):
    tw = P.text_width(c, s, size, font, bold)
    c.select_font_face(font, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    c.set_font_size(size)
    ext = c.font_extents()
    by = y + h / 2 + (ext[0] - ext[1]) / 2
    c.move_to(x + (w - tw) / 2 + 1, by + 1)
    c.set_source_rgba(0, 0, 0, 0.6)
    c.show_text(s)
    c.move_to(x + (w - tw) / 2, by)
    c.set_source_rgba(*P.hexc(colour))
    c.show_text(s)


def button_states(w, h, label, size=20, icon=None):
    """Normal, highlight and pressed pictures of a labelled button."""
    out = []
    for state in range(3):
        s, c = P.surface(w, h)
        off = 1 if state == 2 else 0
        rounded(c, 2, 2 + off, w - 4, h - 4, 8)
        g = cairo.LinearGradient(0, 0, 0, h)
        top, bottom = (("#2c3a66", "#18203a"), ("#4a5a90", "#26305a"), ("#141a30", "#222c50"))[state]
        g.add_color_stop_rgba(0, *P.hexc(top))
        g.add_color_stop_rgba(1, *P.hexc(bottom))
        c.set_source(g)
        c.fill_preserve()
        P.stroke(c, GLOW if state == 1 else BRASS, 2.5)
        if icon:
            icon(c, state)
        if label:
            centred_text(c, 0, off, w, h, label, size, GLOW if state == 1 else CREAM)
        out.append(P.to_pil(s))
    return out


def check_states(w, h, label, size=18):
    """Normal, highlight, pressed and the checked mark of a check button."""
    out = []
    for state in range(4):
        s, c = P.surface(w, h)
        if state < 3:
            rounded(c, 2, (h - 26) / 2, 26, 26, 5)
            c.set_source_rgba(*P.hexc(("#18203a", "#2c3a66", "#10162a")[state]))
            c.fill_preserve()
            P.stroke(c, GLOW if state == 1 else BRASS, 2)
            c.select_font_face("DejaVu Serif", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
            c.set_font_size(size)
            c.move_to(38, h / 2 + size * 0.35)
            c.set_source_rgba(*P.hexc(GLOW if state == 1 else CREAM))
            c.show_text(label)
        else:
            c.move_to(8, h / 2)
            c.line_to(14, h / 2 + 7)
            c.line_to(25, h / 2 - 9)
            P.stroke(c, GLOW, 4)
        out.append(P.to_pil(s))
    return out


def icon_button_states(w, h, draw):
    out = []
    for state in range(3):
        s, c = P.surface(w, h)
        c.arc(w / 2, h / 2 + (1 if state == 2 else 0), min(w, h) / 2 - 2, 0, 2 * math.pi)
        c.set_source_rgba(*P.hexc(("#2c3a66", "#4a5a90", "#141a30")[state]))
        c.fill_preserve()
        P.stroke(c, GLOW if state == 1 else BRASS, 2)
        draw(c, state)
        out.append(P.to_pil(s))
    return out
