"""Run inside Blender (3.4, headless): renders Tevo and Bramsel as frame sequences.

    blender -b -noaudio --python tools/assets/blender_characters.py -- <work folder> [character]

Both characters are built from simple shapes hung on joint empties; every frame is posed by
code (no key frames) and rendered with Cycles on the CPU, so the output is the same on every
run. The work folder gets <animation>/<n>.png and "foot.txt" (the pixel of the foot point).
"""
import math
import os
import sys

import bpy
from bpy_extras.object_utils import world_to_camera_view
from mathutils import Vector

W, H = 150, 220           # frame size in pixels
ORTHO = 2.3               # metres shown over the frame height
SAMPLES = 24

argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
OUT = argv[0] if argv else "/tmp/vt_chars"
ONLY = argv[1] if len(argv) > 1 else None

TEVO = dict(
    name="Tevo", hip=0.92, thigh=0.45, shin=0.45, torso=0.62, hip_w=0.11, sh_w=0.21,
    girth=(0.19, 0.14), head_r=0.125, upper_arm=0.30, forearm=0.28, limb_r=0.055,
    skin=(0.93, 0.72, 0.58), hair=(0.35, 0.18, 0.08), coat=(0.10, 0.17, 0.42),
    scarf=(0.80, 0.10, 0.08), legs=(0.62, 0.50, 0.33), boots=(0.22, 0.12, 0.06),
    hat=None, beard=None, nose=0.028)
BRAMSEL = dict(
    name="Bramsel", hip=0.64, thigh=0.32, shin=0.32, torso=0.58, hip_w=0.13, sh_w=0.25,
    girth=(0.29, 0.25), head_r=0.14, upper_arm=0.26, forearm=0.24, limb_r=0.07,
    skin=(0.90, 0.64, 0.52), hair=(0.60, 0.60, 0.62), coat=(0.95, 0.70, 0.05),
    scarf=(0.12, 0.35, 0.18), legs=(0.10, 0.28, 0.16), boots=(0.06, 0.06, 0.07),
    hat=(0.95, 0.70, 0.05), beard=(0.72, 0.72, 0.74), nose=0.045)
OLLA = dict(
    name="Olla", hip=0.78, thigh=0.38, shin=0.38, torso=0.60, hip_w=0.12, sh_w=0.24,
    girth=(0.27, 0.22), head_r=0.13, upper_arm=0.28, forearm=0.26, limb_r=0.075,
    skin=(0.95, 0.70, 0.60), hair=(0.55, 0.20, 0.10), coat=(0.55, 0.15, 0.25),
    scarf=(0.90, 0.88, 0.80), legs=(0.30, 0.20, 0.25), boots=(0.15, 0.10, 0.08),
    hat=(0.20, 0.45, 0.70), hat_kind="kerchief", apron=(0.92, 0.92, 0.88), beard=None, nose=0.03)
CAPTAIN = dict(
    name="Captain", hip=0.86, thigh=0.42, shin=0.42, torso=0.62, hip_w=0.12, sh_w=0.23,
    girth=(0.24, 0.20), head_r=0.13, upper_arm=0.29, forearm=0.27, limb_r=0.065,
    skin=(0.88, 0.62, 0.50), hair=(0.9, 0.9, 0.9), coat=(0.08, 0.10, 0.22),
    scarf=(0.95, 0.95, 0.95), legs=(0.08, 0.10, 0.22), boots=(0.05, 0.05, 0.05),
    hat=(0.08, 0.10, 0.22), hat_kind="cap", beard=(0.95, 0.95, 0.95), nose=0.04)


def clear_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)


_materials = {}


def material(rgb, rough=0.65):
    key = (tuple(round(c, 3) for c in rgb), rough)
    if key in _materials:
        return _materials[key]
    m = bpy.data.materials.new("m%d" % len(_materials))
    m.use_nodes = True
    bsdf = m.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (rgb[0] ** 2.2, rgb[1] ** 2.2, rgb[2] ** 2.2, 1)
    bsdf.inputs["Roughness"].default_value = rough
    bsdf.inputs["Specular"].default_value = 0.25
    _materials[key] = m
    return m


