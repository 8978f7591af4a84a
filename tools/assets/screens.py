#!/usr/bin/python3
"""The game screens' files and pictures: user menu, save screen, options, message box, credits,
balloons and fonts, inventory with the items and their cursors, the two maps, the act intro,
the loading picture and the mouse cursors.

    tools/assets/screens.py
"""
import math
import os
from xml.sax.saxutils import quoteattr

import cairo
from PIL import Image

import common
import fonts
import hotpoint_art as HA
import paint as P
import ui

D = common.DATA


def out(*parts):
    return common.data_path(*parts)


def save(img, *parts):
    path = out(*parts)
    if path.lower().endswith(".jpg"):
        common.save_jpg(img, path, quality=88)
    else:
        common.save_png(img, path)


def write_text(text, *parts):
    with open(out(*parts), "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def attrs(**kw):
    return " ".join("%s=%s" % (k, quoteattr(str(v))) for k, v in kw.items())


def button_xml(folder, ident, x, y, pics, prefix, tag="Button", check=None, indent="    "):
    """Writes the pictures of a button and returns its element."""
    names = []
    for state, img in zip(("n", "h", "p", "c"), pics):
        name = "%s_%s.png" % (prefix, state)
        save(img, folder, name)
        names.append(name)
    a = attrs(ID=ident, x=x, y=y) + ((" " + attrs(check=check)) if check is not None else "")
    kids = ["StdState", "HighlightState", "PressedState", "CheckedState"][:len(names)]
    inner = "".join('%s  <%s texture="%s"/>\n' % (indent, k, n) for k, n in zip(kids, names))
    return "%s<%s %s>\n%s%s</%s>\n" % (indent, tag, a, inner, indent, tag)


def array_xml(items, indent="    "):
    return '%s<Size Size="%d"/>\n' % (indent, len(items)) + "".join(items)


def town_picture(w=800, h=600, seed="menu", title=True):
    """The menu's picture: Gullhaven's harbour at dusk under the dark lighthouse."""
    r = common.rng(seed)
    s, c = P.surface(w, h)
    P.dusk_sky(c, w, 330, r)
    P.glow(c, 560, 330, 320, "#ffb070", 0.35)
    P.sea(c, 0, w, 330, h, r)
    P.poly(c, [(420, 330), (500, 300), (640, 290), (760, 310), (800, 330)])
    P.fill(c, "#2b2640")
    P.poly(c, [(592, 296), (604, 200), (624, 200), (636, 296)])
    P.fill(c, "#3a334f")
    c.rectangle(600, 182, 28, 20)
    P.fill(c, "#1d1a2c")
    P.poly(c, [(596, 182), (614, 166), (632, 182)])
    P.fill(c, "#1d1a2c")
    for k, (x, wd, hh, wall, roof) in enumerate([(0, 90, 150, "#6d5a4a", "#3f2a2a"), (95, 80, 120, "#5a6a6d", "#2d3a40"),
                                                  (180, 100, 170, "#8a6b58", "#4a2f2a"), (285, 70, 110, "#6b5a7a", "#392a45")]):
        P.house(c, x, 470, wd, hh, 40, wall, roof, r, lit=0.7)
    P.planks(c, 0, 470, w, h, r, base="#4a3224")
    c.rectangle(0, 600 - 130, w, 130)
    c.set_source_rgba(0, 0, 0.05, 0.35)
    c.fill()
    if title:
        c.select_font_face("DejaVu Serif", cairo.FONT_SLANT_ITALIC, cairo.FONT_WEIGHT_BOLD)
        c.set_font_size(50)
        t = "The Dark Lighthouse"
        tw = c.text_extents(t).x_advance
        for dx, dy, col in ((3, 3, (0, 0, 0, 0.6)), (0, 0, P.hexc("#f5d08a"))):
            c.move_to((w - tw) / 2 + dx, 78 + dy)
            c.set_source_rgba(*col)
            c.show_text(t)
        ui.centred_text(c, 0, 88, w, 30, "a Vantrelle sample game", 18, ui.CREAM, bold=False)
        # No "Esc: back to the game" on the pier: written there it looked like a choice that a
        # click could not make, and it showed at the first start and after the credits, when
        # there is no game to go back to. The save screen's "Back to game" button is the way.
    return P.to_pil(s)


# ---------------------------------------------------------------------------------------

def user_menu():
    folder = "usermenu_scr"
    save(town_picture().convert("RGB"), folder, "menu_panel.jpg")
    labels = ["New game", "Save / Load", "Options", "Credits", "Quit"]
    buttons = []
    for k, label in enumerate(labels):
        buttons.append(button_xml(folder, "menu%d" % k, 270, 170 + k * 62, ui.button_states(260, 50, label, 22),
                                  "menu_button%d" % k, indent="      "))
    # drifting clouds and a gull across the top of the sky, above the options' and credits'
    # panels: those screens draw the menu's drifting pictures over everything, their text too
    images = []
    for k, (y, sp, left) in enumerate(((-24, 9.0, 1), (-30, 6.0, 0), (-27, 14.0, 1))):
        s, c = P.surface(260, 60)
        g = cairo.RadialGradient(130, 30, 5, 130, 30, 130)
        g.add_color_stop_rgba(0, 0.9, 0.6, 0.6, 0.35)
        g.add_color_stop_rgba(1, 0.6, 0.4, 0.6, 0.0)
        c.save()
        c.scale(1, 0.23)
        c.arc(130, 130, 130, 0, 2 * math.pi)
        c.restore()
        c.set_source(g)
        c.fill()
        name = "cloud%d.png" % (k + 1)
        save(P.to_pil(s), folder, name)
        images.append('      <Image %s/>\n' % attrs(ID="cloud%d" % (k + 1), x=k * 300, y=y, texture=name,
                                                       speed="%f" % sp, moveleft=left))
    gulls = HA.flying_gulls(common.rng("menu_gulls"), 120, 60, 1)[0]
    save(gulls, folder, "gulls.png")
    images.append('      <Image %s/>\n' % attrs(ID="gulls", x=100, y=-14, texture="gulls.png", speed="%f" % 22.0, moveleft=1))
    # the flash of the lighthouse lamp: picture 1 is never shown, 2..6 flare and fade
    for k in range(1, 7):
        s, c = P.surface(120, 120)
        a = (0, 0.4, 0.85, 1.0, 0.6, 0.25)[k - 1]
        P.glow(c, 60, 60, 58, "#fff2b0", a)
        c.set_source_rgba(1, 1, 0.9, a)
        for ang in (0, math.pi / 2, math.pi / 4, -math.pi / 4):
            c.move_to(60 - 56 * math.cos(ang) * a, 60 - 56 * math.sin(ang) * a)
            c.line_to(60 + 56 * math.cos(ang) * a, 60 + 56 * math.sin(ang) * a)
        c.set_line_width(2)
        c.stroke()
        save(P.to_pil(s), folder, "flash%d.png" % k)
    xml = ('<UserMenu>\n  <MainPanel X="0" Y="0" texture="menu_panel.jpg"/>\n  <Buttons>\n' + array_xml(buttons, "    ")
           + '  </Buttons>\n  <Images>\n' + array_xml(images, "    ") + '  </Images>\n'
           + '  <ToothFlash %s/>\n</UserMenu>\n' % attrs(X=554, Y=132, count=6, texture="flash", type=".png",
                                                       frequencytime="%f" % 6.0, changetime="%f" % 0.08))
    write_text(xml, folder, "usermenuconfig.xml")
    # the characters' display names and the save screen's two questions
    write_text("Tevo\nBramsel\nDelete this saved game?\nOverwrite this saved game?\n", folder, "locale_text.")


# A save slot's buttons start this far right of its thumbnail, clear of the thumbnail's frame.
BUTTONS_DX = 123


def save_screen():
    folder = os.path.join("usermenu_scr", "save")
    bg = Image.new("RGBA", (800, 600), (8, 10, 24, 150))
    save(bg, folder, "save_background.png")
    px, py = 10, 20
    origin = [(40 + (i // 4) * 370, 90 + (i % 4) * 105) for i in range(8)]
    s, c = P.surface(780, 560)
    ui.panel(c, 4, 4, 772, 552)
    ui.centred_text(c, 0, 14, 780, 40, "Saved games", 28, "#f5d08a")
    # a saved game's Load and Delete show once its picture is chosen: said under the slots,
    # above the screen's buttons
    ui.centred_text(c, 0, 468, 780, 24, "Click a saved game's picture for its Load and Delete buttons", 15,
                    ui.CREAM, bold=False)
    # Each slot's name field: the game writes the slot's name (and the typed one) from the top
    # left of the rectangle that spans the slot's load and save buttons and ends above them.
    for ox, oy in origin:
        x, y = ox + BUTTONS_DX - 7 - px, oy - 2 - py
        ui.rounded(c, x, y, 2 * 75 + 12, 49, 5)
        c.set_source_rgba(0.03, 0.04, 0.09, 0.85)
        c.fill_preserve()
        P.stroke(c, (0.78, 0.63, 0.31, 0.7), 1.5)
    save(P.to_pil(s), folder, "save_panel.png")
    buttons = [button_xml(folder, "options", 60, 520, ui.button_states(180, 42, "Options", 19), "save_options", indent="      "),
               button_xml(folder, "menu", 310, 520, ui.button_states(180, 42, "Menu", 19), "save_menu", indent="      "),
               button_xml(folder, "resume", 560, 520, ui.button_states(180, 42, "Back to game", 19), "save_resume",
                          indent="      ")]
    slots = []
    load_pics = ui.button_states(70, 30, "Load", 15)
    save_pics = ui.button_states(70, 30, "Save", 15)
    del_pics = ui.button_states(70, 30, "Delete", 15)
    for kind, pics, dx in (("load", load_pics, BUTTONS_DX), ("save", save_pics, BUTTONS_DX + 75),
                           ("delete", del_pics, BUTTONS_DX + 150)):
        for i, (ox, oy) in enumerate(origin):
            buttons.append(button_xml(folder, "%s%d" % (kind, i + 1), ox + dx, oy + 50, pics, "save_" + kind,
                                      indent="      "))
    for i, (ox, oy) in enumerate(origin):
        n = i + 1
        slots.append('      <Button %s>\n        <StdState texture="save_%d_no.bmp"/>\n'
                     '        <HighlightState texture="save_%d_hg.bmp"/>\n        <PressedState texture="save_%d_hg.bmp"/>\n'
                     '      </Button>\n' % (attrs(ID="slot%d" % n, x=ox, y=oy), n, n, n))
    # the thumbnail's frame is drawn 14 to the left of and 10 above its 103 x 77 thumbnail:
    # 131 x 97 pictures, the thumbnail's place clear, the frame a band around it that stays
    # left of the slot's buttons and name (15 pixels right of the thumbnail)
    frame = []
    for state in range(3):
        s, c = P.surface(131, 97)
        c.rectangle(6, 4, 119, 89)
        c.rectangle(14, 10, 103, 77)  # the thumbnail's place stays clear
        c.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
        c.set_source_rgba(*P.hexc(("#2a2030", "#3a2c28", "#201820")[state]))
        c.fill()
        c.rectangle(7.5, 5.5, 116, 86)
        c.set_fill_rule(cairo.FILL_RULE_WINDING)
        P.stroke(c, (ui.BRASS, ui.GLOW, "#806030")[state], 3)
        c.rectangle(12.5, 8.5, 106, 80)
        P.stroke(c, "#101018", 1)
        frame.append(P.to_pil(s))
    frame_xml = button_xml(folder, "frame", 0, 0, frame, "save_frame", indent="  ")
    xml = ('<SaveScreen>\n  <Background texture="save_background.png"/>\n'
           '  <MainPanel X="%d" Y="%d" texture="save_panel.png"/>\n' % (px, py)
           # the scale the typing measures a name at (0.85): a name typed to the end of its
           # field is then drawn whole, not cut after its first line
           + '  <Font color="FFF0E6CC" scale="%f"/>\n' % 0.85
           + '  <Buttons>\n' + array_xml(buttons, "    ") + '  </Buttons>\n' + frame_xml
           + '  <Slots>\n' + array_xml(slots, "    ") + '  </Slots>\n</SaveScreen>\n')
    write_text(xml, folder, "saveconfig.xml")
    write_text("<Saves>\n" + "".join('  <SaveName name=" "/>\n' for _ in range(8)) + "</Saves>\n", folder, "savenames.xml")


def options_screen():
    folder = os.path.join("usermenu_scr", "options")
    # The screen is drawn alone, so its picture is the whole screen: the menu's harbour with
    # the panel over it, and the menu's clouds and gulls keep drifting on top.
    X, Y = 100, 80
    s, c = P.surface(800, 600)
    town = town_picture(title=False)
    c.set_source_surface(cairo.ImageSurface.create_for_data(
        bytearray(town.convert("RGBA").tobytes("raw", "BGRA")), cairo.FORMAT_ARGB32, 800, 600), 0, 0)
    c.paint()
    c.rectangle(0, 0, 800, 600)
    c.set_source_rgba(0.02, 0.03, 0.08, 0.35)
    c.fill()
    c.translate(X, Y)
    # opaque: the harbour behind must not show through the options
    ui.panel(c, 2, 2, 596, 436, alpha=1.0)
    ui.centred_text(c, 0, 12, 600, 40, "Options", 28, "#f5d08a")
    for k, label in enumerate(("Music", "Effects", "Speech")):
        P.text(c, 40, 96 + k * 60, label, 20, ui.CREAM, bold=True)
    P.text(c, 40, 290, "Display", 20, ui.CREAM, bold=True)
    P.text(c, 40, 340, "Speech as", 20, ui.CREAM, bold=True)
    save(P.to_pil(s).convert("RGB"), folder, "options_panel.jpg")
    back = button_xml(folder, "back", X + 220, Y + 380, ui.button_states(160, 42, "Back", 19), "options_back", indent="  ")
    win = button_xml(folder, "windowed", X + 190, Y + 268, ui.check_states(170, 34, "Window"), "options_window",
                     tag="CheckButton", check=1, indent="  ")
    full = button_xml(folder, "fullscreen", X + 370, Y + 268, ui.check_states(190, 34, "Full screen"), "options_full",
                      tag="CheckButton", check=0, indent="  ")
    # volume sliders: a groove tiled up to the knob in brass and after it in navy
    for name, col in (("fence_up", "#c8a050"), ("fence_down", "#2c3a66")):
        s, c = P.surface(16, 28)
        c.rectangle(0, 10, 16, 8)
        P.fill(c, col)
        c.rectangle(0, 10, 16, 1)
        P.fill(c, "#101420")
        save(P.to_pil(s), folder, name + ".png")
    # the ends of the track: the groove's rounded caps in the groove's own colours, no taller
    # than the groove, so that nothing but the knob looks as if it could be pressed (only the
    # knob of a volume slider moves)
    ends = []
    for k, col in enumerate(("#c8a050", "#2c3a66")):
        s, c = P.surface(28, 28)
        cap = 18 if k == 0 else 10  # the round end's centre: the far side of each picture
        c.rectangle(cap if k == 0 else 0, 10, 10 if k == 0 else cap, 8)
        c.arc(cap, 14, 4, 0, 2 * math.pi)
        P.fill(c, col)
        c.rectangle(cap if k == 0 else 0, 10, 10 if k == 0 else cap, 1)
        P.fill(c, "#101420")
        picture = P.to_pil(s)
        ends.append([picture, picture, picture])
    knob = []
    for state in range(3):
        s, c = P.surface(20, 28)
        ui.rounded(c, 2, 1, 16, 26, 5)
        c.set_source_rgba(*P.hexc(("#e0c070", "#ffe090", "#a08040")[state]))
        c.fill_preserve()
        P.stroke(c, "#3a2a10", 2)
        knob.append(P.to_pil(s))
    sliders = []
    for k, value in enumerate((0.8, 0.9, 1.0)):
        sx, sy = X + 190, Y + 74 + k * 60
        inner = (button_xml(folder, "left", sx, sy, ends[0], "slider_minus", indent="        ")
                 + button_xml(folder, "right", sx + 330, sy, ends[1], "slider_plus", indent="        ")
                 + button_xml(folder, "knob", sx + 28, sy, knob, "slider_knob", indent="        "))
        sliders.append('      <SliderEx %s>\n        <FenceUp texture="fence_up.png"/>\n'
                       '        <FenceDown texture="fence_down.png"/>\n%s      </SliderEx>\n'
                       % (attrs(X=sx + 28, Y=sy, value="%f" % value), inner))
    group = []
    for k, (label, w) in enumerate((("Balloons", 150), ("Subtitles", 150), ("Nothing", 140))):
        group.append(button_xml(folder, "speech%d" % k, X + 190 + k * 130, Y + 318, ui.check_states(w, 34, label, 16),
                                "options_speech%d" % k, tag="CheckButton", check=1 if k == 0 else 0, indent="      "))
    xml = ('<OptionsScreen>\n  <MainPanel X="0" Y="0" texture="options_panel.jpg"/>\n' + back + win + full
           + '  <Sliders>\n' + array_xml(sliders, "    ") + '  </Sliders>\n  <CheckButtons>\n' + array_xml(group, "    ")
           + '  </CheckButtons>\n</OptionsScreen>\n')
    write_text(xml, folder, "optionsconfig.xml")


def message_box():
    folder = os.path.join("usermenu_scr", "message")
    s, c = P.surface(440, 200)
    # opaque: the menu's labels behind the box must not show through its question
    ui.panel(c, 2, 2, 436, 196, alpha=1.0)
    save(P.to_pil(s), folder, "message_panel.png")
    X, Y = 180, 200
    yes = button_xml(folder, "yes", X + 60, Y + 138, ui.button_states(130, 40, "Yes", 19), "message_yes", indent="  ")
    no = button_xml(folder, "no", X + 250, Y + 138, ui.button_states(130, 40, "No", 19), "message_no", indent="  ")
    xml = ('<MessageBox>\n  <MainPanel X="%d" Y="%d" texture="message_panel.png"/>\n' % (X, Y)
           + '  <Font color="FFF0E6CC" scale="%f"/>\n' % 1.0
           + '  <TextArea x0="%d" y0="%d" x1="%d" y1="%d"/>\n' % (X + 30, Y + 30, X + 410, Y + 125) + yes + no
           + '</MessageBox>\n')
    write_text(xml, folder, "messagebox.xml")


CREDITS = [" The Dark Lighthouse", "a sample game for Vantrelle", "", " Story", "Tevo and Bramsel", "", " Pictures",
           "drawn with Cairo and Pillow", "characters rendered with Blender", "", " Music",
           "written as MIDI, played by FluidSynth", "with the FluidR3 GM sound font", "", " Voices",
           "spoken by eSpeak NG, shaped with SoX", "", " Fonts", "DejaVu Sans and DejaVu Serif", "",
           " Cast", "Tevo, a young sailor", "Bramsel, his hungry friend", "Olla, the fishmonger", "Captain Rusk",
           "a gull with a key", "", " Thank you for playing!", "", ""]


# The credits' text area starts just below the panel's title plate.
CREDITS_TOP = 96


def credits_screen():
    folder = os.path.join("usermenu_scr", "authors")
    s, c = P.surface(800, 600)
    # The panel is drawn over the scrolling names: a frame whose opaque title plate at the top
    # covers the names as they scroll out of the text area, so none shows above it.
    fx, fy, fw, fh = 180, 40, 440, 490
    ui.rounded(c, fx, fy, fw, fh, 16)
    c.save()
    c.clip()
    g = cairo.LinearGradient(0, fy, 0, CREDITS_TOP)
    g.add_color_stop_rgba(0, *P.hexc("#222c50"))
    g.add_color_stop_rgba(1, *P.hexc("#141a30"))
    c.rectangle(fx, fy, fw, CREDITS_TOP - fy)
    c.set_source(g)
    c.fill()
    c.restore()
    c.rectangle(fx, CREDITS_TOP - 2, fw, 2)
    P.fill(c, ui.BRASS)
    ui.centred_text(c, fx, fy + 6, fw, CREDITS_TOP - fy - 10, "Credits", 26, "#f5d08a")
    ui.rounded(c, fx, fy, fw, fh, 16)
    P.stroke(c, ui.BRASS, 3)
    save(P.to_pil(s), folder, "authors_panel.png")
    back = button_xml(folder, "back", 320, 545, ui.button_states(160, 42, "Back", 19), "authors_back", indent="  ")
    slides = []
    for k, seed in enumerate(("slide1", "slide2", "slide3")):
        pic = town_picture(seed=seed, title=False)
        if k == 1:
            pic = HA.lighthouse_beam_picture().convert("RGBA")
        if k == 2:
            pic = Image.open(os.path.join(D, "locations", "AKT1", "Koniec", "Koniec.jpg")).convert("RGBA")
        # an opaque band behind the scrolling names keeps them readable over every slide
        bs, bc = P.surface(*pic.size)
        ui.rounded(bc, fx, fy, fw, fh, 16)
        bc.set_source_rgba(14 / 255, 18 / 255, 36 / 255, 1.0)
        bc.fill()
        pic = Image.alpha_composite(pic.convert("RGBA"), P.to_pil(bs))
        save(pic.convert("RGB"), folder, "slide%d.jpg" % (k + 1))
        slides.append('      <Image %s/>\n' % attrs(ID="slide%d" % (k + 1), x=0, y=0, texture="slide%d.jpg" % (k + 1),
                                                        speed="%f" % 0.0, moveleft=0))
    title = fonts.make_font(out(folder, "x")[:-2], "font_title", "DejaVuSerif-Bold.ttf", 22, 32)
    names = fonts.make_font(out(folder, "x")[:-2], "font_names", "DejaVuSerif.ttf", 18, 24)
    authors = "".join('    <Author %s/>\n' % attrs(name=line) for line in CREDITS)
    xml = ('<AuthorsScreen>\n  <MainPanel X="0" Y="0" texture="authors_panel.png">\n'
           '    <Texture texture="authors_panel.png"/>\n  </MainPanel>\n' + back
           + '  <Images fadeingtime="%f">\n' % 2.0 + array_xml(slides, "    ") + '  </Images>\n'
           + '  <TextArea x0="200" y0="%d" x1="600" y1="%d" lines="12" time="%f"/>\n' % (CREDITS_TOP, fy + fh - 18, 60.0)
           + '  <Authors>\n' + authors + '  </Authors>\n'
           + '  <FontTitle %s/>\n' % attrs(fontfilename=title[0], datfilename=title[1], color="FFF5D08A", scale="%f" % 1.0)
           + '  <FontAuthors %s/>\n' % attrs(fontfilename=names[0], datfilename=names[1], color="FFF0E6CC", scale="%f" % 1.0)
           + '</AuthorsScreen>\n')
    write_text(xml, folder, "authorsconfig.xml")


def popups():
    folder = "popups"
    fill = (1.0, 0.98, 0.92)
    line = (0.16, 0.14, 0.22)
    R = 14
    # The outline lies INSET px inside the body picture, transparent outside it: a balloon pushed
    # against the picture's edge keeps a gap there instead of touching it.
    INSET = 2

    def piece(w, h, draw):
        s, c = P.surface(w, h)
        draw(c)
        return P.to_pil(s)

    def corner(cx, cy):
        def draw(c):
            c.rectangle(0, 0, R, R)
            c.clip()
            c.arc(cx, cy, R - 1.5 - INSET, 0, 2 * math.pi)
            c.set_source_rgb(*fill)
            c.fill_preserve()
            c.set_source_rgb(*line)
            c.set_line_width(2.5)
            c.stroke()
        return piece(R, R, draw)

    def edge(horizontal, at):
        # filled on the inner side of the line: after it on a left or top edge, before it on a
        # right or bottom one
        lo, hi = (at, R) if at < R / 2 else (0, at + 2.5)

        def draw(c):
            c.set_source_rgb(*fill)
            if horizontal:
                c.rectangle(0, lo, R, hi - lo)
            else:
                c.rectangle(lo, 0, hi - lo, R)
            c.fill()
            c.set_source_rgb(*line)
            if horizontal:
                c.rectangle(0, at, R, 2.5)
            else:
                c.rectangle(at, 0, 2.5, R)
            c.fill()
        return piece(R, R, draw)
    near, far = 0.25 + INSET, R - 2.75 - INSET
    pics = {"borderL.png": edge(False, near), "borderR.png": edge(False, far), "borderU.png": edge(True, near),
            "borderD.png": edge(True, far), "cornerLU.png": corner(R, R), "cornerRU.png": corner(0, R),
            "cornerLD.png": corner(R, 0), "cornerRD.png": corner(0, 0)}

    def bubble(c):
        c.arc(8, 7, 5.5, 0, 2 * math.pi)
        c.set_source_rgb(*fill)
        c.fill_preserve()
        c.set_source_rgb(*line)
        c.set_line_width(2)
        c.stroke()
    pics["think_tail.png"] = piece(16, 14, bubble)

    def spike(c):
        P.poly(c, [(2, 2), (22, 6), (12, 12), (24, 22), (6, 14)])
        c.set_source_rgb(*fill)
        c.fill_preserve()
        c.set_source_rgb(*line)
        c.set_line_width(2)
        c.stroke()
    pics["scream_tail.png"] = piece(26, 24, spike)
    for name, img in pics.items():
        save(img, folder, name)
    body = attrs(borderL="borderL.png", borderR="borderR.png", borderU="borderU.png", borderD="borderD.png",
                 cornerLU="cornerLU.png", cornerRU="cornerRU.png", cornerLD="cornerLD.png", cornerRD="cornerRD.png")
    kinds = [("POPUP_SPEAK", ""), ("POPUP_THINK", "think_tail.png"), ("POPUP_SCREAM", "scream_tail.png"),
             ("POPUP_NOTAIL", "")]
    # The margins keep the text clear of the inset outline. With the 28 px rows of the popup
    # font, a vertical margin of 6 leaves the text area 1 px over whole rows, and the glyphs
    # sit low in their cells (top 5), so a balloon's first line has about as much room above
    # it as its last has below.
    rows = "".join('  <Popup %s %s tail="%s"/>\n' % (attrs(kind=k, marginH=9, marginV=6, tailOn=1 if t else 0,
                                                              clientColor="FFFFFAEB"), body, t) for k, t in kinds)
    pf = fonts.make_font(out(folder, "x")[:-2], "font_popup", "DejaVuSans-Bold.ttf", 15, 24, spacing=0, top=5)
    sf = fonts.make_font(out(folder, "x")[:-2], "font_subtitle", "DejaVuSans-Bold.ttf", 19, 32)
    xml = ('<Narrator>\n  <Show popup="1" subtitle="0"/>\n'
           # The starting text area: the balloon shrinks from it, trading width for height only
           # every third step while it loses height, so a tall start is what lets a short line
           # get a narrow balloon; no line of the acts is then cut inside a word.
           '  <PopupSettings color="FFFFFFFF" bordercolor="FF28243A" width="300" height="240" fadingtime="%f"/>\n' % 0.3
           + rows
           + '  <PopupFont %s/>\n' % attrs(fontfilename=pf[0], datfilename=pf[1], scale="%f" % 1.0, color="FF2A2440")
           + '  <SubtitleFont %s/>\n' % attrs(fontfilename=sf[0], datfilename=sf[1], scale="%f" % 1.0, color="FFFFF0C8",
                                              backgroundColor="FF000000")
           + '  <SubtitleArea x0="%f" y0="%f" x1="%f" y1="%f" lines="2"/>\n' % (40, 520, 760, 590)
           + '</Narrator>\n')
    write_text(xml, folder, "popups.xml")


# ---------------------------------------------------------------------------------------
# inventory, items and cursors

def item_picture(kind, size):
    s, c = P.surface(size, size)
    k = size / 80.0
    c.scale(k, k)
    if kind == "coin":
        c.arc(40, 40, 24, 0, 2 * math.pi)
        P.fill(c, "#e0b030")
        c.arc(40, 40, 19, 0, 2 * math.pi)
        P.stroke(c, "#a07818", 2.5)
        P.text(c, 33, 49, "1", 24, "#8a6010", bold=True)
        HA.glint(c, 28, 26, 7, 0.9)
    elif kind == "fish":
        c.save()
        c.translate(38, 42)
        c.rotate(-0.4)
        c.save()
        c.scale(28, 11)
        c.arc(0, 0, 1, 0, 2 * math.pi)
        c.restore()
        P.fill(c, "#9fb1bf")
        P.poly(c, [(24, 0), (40, -12), (38, 12)])
        P.fill(c, "#7a8e9e")
        c.arc(-18, -3, 3, 0, 2 * math.pi)
        P.fill(c, "#101418")
        c.move_to(-12, -9)
        c.curve_to(-6, 0, -6, 4, -12, 9)
        P.stroke(c, "#6a7a88", 1.5)
        c.restore()
    elif kind == "key":
        c.arc(22, 40, 12, 0, 2 * math.pi)
        P.stroke(c, "#e8c040", 6)
        c.rectangle(33, 37, 36, 6)
        c.rectangle(58, 42, 5, 12)
        c.rectangle(66, 42, 5, 9)
        P.fill(c, "#e8c040")
    elif kind == "oilcan":
        c.rectangle(20, 26, 34, 40)
        P.fill(c, "#b8322a")
        c.rectangle(20, 26, 34, 40)
        P.stroke(c, "#3a0e0a", 2)
        P.poly(c, [(52, 32), (70, 14), (73, 17), (56, 38)])
        P.fill(c, "#9a9aa4")
        c.arc(37, 26, 10, math.pi, 2 * math.pi)
        P.stroke(c, "#2a2a30", 3)
        P.text(c, 24, 54, "OIL", 12, "#f0e0c0", bold=True)
    elif kind in ("wick", "soaked_wick", "rope"):
        col = {"wick": "#ece0b8", "soaked_wick": "#8a6a2a", "rope": "#c8a878"}[kind]
        for k2 in range(4):
            c.save()
            c.translate(40, 44)
            c.scale(24 - k2 * 4, 12 - k2 * 2)
            c.arc(0, 0, 1, 0, 2 * math.pi)
            c.restore()
            P.stroke(c, col, 4 if kind == "rope" else 3)
        c.move_to(58, 44)
        c.curve_to(66, 54, 60, 64, 70, 70)
        P.stroke(c, col, 4 if kind == "rope" else 3)
        if kind == "soaked_wick":
            for (x, y) in ((30, 60), (46, 62)):
                c.arc(x, y, 3, 0, 2 * math.pi)
                P.fill(c, "#6a4a10")
    else:
        c.arc(40, 40, 20, 0, 2 * math.pi)
        P.stroke(c, ui.BRASS, 4)
        P.text(c, 33, 50, "?", 28, ui.CREAM, bold=True)
    return P.to_pil(s)


ITEMS = ["coin", "fish", "key", "oilcan", "wick", "soaked_wick", "rope"]


def inventory():
    folder = "inventory_scr"
    bg = Image.new("RGBA", (800, 600), (6, 8, 20, 120))
    save(bg, folder, "inventory_background.png")
    X, Y = 110, 150
    s, c = P.surface(580, 300)
    # opaque: the location behind must not show through the items
    ui.panel(c, 2, 2, 576, 296, alpha=1.0)
    ui.centred_text(c, 0, 8, 580, 34, "Inventory", 22, "#f5d08a")
    for r in range(2):
        for col in range(4):
            x, y = 36 + col * 96, 52 + r * 104
            ui.rounded(c, x - 4, y - 4, 88, 88, 8)
            c.set_source_rgba(0, 0, 0, 0.3)
            c.fill()
    save(P.to_pil(s), folder, "inventory_panel.png")
    s, c = P.surface(96, 96)
    ui.rounded(c, 3, 3, 90, 90, 10)
    P.stroke(c, ui.GLOW, 4)
    save(P.to_pil(s), folder, "inventory_highlight.png")

    def cursor_picture(kind):
        # A dark ring inside a white one: the held item stays visible over anything, its own
        # picture in the inventory included (the same colours would swallow a plain copy).
        return common.outline(common.outline(item_picture(kind, 44), (20, 16, 28), 2), (255, 255, 255), 1)
    for kind in ITEMS:
        save(item_picture(kind, 80), folder, "item_%s.png" % kind)
        save(cursor_picture(kind), folder, "cursor_%s.png" % kind)
    save(item_picture("default", 80), folder, "default.png")
    save(cursor_picture("default"), folder, "default_kurs.png")

    def map_icon(c, st):
        P.poly(c, [(10, 14), (20, 10), (30, 14), (40, 10), (40, 36), (30, 40), (20, 36), (10, 40)])
        P.fill(c, "#e8dcb8")
        c.move_to(14, 30)
        c.line_to(24, 20)
        c.line_to(34, 26)
        P.stroke(c, "#a83228", 2)

    def back_icon(c, st):
        P.poly(c, [(12, 25), (26, 12), (26, 20), (38, 20), (38, 30), (26, 30), (26, 38)])
        P.fill(c, ui.CREAM)
    buttons = [button_xml(folder, "mapa", X + 470, Y + 60, ui.icon_button_states(50, 50, map_icon), "inv_map",
                          indent="      "),
               button_xml(folder, "powrot", X + 470, Y + 190, ui.icon_button_states(50, 50, back_icon), "inv_back",
                          indent="      ")]
    fence = Image.new("RGBA", (12, 180), (0, 0, 0, 0))
    s, c = P.surface(12, 180)
    ui.rounded(c, 2, 0, 8, 180, 4)
    P.fill(c, "#0e1224")
    save(P.to_pil(s), folder, "scroll_fence.png")
    up = ui.icon_button_states(24, 24, lambda c, st: (P.poly(c, [(6, 15), (12, 8), (18, 15)]), P.fill(c, ui.CREAM)))
    down = ui.icon_button_states(24, 24, lambda c, st: (P.poly(c, [(6, 9), (12, 16), (18, 9)]), P.fill(c, ui.CREAM)))
    knob = []
    for st in range(3):
        s, c = P.surface(20, 30)
        ui.rounded(c, 1, 1, 18, 28, 5)
        c.set_source_rgba(*P.hexc(("#c8a050", "#ffe090", "#a08040")[st]))
        c.fill()
        knob.append(P.to_pil(s))
    sx, sy = X + 440, Y + 50
    slider = ('  <Slider X="%d" Y="%d">\n    <Fence texture="scroll_fence.png"/>\n' % (sx, sy + 24)
              + button_xml(folder, "up", sx - 6, sy, up, "scroll_up", indent="    ")
              + button_xml(folder, "down", sx - 6, sy + 204, down, "scroll_down", indent="    ")
              + button_xml(folder, "knob", sx - 4, sy + 24, knob, "scroll_knob", indent="    ") + '  </Slider>\n')
    xml = ('<InventoryScreen>\n <Inventory>\n  <Background texture="inventory_background.png"/>\n'
           '  <Slots %s>\n    <HighlightFrame texture="inventory_highlight.png"/>\n  </Slots>\n'
           % attrs(leftMargin=36, topMargin=52, HSpacing=16, VSpacing=24, HCount=4, VCount=2)
           + '  <MainPanel X="%d" Y="%d" texture="inventory_panel.png"/>\n' % (X, Y)
           + '  <Buttons>\n' + array_xml(buttons, "    ") + '  </Buttons>\n' + slider
           + ' </Inventory>\n</InventoryScreen>\n')
    write_text(xml, folder, "Inventoryconfig.xml")


def cursors():
    folder = "cursors"
    shapes = [("NormalCursor", "kursor"), ("OutCursor", "wyjscie"), ("WalkCursor", "nogi"), ("HandCursor", "reka"),
              ("MouthCursor", "usta"), ("EyeCursor", "oko"), ("MoveCursor", "ruch")]

    def outline_draw(c, fillc="#f0e6cc"):
        c.set_source_rgba(*P.hexc(fillc))
        c.fill_preserve()
        P.stroke(c, "#18142a", 2)

    def draw(name, c, i):
        pulse = (0, 1, 2, 1)[i]
        if name == "kursor":
            P.poly(c, [(3, 3), (3, 30), (10, 23), (15, 34), (20, 32), (15, 21), (25, 21)])
            outline_draw(c)
            return (3, 3)
        if name == "wyjscie":
            # a door with an arrow through it, pointing neither left nor right: one shape
            # serves the exits on every side
            c.rectangle(9, 4, 18, 30)
            outline_draw(c, "#5a3620")
            P.poly(c, [(18, 7 - pulse), (26, 16 - pulse), (10, 16 - pulse)])
            outline_draw(c, ui.GLOW)
            c.rectangle(15, 16 - pulse, 6, 11)
            outline_draw(c, ui.GLOW)
            return (18, 19)
        if name == "nogi":
            for (x, y) in ((8, 22 - pulse), (22, 12 + pulse)):
                c.save()
                c.translate(x, y)
                c.scale(5, 8)
                c.arc(0, 0, 1, 0, 2 * math.pi)
                c.restore()
                outline_draw(c)
            return (17, 20)
        if name == "reka":
            c.rectangle(10, 14, 16, 18)
            for k in range(4):
                c.rectangle(10 + k * 4, 4 + (k % 2) * 2 - (pulse if k == 1 else 0), 4, 14)
            c.rectangle(5, 18, 6, 4)
            outline_draw(c, "#f0c8a0")
            return (13, 5)
        if name == "usta":
            c.save()
            c.translate(18, 18)
            c.scale(14, 6 + pulse)
            c.arc(0, 0, 1, 0, 2 * math.pi)
            c.restore()
            outline_draw(c, "#c83a3a")
            c.rectangle(8, 17, 20, 2)
            P.fill(c, "#3a0a0a")
            return (18, 18)
        if name == "oko":
            c.save()
            c.translate(18, 18)
            c.scale(15, 9)
            c.arc(0, 0, 1, 0, 2 * math.pi)
            c.restore()
            outline_draw(c, "#ffffff")
            c.arc(18 + pulse - 1, 18, 5, 0, 2 * math.pi)
            P.fill(c, "#2a5a9a")
            c.arc(18 + pulse - 1, 18, 2, 0, 2 * math.pi)
            P.fill(c, "#000000")
            return (18, 18)
        for a in range(4):
            c.save()
            c.translate(18, 18)
            c.rotate(a * math.pi / 2)
            P.poly(c, [(-4, -6), (4, -6), (4, -11 - pulse), (8, -11 - pulse), (0, -17 - pulse), (-8, -11 - pulse),
                       (-4, -11 - pulse)])
            c.restore()
            outline_draw(c)
        return (18, 18)
    for attr, name in shapes:
        frames, hot = [], None
        for i in range(4):
            s, c = P.surface(36, 36)
            hot = draw(name, c, i)
            frames.append(P.to_pil(s))
        common.write_animation(name, frames, 6.0, [([0], 1), ([3], 1), ([1, 2], 1)], hot,
                               folder=os.path.join(D, folder, name), popup=hot)
    root_attrs = attrs(**{a: n for a, n in shapes})
    write_text('<GameCursor %s>\n  <GameCursor %s/>\n</GameCursor>\n' % (root_attrs, root_attrs), folder, "cursors.xml")


# ---------------------------------------------------------------------------------------
# maps, act intro, loading picture

def map_button(label, kind):
    """Location marker with its name: normal, highlight, pressed."""
    out_ = []
    for st in range(3):
        s, c = P.surface(210, 44)
        col = ("#a83228", "#e05a30", "#702018")[st]
        c.arc(16, 22, 10, 0, 2 * math.pi)
        c.set_source_rgba(*P.hexc(col))
        c.fill_preserve()
        P.stroke(c, "#2a1a10", 2)
        c.arc(16, 22, 3.5, 0, 2 * math.pi)
        P.fill(c, "#f0e0c0")
        P.text(c, 33, 28, label, 17, ("#2a1a10", "#7a2a10", "#2a1a10")[st], bold=True)
        out_.append(P.to_pil(s))
    return out_


def parchment(w, h, seed):
    r = common.rng(seed)
    s, c = P.surface(w, h)
    P.vgrad(c, 0, 0, w, h, [(0, "#e8d8b0"), (1, "#d8c090")])
    for _ in range(400):
        c.arc(r.uniform(0, w), r.uniform(0, h), r.uniform(1, 6), 0, 2 * math.pi)
        c.set_source_rgba(0.5, 0.35, 0.15, r.uniform(0.02, 0.08))
        c.fill()
    return s, c


def maps():
    # Gullhaven for the prolog
    folder = os.path.join("map_scr", "PROLOG")
    s, c = parchment(800, 600, "map_prolog")
    P.poly(c, [(0, 0), (330, 0), (300, 200), (360, 380), (250, 600), (0, 600)])
    P.fill(c, "#9ab8c8")
    for k in range(30):
        c.move_to(20 + (k * 37) % 260, 40 + k * 18)
        c.rel_curve_to(8, -5, 16, 5, 24, 0)
        P.stroke(c, "#5a7a90", 1.2)
    P.poly(c, [(330, 0), (800, 0), (800, 600), (250, 600), (360, 380), (300, 200)])
    P.fill(c, "#d8c89a")
    for (x, y) in ((420, 300), (460, 320), (500, 300), (430, 350), (480, 360), (530, 340)):
        c.rectangle(x, y, 26, 20)
        P.fill(c, "#a07050")
    c.move_to(380, 420)
    c.curve_to(450, 380, 500, 330, 560, 250)
    c.curve_to(580, 200, 570, 150, 560, 110)
    P.stroke(c, "#8a6a44", 3)
    c.rectangle(632, 70, 16, 40)
    P.fill(c, "#f0f0f0")
    c.rectangle(632, 84, 16, 8)
    P.fill(c, "#a83228")
    P.text(c, 460, 560, "Gullhaven", 40, "#5a3a1a", font="DejaVu Serif", bold=True, italic=True)
    save(P.to_pil(s).convert("RGB"), folder, "map_background.jpg")
    s, c = P.surface(800, 600)
    c.rectangle(6, 6, 788, 588)
    P.stroke(c, "#6a4a24", 10)
    save(P.to_pil(s), folder, "map_panel.png")
    # A place's hover label is written under the pointer, down to about 50 pixels below the
    # place's button: the next place down starts below that, so a label never covers it.
    places = [("quay", "The Quay", 340, 420), ("market", "Fish Market", 470, 250), ("lighthouse", "Lighthouse Steps", 575, 128),
              ("lamp_room", "The Lamp Room", 575, 30)]
    buttons = [button_xml(folder, ident, x, y, map_button(label, ident), "map_" + ident, indent="      ")
               for ident, label, x, y in places]

    def back_icon(c, st):
        P.poly(c, [(12, 25), (26, 12), (26, 20), (38, 20), (38, 30), (26, 30), (26, 38)])
        P.fill(c, ui.CREAM)
    back = ui.icon_button_states(50, 50, back_icon)
    buttons.append(button_xml(folder, "powrot", 730, 530, back, "map_back", indent="      "))
    xml = ('<MapScreen>\n <Map>\n  <Background texture="map_background.jpg"/>\n'
           '  <MainPanel X="0" Y="0" texture="map_panel.png"/>\n  <Buttons>\n' + array_xml(buttons, "    ")
           + '  </Buttons>\n </Map>\n</MapScreen>\n')
    write_text(xml, folder, "mapconfig.xml")
    # the ferry's chart for act 1
    folder = os.path.join("map_scr", "AKT1")
    s, c = parchment(800, 600, "map_akt1")
    c.rectangle(40, 40, 720, 520)
    P.fill(c, "#b8ccd0")
    for k in range(12):
        c.move_to(40, 60 + k * 42)
        c.line_to(760, 60 + k * 42)
        P.stroke(c, (0.4, 0.5, 0.6, 0.3), 1)
    c.move_to(120, 470)
    c.curve_to(300, 300, 500, 400, 680, 140)
    c.set_dash([10, 8])
    P.stroke(c, "#a83228", 3)
    c.set_dash([])
    # bottom left, clear of the back button in the bottom right corner
    P.text(c, 60, 540, "The ferry home", 30, "#3a2a1a", font="DejaVu Serif", bold=True, italic=True)
    save(P.to_pil(s).convert("RGB"), folder, "map_background.jpg")
    s, c = P.surface(800, 600)
    c.rectangle(6, 6, 788, 588)
    P.stroke(c, "#6a4a24", 10)
    save(P.to_pil(s), folder, "map_panel.png")
    places = [("ferry_deck", "Ferry Deck", 300, 285), ("cabin", "The Cabin", 300, 385), ("Koniec", "Home at Last", 560, 120)]
    buttons = [button_xml(folder, ident, x, y, map_button(label, ident), "map_" + ident, indent="      ")
               for ident, label, x, y in places]
    buttons.append(button_xml(folder, "powrot", 730, 530, back, "map_back", indent="      "))
    xml = ('<MapScreen>\n <Map>\n  <Background texture="map_background.jpg"/>\n'
           '  <MainPanel X="0" Y="0" texture="map_panel.png"/>\n  <Buttons>\n' + array_xml(buttons, "    ")
           + '  </Buttons>\n </Map>\n</MapScreen>\n')
    write_text(xml, folder, "mapconfig.xml")


def act_intro():
    folder = "act_intro"
    r = common.rng("act_intro")
    names = []
    for k in range(6):
        # a storm over the sea, lightning on frames 1 and 4
        s, c = P.surface(800, 600)
        P.vgrad(c, 0, 0, 800, 420, [(0, "#06060e"), (1, "#1c1a30")])
        P.sea(c, 0, 800, 420, 600, r, dark="#05080f", light="#1c2438")
        if k in (1, 4):
            c.rectangle(0, 0, 800, 420)
            c.set_source_rgba(0.8, 0.8, 1.0, 0.25)
            c.fill()
            x = 200 + k * 90
            c.move_to(x, 0)
            for j in range(8):
                x += r.uniform(-30, 30)
                c.line_to(x, (j + 1) * 50)
            P.stroke(c, "#f0f0ff", 3)
        P.poly(c, [(520, 420), (560, 330), (700, 320), (760, 420)])
        P.fill(c, "#0c0a14")
        c.rectangle(626, 230, 18, 96)
        P.fill(c, "#1e1a28")
        # The lighthouse stays dark: both acts open with this storm, and the story lights it
        # only at the end of the prologue (the first act's title card shows it shining).
        name = "intro_%d.jpg" % (k + 1)
        last = P.to_pil(s)
        save(last.convert("RGB"), folder, name)
        names.append(name)
    P.glow(c, 635, 232, 120, "#fff0b0", 0.8)
    lit = P.to_pil(s)
    titles = []
    # the titles in the game's language; the cards keep the file names the acts show them by
    for k, (text, card_name) in enumerate((("Prologue", "title_prolog"), ("Act 1", "title_akt1"))):
        s, c = P.surface(520, 150)
        c.select_font_face("DejaVu Serif", cairo.FONT_SLANT_ITALIC, cairo.FONT_WEIGHT_BOLD)
        c.set_font_size(76)
        tw = c.text_extents(text).x_advance
        for dx, dy, col in ((4, 4, (0, 0, 0, 0.7)), (0, 0, P.hexc("#f5d08a"))):
            c.move_to((520 - tw) / 2 + dx, 100 + dy)
            c.set_source_rgba(*col)
            c.show_text(text)
        name = "title_%d.png" % k
        title = P.to_pil(s)
        save(title, folder, name)
        titles.append(name)
        # the intro's last frame, held by the act's first arrival clip ("showpicture") so the
        # title stays long enough to be read once the act has loaded; after the prologue the
        # lighthouse shines on it
        card = (lit if k == 1 else last).copy()
        card.alpha_composite(title, ((800 - 520) // 2, (600 - 150) // 2))
        save(card.convert("RGB"), "static", card_name + ".jpg")
    a = {"BackroundFramesCount": len(names)}
    a.update({"BackgroundFrame%d" % i: n for i, n in enumerate(names)})
    a["TitlesCount"] = len(titles)
    a.update({"Title%d" % i: n for i, n in enumerate(titles)})
    a["TitleStart"] = 0  # the title from the first frame: loading is short
    write_text('<ActBeginVisualization>\n  <ActBeginVisualization %s/>\n</ActBeginVisualization>\n' % attrs(**a),
               folder, "act_intro.xml")


def loader():
    s, c = P.surface(420, 120)
    ui.panel(c, 2, 2, 416, 116)
    c.rectangle(40, 30, 16, 60)
    P.fill(c, "#e8e0e0")
    c.rectangle(40, 44, 16, 10)
    P.fill(c, "#a83228")
    P.glow(c, 48, 28, 30, "#fff0b0", 0.8)
    ui.centred_text(c, 70, 0, 350, 120, "Loading...", 30, ui.CREAM)
    save(P.to_pil(s), "loader", "loader.png")


def icon():
    """The program's icon for the desktop (data/linux, installed beside the .desktop entry):
    the lighthouse lit over the evening sea."""
    r = common.rng("icon")
    s, c = P.surface(128, 128)
    ui.rounded(c, 2, 2, 124, 124, 22)
    c.clip()
    P.dusk_sky(c, 128, 92, r)
    P.sea(c, 0, 128, 92, 128, r)
    P.poly(c, [(30, 100), (44, 84), (84, 84), (98, 100)])
    P.fill(c, "#2b2640")
    P.poly(c, [(54, 86), (58, 34), (70, 34), (74, 86)])
    P.fill(c, "#e8e0e0")
    for y in (46, 66):
        P.poly(c, [(56.5, y), (71.5, y), (72.2, y + 8), (55.8, y + 8)])
        P.fill(c, "#a83228")
    c.rectangle(55, 24, 18, 10)
    P.fill(c, "#1d1a2c")
    P.poly(c, [(53, 24), (64, 14), (75, 24)])
    P.fill(c, "#1d1a2c")
    P.glow(c, 64, 29, 40, "#fff0b0", 0.8)
    c.reset_clip()
    ui.rounded(c, 2, 2, 124, 124, 22)
    P.stroke(c, "#18142a", 3)
    path = os.path.join(common.ROOT, "data", "linux", "vantrelle.png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    common.save_png(P.to_pil(s), path)


if __name__ == "__main__":
    for f in (user_menu, save_screen, options_screen, message_box, credits_screen, popups, inventory, cursors, maps,
              act_intro, loader, icon):
        f()