def joint(name, loc, parent=None):
    e = bpy.data.objects.new(name, None)
    bpy.context.scene.collection.objects.link(e)
    e.location = loc
    if parent is not None:
        bpy.context.view_layer.update()
        e.parent = parent
        e.matrix_parent_inverse = parent.matrix_world.inverted()
    return e


def attach(obj, parent, rgb, smooth=True):
    obj.data.materials.append(material(rgb))
    if smooth:
        for p in obj.data.polygons:
            p.use_smooth = True
    bpy.context.view_layer.update()
    obj.parent = parent
    obj.matrix_parent_inverse = parent.matrix_world.inverted()
    return obj


def sphere(loc, scale, parent, rgb, seg=24):
    bpy.ops.mesh.primitive_uv_sphere_add(segments=seg, ring_count=seg // 2, location=loc)
    o = bpy.context.object
    o.scale = scale
    return attach(o, parent, rgb)


def capsule(top, bottom, r, parent, rgb):
    """A limb from top to bottom: a cylinder with a sphere at each end."""
    top, bottom = Vector(top), Vector(bottom)
    mid = (top + bottom) / 2
    length = (top - bottom).length
    bpy.ops.mesh.primitive_cylinder_add(vertices=16, radius=r, depth=length, location=mid)
    o = bpy.context.object
    d = (top - bottom).normalized()
    o.rotation_euler = Vector((0, 0, 1)).rotation_difference(d).to_euler()
    attach(o, parent, rgb)
    sphere(bottom, (r, r, r), parent, rgb, seg=12)
    return o


def box(loc, size, parent, rgb):
    bpy.ops.mesh.primitive_cube_add(size=1, location=loc)
    o = bpy.context.object
    o.scale = size
    bpy.ops.object.modifier_add(type="BEVEL")
    o.modifiers[-1].width = min(size) * 0.3
    o.modifiers[-1].segments = 2
    return attach(o, parent, rgb, smooth=False)


def build(c):
    J = {}
    root = J["root"] = joint("root", (0, 0, 0))
    pelvis = J["pelvis"] = joint("pelvis", (0, 0, c["hip"]), root)
    gx, gy = c["girth"]
    # torso: a squashed sphere for the belly and a coat skirt
    chest_z = c["hip"] + c["torso"]
    spine = J["spine"] = joint("spine", (0, 0, c["hip"] + 0.05), pelvis)
    sphere((0, 0, c["hip"] + c["torso"] * 0.45), (gx, gy, c["torso"] * 0.62), spine, c["coat"])
    sphere((0, 0, c["hip"] - 0.03), (gx * 0.97, gy * 0.97, 0.22), pelvis, c["coat"])
    if c.get("apron"):
        sphere((0, -gy * 0.45, c["hip"] + c["torso"] * 0.2), (gx * 0.85, gy * 0.6, c["torso"] * 0.62), spine, c["apron"])
    # buttons down the front
    for k in range(3):
        z = c["hip"] + 0.12 + k * c["torso"] * 0.22
        sphere((0, -gy * 0.98, z), (0.018, 0.012, 0.018), spine, (0.85, 0.80, 0.55), seg=8)
    # scarf / collar
    sphere((0, 0, chest_z - 0.02), (gx * 0.8, gy * 0.85, 0.07), spine, c["scarf"])
    if c["name"] == "Tevo":
        capsule((0.06, -gy * 0.8, chest_z - 0.04), (0.09, -gy * 0.9, chest_z - 0.30), 0.035, spine, c["scarf"])
    neck = J["neck"] = joint("neck", (0, 0, chest_z + 0.02), spine)
    hz = chest_z + c["head_r"] + 0.04
    sphere((0, 0, hz), (c["head_r"], c["head_r"] * 0.95, c["head_r"] * 1.08), neck, c["skin"])
    r = c["head_r"]
    # eyes, nose, mouth, ears
    for s in (-1, 1):
        sphere((s * r * 0.38, -r * 0.88, hz + r * 0.15), (r * 0.13, r * 0.08, r * 0.16), neck, (1, 1, 1), seg=10)
        sphere((s * r * 0.38, -r * 0.95, hz + r * 0.14), (r * 0.07, r * 0.05, r * 0.09), neck, (0.05, 0.05, 0.08), seg=8)
        sphere((s * r * 0.98, 0, hz), (r * 0.14, r * 0.1, r * 0.2), neck, c["skin"], seg=8)
    sphere((0, -r * 1.02, hz - r * 0.05), (c["nose"], c["nose"] * 1.2, c["nose"] * 1.1), neck, (c["skin"][0], c["skin"][1] * 0.85, c["skin"][2] * 0.85), seg=10)
    mouth = J["mouth"] = sphere((0, -r * 0.86, hz - r * 0.42), (r * 0.28, r * 0.1, r * 0.06), neck, (0.35, 0.05, 0.05), seg=10)
    if c["beard"]:
        sphere((0, -r * 0.35, hz - r * 0.62), (r * 0.92, r * 0.75, r * 0.55), neck, c["beard"])
        sphere((0, -r * 0.85, hz - r * 0.30), (r * 0.42, r * 0.16, r * 0.1), neck, c["beard"], seg=10)  # moustache
        J["mouth"].location.y -= r * 0.35
        J["mouth"].location.z -= r * 0.1
    kind = c.get("hat_kind", "souwester")
    if c["hat"] and kind == "souwester":
        # sou'wester: dome and a wide brim, longer at the back
        sphere((0, 0, hz + r * 0.45), (r * 1.12, r * 1.12, r * 0.8), neck, c["hat"])
        sphere((0, r * 0.25, hz + r * 0.3), (r * 1.7, r * 1.85, r * 0.12), neck, c["hat"])
    elif c["hat"] and kind == "kerchief":
        sphere((0, r * 0.15, hz + r * 0.25), (r * 1.1, r * 1.05, r * 1.0), neck, c["hat"])
        sphere((0, r * 0.9, hz - r * 0.3), (r * 0.35, r * 0.3, r * 0.35), neck, c["hat"], seg=10)
        for k in range(5):
            sphere((r * (-0.6 + k * 0.3), r * 0.2, hz + r * 0.95), (r * 0.08, r * 0.08, r * 0.08), neck, (1, 1, 1), seg=8)
    elif c["hat"] and kind == "cap":
        sphere((0, 0, hz + r * 0.2), (r * 1.04, r * 1.02, r * 0.95), neck, c["hair"])
        bpy.ops.mesh.primitive_cylinder_add(vertices=24, radius=r * 1.12, depth=r * 0.45, location=(0, 0, hz + r * 0.85))
        attach(bpy.context.object, neck, c["hat"])
        bpy.ops.mesh.primitive_cylinder_add(vertices=24, radius=r * 1.13, depth=r * 0.12, location=(0, 0, hz + r * 0.7))
        attach(bpy.context.object, neck, (0.95, 0.95, 0.95))
        sphere((0, -r * 0.9, hz + r * 0.62), (r * 0.7, r * 0.45, r * 0.06), neck, (0.05, 0.05, 0.05), seg=12)
        sphere((0, -r * 1.1, hz + r * 0.88), (r * 0.15, r * 0.05, r * 0.12), neck, (0.9, 0.75, 0.2), seg=8)
    else:
        # hair: a cap over the back and the top with a fringe
        sphere((0, r * 0.12, hz + r * 0.22), (r * 1.06, r * 1.02, r * 0.98), neck, c["hair"])
        sphere((r * 0.25, -r * 0.65, hz + r * 0.72), (r * 0.6, r * 0.35, r * 0.25), neck, c["hair"], seg=12)
    # legs
    for side, s in (("L", 1), ("R", -1)):
        hip = J["hip" + side] = joint("hip" + side, (s * c["hip_w"], 0, c["hip"]), pelvis)
        knee_z = c["hip"] - c["thigh"]
        capsule((s * c["hip_w"], 0, c["hip"]), (s * c["hip_w"], 0, knee_z), c["limb_r"] * 1.3, hip, c["legs"])
        knee = J["knee" + side] = joint("knee" + side, (s * c["hip_w"], 0, knee_z), hip)
        ankle_z = 0.07
        capsule((s * c["hip_w"], 0, knee_z), (s * c["hip_w"], 0, ankle_z + 0.06), c["limb_r"] * 1.15, knee, c["legs"])
        box((s * c["hip_w"], -0.05, 0.055), (0.11, 0.24, 0.11), knee, c["boots"])
        # arms
        sh = J["sh" + side] = joint("sh" + side, (s * c["sh_w"], 0, chest_z - 0.06), spine)
        el_z = chest_z - 0.06 - c["upper_arm"]
        capsule((s * c["sh_w"], 0, chest_z - 0.06), (s * (c["sh_w"] + 0.02), 0, el_z), c["limb_r"] * 1.1, sh, c["coat"])
        el = J["el" + side] = joint("el" + side, (s * (c["sh_w"] + 0.02), 0, el_z), sh)
        hand_z = el_z - c["forearm"]
        capsule((s * (c["sh_w"] + 0.02), 0, el_z), (s * (c["sh_w"] + 0.03), 0, hand_z + 0.03), c["limb_r"], el, c["coat"])
        J["hand" + side] = sphere((s * (c["sh_w"] + 0.03), 0, hand_z), (0.05, 0.045, 0.06), el, c["skin"], seg=12)
    # props: a match flame in the right hand (hidden unless lit), the herring for giving
    hr = J["handR"].location
    J["flame"] = sphere((hr.x, hr.y - 0.03, hr.z + 0.09), (0.025, 0.025, 0.05), J["elR"], (1.0, 0.75, 0.2), seg=10)
    fm = J["flame"].active_material = bpy.data.materials.new("flame")
    fm.use_nodes = True
    em = fm.node_tree.nodes.new("ShaderNodeEmission")
    em.inputs["Color"].default_value = (1.0, 0.6, 0.15, 1)
    em.inputs["Strength"].default_value = 6.0
    fm.node_tree.links.new(em.outputs[0], fm.node_tree.nodes["Material Output"].inputs[0])
    J["flame"].data.materials.clear()
    J["flame"].data.materials.append(fm)
    J["flame"].hide_render = True
    J["fish"] = sphere((hr.x, hr.y - 0.12, hr.z), (0.03, 0.13, 0.045), J["elR"], (0.55, 0.62, 0.68), seg=12)
    J["fish"].hide_render = True
    return J


def pose(J, c, p):
    """p: dict of pose values (radians), every missing one is 0."""
    g = lambda k: p.get(k, 0.0)
    J["root"].rotation_euler = (0, 0, g("facing"))
    J["pelvis"].location = (0, 0, c["hip"] + g("bob"))
    J["pelvis"].rotation_euler = (0, 0, g("twist"))
    J["spine"].rotation_euler = (g("bend"), g("lean"), -g("twist") * 1.5)
    J["neck"].rotation_euler = (g("nod"), g("tilt"), g("head_turn"))
    for side, s in (("L", 1), ("R", -1)):
        J["hip" + side].rotation_euler = (-g("leg" + side), 0, 0)
        J["knee" + side].rotation_euler = (g("knee" + side), 0, 0)
        J["sh" + side].rotation_euler = (-g("arm" + side), -s * g("raise" + side), g("armtw" + side))
        J["el" + side].rotation_euler = (-g("elbow" + side), 0, 0)
    J["mouth"].scale = (J["mouth"].scale[0], J["mouth"].scale[1], J["mouth_closed_z"] * (1 + 2.2 * g("mouth")))
    J["flame"].hide_render = g("flame") < 0.5
    J["fish"].hide_render = g("fish") < 0.5


def setup_render():
    sc = bpy.context.scene
    sc.render.engine = "CYCLES"
    sc.cycles.device = "CPU"
    sc.cycles.samples = SAMPLES
    sc.cycles.use_denoising = False
    sc.cycles.max_bounces = 3
    sc.render.resolution_x, sc.render.resolution_y = W, H
    sc.render.resolution_percentage = 100
    sc.render.film_transparent = True
    sc.render.image_settings.file_format = "PNG"
    sc.render.image_settings.color_mode = "RGBA"
    sc.render.threads_mode = "FIXED"
    sc.render.threads = 2
    sc.cycles.seed = 7
    sc.view_settings.view_transform = "Standard"
    world = bpy.data.worlds.new("w")
    sc.world = world
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs[0].default_value = (0.30, 0.30, 0.42, 1)
    world.node_tree.nodes["Background"].inputs[1].default_value = 0.9
    cam_data = bpy.data.cameras.new("cam")
    cam_data.type = "ORTHO"
    cam_data.ortho_scale = ORTHO
    cam = bpy.data.objects.new("cam", cam_data)
    sc.collection.objects.link(cam)
    tilt = math.radians(20)
    cam.location = (0, -10 * math.cos(tilt), 1.02 + 10 * math.sin(tilt))
    cam.rotation_euler = (math.radians(90) - tilt, 0, 0)
    sc.camera = cam
    for name, rot, energy, col in (("key", (math.radians(55), 0, math.radians(-30)), 3.2, (1.0, 0.86, 0.72)),
                                   ("fill", (math.radians(60), 0, math.radians(40)), 1.2, (0.65, 0.72, 1.0)),
                                   ("rim", (math.radians(-50), 0, math.radians(160)), 2.0, (0.7, 0.75, 1.0))):
        ld = bpy.data.lights.new(name, "SUN")
        ld.energy = energy
        ld.color = col
        ld.angle = math.radians(8)
        lo = bpy.data.objects.new(name, ld)
        lo.rotation_euler = rot
        sc.collection.objects.link(lo)
    bpy.context.view_layer.update()
    u = world_to_camera_view(sc, cam, Vector((0, 0, 0)))
    return int(round(u.x * W)), int(round((1 - u.y) * H))


DIRS = 8


def facing(k):
    """Direction index k (0 faces the viewer, 2 faces right) as a rotation about the vertical."""
    return math.radians(45 * k)


def walk_pose(c, k, t):
    """Walk cycle phase t in [0, 1)."""
    a = 2 * math.pi * t
    sw = 0.42 if c["name"] == "Tevo" else 0.34
    return dict(facing=facing(k), legL=sw * math.sin(a), legR=-sw * math.sin(a),
                kneeL=0.55 * max(0.0, -math.sin(a - 0.6)) + 0.08, kneeR=0.55 * max(0.0, math.sin(a - 0.6)) + 0.08,
                armL=-0.45 * math.sin(a), armR=0.45 * math.sin(a), elbowL=0.35, elbowR=0.35,
                bob=0.025 * abs(math.cos(a)) - 0.02, twist=0.08 * math.sin(a), bend=0.05,
                raiseL=0.06, raiseR=0.06)


def stand(k, **kw):
    d = dict(facing=facing(k), elbowL=0.15, elbowR=0.15, raiseL=0.08, raiseR=0.08, kneeL=0.03, kneeR=0.03)
    d.update(kw)
    return d


def played(c):
    """The played animations: name -> list of poses (direction B, three quarters to the right)."""
    k = 1
    n = c["name"]
    A = {}
    if n == "Tevo":
        A["Tevo_pickup"] = [stand(k), stand(k, bend=0.5, kneeL=0.5, kneeR=0.5, legL=0.35, legR=0.35, bob=-0.08, armR=0.6, armL=0.3),
                            stand(k, bend=0.95, kneeL=1.0, kneeR=1.0, legL=0.7, legR=0.7, bob=-0.22, armR=1.3, armL=0.6, nod=0.3),
                            stand(k, bend=0.95, kneeL=1.0, kneeR=1.0, legL=0.7, legR=0.7, bob=-0.22, armR=1.2, elbowR=0.6, armL=0.6, nod=0.3),
                            stand(k, bend=0.5, kneeL=0.5, kneeR=0.5, legL=0.35, legR=0.35, bob=-0.08, armR=0.9, elbowR=1.2),
                            stand(k, armR=0.5, elbowR=1.5)]
        A["Tevo_give"] = [stand(k), stand(k, armR=0.7, elbowR=0.6, fish=1), stand(k, armR=1.3, elbowR=0.2, fish=1, bend=0.1),
                          stand(k, armR=1.35, elbowR=0.1, fish=1, bend=0.12), stand(k, armR=0.8, elbowR=0.5), stand(k)]
        A["Tevo_push"] = [stand(k), stand(k, armR=1.2, armL=1.2, elbowR=0.6, elbowL=0.6, bend=0.2, legL=0.3, legR=-0.4),
                          stand(k, armR=1.5, armL=1.5, elbowR=0.2, elbowL=0.2, bend=0.45, legL=0.45, legR=-0.6, kneeL=0.4, mouth=0.4),
                          stand(k, armR=1.55, armL=1.55, elbowR=0.1, elbowL=0.1, bend=0.5, legL=0.5, legR=-0.7, kneeL=0.5, mouth=0.6),
                          stand(k, armR=1.5, armL=1.5, elbowR=0.2, elbowL=0.2, bend=0.45, legL=0.45, legR=-0.6, kneeL=0.4, mouth=0.4),
                          stand(k, armR=1.2, armL=1.2, elbowR=0.6, elbowL=0.6, bend=0.2, legL=0.3, legR=-0.4), stand(k)]
        A["Tevo_steer"] = [stand(k, armR=1.1, armL=1.1, elbowR=0.5, elbowL=0.5),
                           stand(k, armR=1.2, armL=0.9, elbowR=0.4, elbowL=0.6, lean=0.08, twist=0.15),
                           stand(k, armR=1.1, armL=1.1, elbowR=0.5, elbowL=0.5),
                           stand(k, armR=0.9, armL=1.2, elbowR=0.6, elbowL=0.4, lean=-0.08, twist=-0.15)]
        A["Tevo_shrug"] = shrug(k)
        A["Tevo_yawn"] = yawn(k)
    else:
        A["Bramsel_shrug"] = shrug(k)
        A["Bramsel_yawn"] = yawn(k)
        A["Bramsel_grumble"] = [stand(k, armR=0.9, armL=0.9, elbowR=1.6, elbowL=1.6, armtwR=0.6, armtwL=-0.6),
                                stand(k, armR=0.9, armL=0.9, elbowR=1.6, elbowL=1.6, armtwR=0.6, armtwL=-0.6, head_turn=0.35, mouth=0.3),
                                stand(k, armR=0.9, armL=0.9, elbowR=1.6, elbowL=1.6, armtwR=0.6, armtwL=-0.6, head_turn=-0.35, mouth=0.5),
                                stand(k, armR=0.9, armL=0.9, elbowR=1.6, elbowL=1.6, armtwR=0.6, armtwL=-0.6, nod=0.15, mouth=0.2)]
        A["Bramsel_strike_match"] = [stand(k), stand(k, armR=0.8, elbowR=1.2, armL=0.8, elbowL=1.1),
                                     stand(k, armR=0.9, elbowR=1.0, armL=0.8, elbowL=1.2, armtwR=0.3),
                                     stand(k, armR=1.0, elbowR=0.9, armL=0.8, elbowL=1.2, flame=1),
                                     stand(k, armR=1.1, elbowR=0.7, flame=1, nod=0.1),
                                     stand(k, armR=1.1, elbowR=0.7, flame=1, nod=0.1, mouth=0.3), stand(k)]
    return A


def shrug(k):
    up = dict(raiseL=0.55, raiseR=0.55, elbowL=1.3, elbowR=1.3, armL=0.3, armR=0.3, tilt=0.15, mouth=0.2)
    return [stand(k), stand(k, raiseL=0.3, raiseR=0.3, elbowL=0.8, elbowR=0.8), stand(k, **up), stand(k, **up),
            stand(k, raiseL=0.3, raiseR=0.3, elbowL=0.8, elbowR=0.8), stand(k)]


def yawn(k):
    up = dict(raiseL=2.6, raiseR=2.6, elbowL=0.5, elbowR=0.5, nod=-0.25, mouth=1.0, lean=0.04)
    return [stand(k), stand(k, raiseL=1.2, raiseR=1.2, elbowL=1.0, elbowR=1.0, mouth=0.4, nod=-0.1), stand(k, **up),
            stand(k, **up), stand(k, raiseL=1.2, raiseR=1.2, elbowL=1.0, elbowR=1.0, mouth=0.3), stand(k)]


def talk(k):
    return [stand(k), stand(k, mouth=0.9, nod=0.03), stand(k, mouth=0.35, armR=0.35, elbowR=0.9, nod=-0.03),
            stand(k, mouth=0.8, armR=0.5, elbowR=1.1, raiseR=0.2)]


def npc_anims(c):
    k = 1
    A = {}
    if c["name"] == "Olla":
        hips = dict(armL=0.2, armR=0.2, raiseL=0.45, raiseR=0.45, elbowL=1.6, elbowR=1.6, armtwL=-0.9, armtwR=0.9)
        A["fishmonger_idle"] = [stand(k, **hips), stand(k, tilt=0.05, **hips), stand(k, tilt=0.08, nod=0.04, **hips),
                                stand(k, tilt=0.03, **hips)]
        A["fishmonger_talk"] = [stand(k, **hips), stand(k, mouth=0.9, armR=0.9, elbowR=1.0, raiseR=0.3),
                                stand(k, mouth=0.3, armR=1.2, elbowR=0.6, raiseR=0.4, nod=0.05),
                                stand(k, mouth=0.8, armR=0.9, elbowR=1.0, raiseR=0.3, tilt=0.06)]
    else:
        sleep = dict(nod=0.55, bend=0.12, armL=0.7, armR=0.7, elbowL=1.7, elbowR=1.7, armtwL=-0.6, armtwR=0.6, kneeL=0.1, kneeR=0.1)
        A["captain_idle"] = [stand(k, **sleep), stand(k, **dict(sleep, bob=-0.01, nod=0.6))]
        A["captain_snore"] = [stand(k, **sleep), stand(k, **dict(sleep, nod=0.45, mouth=0.8)),
                              stand(k, **dict(sleep, nod=0.35, mouth=1.0, bob=0.01)), stand(k, **dict(sleep, nod=0.5, mouth=0.4)),
                              stand(k, **sleep)]
        A["captain_wake"] = [stand(k, **sleep), stand(k, **dict(sleep, nod=0.2, mouth=0.5)),
                             stand(k, nod=-0.2, raiseL=1.2, raiseR=1.2, elbowL=0.8, elbowR=0.8, mouth=1.0, bob=0.03),
                             stand(k, nod=-0.1, raiseL=0.8, raiseR=0.8, elbowL=0.6, elbowR=0.6, mouth=0.6),
                             stand(k, armR=0.3, elbowR=0.3)]
        A["captain_talk"] = [stand(k), stand(k, mouth=0.9, armR=0.9, elbowR=0.8), stand(k, mouth=0.4, armR=1.3, elbowR=0.3, nod=0.05),
                             stand(k, mouth=0.8, armR=0.9, elbowR=0.8)]
        A["captain_awake_idle"] = [stand(k), stand(k, tilt=0.04), stand(k, tilt=0.04, nod=0.05), stand(k)]
    return A


def render(path):
    bpy.context.scene.render.filepath = path
    bpy.ops.render.render(write_still=True)


def run(c):
    clear_scene()
    _materials.clear()
    foot = setup_render()
    J = build(c)
    J["mouth_closed_z"] = J["mouth"].scale[2]
    out = os.path.join(OUT, c["name"])
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "foot.txt"), "w") as f:
        f.write("%d %d\n" % foot)
    jobs = []
    if c["name"] in ("Olla", "Captain"):
        for name, poses in npc_anims(c).items():
            for i, p in enumerate(poses):
                jobs.append((name, i, p))
        for name, i, p in jobs:
            pose(J, c, p)
            render(os.path.join(out, name, "%02d.png" % i))
        return
    walk_frames = 8
    for k in range(DIRS):
        name = "%s_chodzi_%s" % (c["name"], "ABCDEFGH"[k])
        jobs.append((name, 0, stand(k)))
        for i in range(walk_frames):
            jobs.append((name, i + 1, walk_pose(c, k, i / walk_frames)))
        for i, p in enumerate(talk(k)):
            jobs.append(("%s_talk_%s" % (c["name"], "ABCDEFGH"[k]), i, p))
        # turn: the direction itself, then the pose half way to the next index
        jobs.append(("%s_obrot" % c["name"], 2 * k, stand(k)))
        jobs.append(("%s_obrot" % c["name"], 2 * k + 1, stand(k, facing=facing(k) + math.radians(22.5))))
    for name, poses in played(c).items():
        for i, p in enumerate(poses):
            jobs.append((name, i, p))
    limit = int(os.environ.get("VT_LIMIT", "0"))
    if limit:
        jobs = [j for j in jobs if j[0].endswith(("_A", "_C", "_E", "_obrot", "pickup", "grumble"))][:limit]
    for name, i, p in jobs:
        pose(J, c, p)
        render(os.path.join(out, name, "%02d.png" % i))


for c in (TEVO, BRAMSEL, OLLA, CAPTAIN):
    if ONLY is None or ONLY == c["name"]:
        run(c)
