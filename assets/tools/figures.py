"""The exercise figure: one body drawn from its joints, seen from the side lying prone, or from behind.

Joint positions are in body heights (stature 1), x towards the head, y up from the floor. A pose is
built by turning the trunk about the hip, the neck about its base and the arms about the shoulder.
"""

import math

from svg_kit import capsule, colour, mirror, num, path_of, smooth_path

# Limb radii, in body heights.
R = {
    "hip": 0.056, "mid": 0.049, "chest": 0.064, "upper": 0.05, "c7": 0.031, "neck_top": 0.029,
    "head": 0.06, "knee": 0.041, "ankle": 0.027, "toe": 0.014, "shoulder": 0.033, "elbow": 0.026,
    "wrist": 0.02, "hand": 0.019,
}


def direction(deg):
    a = math.radians(deg)
    return math.cos(a), math.sin(a)


def along(p, length, deg):
    dx, dy = direction(deg)
    return p[0] + length * dx, p[1] + length * dy


def side_pose(trunk=0.0, neck=0.0, arms="sides", arm=0.0):
    """trunk: lift of the chest in degrees; neck: extension of the neck beyond the trunk line;
    arms "sides" lie along the body towards the feet, "forward" reach past the head (a Y seen side
    on); arm: how far the arms are raised off the floor, in degrees."""
    j = {}
    j["hip"] = (0.0, 0.056)
    j["knee"] = (-0.245, 0.042)
    j["ankle"] = (-0.485, 0.03)
    j["toe"] = (-0.555, 0.014)
    lumbar = trunk * 0.4
    j["mid"] = along(j["hip"], 0.13, lumbar)
    j["chest"] = along(j["mid"], 0.12, trunk)
    j["upper"] = along(j["chest"], 0.07, trunk)
    j["c7"] = along(j["upper"], 0.035, trunk + 6)
    neck_angle = trunk + neck
    j["neck_top"] = along(j["c7"], 0.055, neck_angle)
    j["head_angle"] = neck_angle + 4
    j["head"] = along(j["neck_top"], 0.05, j["head_angle"])
    j["shoulder"] = along(j["chest"], 0.055, trunk)
    if arms == "sides":
        a = 180 + trunk * 0.75 - arm
        j["elbow"] = along(j["shoulder"], 0.16, a)
        j["wrist"] = along(j["elbow"], 0.14, a - 2)
        j["hand"] = along(j["wrist"], 0.05, a - 4)
    else:
        # The arms stand 45 degrees out from the head line, so side on they look shorter.
        a = trunk - 6 + arm
        j["elbow"] = along(j["shoulder"], 0.13, a)
        j["wrist"] = along(j["elbow"], 0.115, a)
        j["hand"] = along(j["wrist"], 0.04, a + 4)
    j["arms"] = arms
    return j


def side_bounds(j):
    xs, ys = [], []
    for name, r in R.items():
        x, y = j[name]
        xs += [x - r, x + r]
        ys += [y - r, y + r]
    return min(xs), min(ys), max(xs), max(ys)


class Place:
    """Maps body coordinates to the picture: x right, y up from a floor line."""

    def __init__(self, origin_x, floor_y, scale):
        self.ox, self.fy, self.s = origin_x, floor_y, scale

    def p(self, pt):
        return self.ox + pt[0] * self.s, self.fy - pt[1] * self.s

    def r(self, r):
        return r * self.s


def fit_place(poses, box, pad_head=0.02):
    """The largest placement that keeps every pose inside box (x, y, w, h), floor at the bottom."""
    x0 = min(side_bounds(j)[0] for j in poses)
    x1 = max(side_bounds(j)[2] for j in poses) + pad_head
    y1 = max(side_bounds(j)[3] for j in poses)
    bx, by, bw, bh = box
    scale = min(bw / (x1 - x0), bh / y1)
    used = (x1 - x0) * scale
    return Place(bx + (bw - used) / 2 - x0 * scale, by + bh, scale)


def _limb(place, j, a, b, fill, extra=""):
    pts = capsule(place.p(j[a]), place.r(R[a]), place.p(j[b]), place.r(R[b]))
    return '<path d="%s" fill="%s"%s/>' % (path_of(pts), fill, extra)


def _chain(place, j, names, fill, extra=""):
    return "".join(_limb(place, j, a, b, fill, extra) for a, b in zip(names, names[1:]))


def side_figure(place, j, style="clothed", opacity=1.0):
    """style: "clothed" for the exercise pictures, "anatomy" for the muscle charts, "mono" (white)."""
    if style == "clothed":
        skin, skin_far, shirt, legs, hair = (colour("skin"), colour("skin_far"), colour("shirt"),
                                             colour("shorts"), colour("hair"))
        arm_line = ""
    elif style == "anatomy":
        skin = skin_far = shirt = legs = colour("anatomy")
        hair = colour("anatomy_hair")
        arm_line = ' stroke="%s" stroke-width="%s"' % (colour("anatomy_line"), num(place.r(0.004)))
    else:
        skin = skin_far = shirt = legs = hair = colour("mark")
        arm_line = ""
    out = ['<g opacity="%s">' % num(opacity)]
    if j["arms"] == "forward":
        far = dict(j)
        for k in ("elbow", "wrist", "hand"):
            far[k] = (j[k][0] - 0.012, j[k][1] + 0.012)
        out.append(_chain(place, far, ["shoulder", "elbow", "wrist", "hand"], skin_far))
    out.append(_chain(place, j, ["toe", "ankle"], skin))
    out.append(_chain(place, j, ["ankle", "knee", "hip"], legs))
    out.append(_chain(place, j, ["c7", "neck_top"], skin))
    out.append(_chain(place, j, ["hip", "mid", "chest", "upper"], shirt))
    pelvis = dict(j)
    pelvis["waist"] = along(j["hip"], 0.045, _angle(j["hip"], j["mid"]))
    out.append('<path d="%s" fill="%s"/>' % (path_of(capsule(
        place.p(j["hip"]), place.r(R["hip"]), place.p(pelvis["waist"]), place.r(0.053))), legs))
    out.append(_head(place, j, skin, hair, style))
    sleeve = dict(j)
    sleeve["sleeve"] = along(j["shoulder"], 0.06, _angle(j["shoulder"], j["elbow"]))
    arm = ["shoulder", "elbow", "wrist", "hand"]
    out.append(_chain(place, j, arm, skin, arm_line))
    if style == "clothed":
        pts = capsule(place.p(j["shoulder"]), place.r(R["shoulder"]), place.p(sleeve["sleeve"]),
                      place.r(0.03))
        out.append('<path d="%s" fill="%s"/>' % (path_of(pts), shirt))
    out.append("</g>")
    return "".join(out)


def _angle(a, b):
    return math.degrees(math.atan2(b[1] - a[1], b[0] - a[0]))


def _head(place, j, skin, hair, style):
    c = j["head"]
    r = R["head"]
    h = j["head_angle"]
    out = ['<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (num(place.p(c)[0]), num(place.p(c)[1]),
                                                          num(place.r(r)), skin)]
    if style != "mono":
        # Hair over the crown and the back of the head shows which way the face looks.
        pts = [place.p(along(c, r * 1.04, h + 100 - k * 9)) for k in range(15)]
        pts += [place.p(along(c, r * 0.55, h - 20)), place.p(along(c, r * 0.5, h + 70))]
        out.append('<path d="%s" fill="%s"/>' % (smooth_path(pts), hair))
        ear = place.p(along(c, r * 0.12, h + 150))
        out.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" opacity="0.55"/>'
                   % (num(ear[0]), num(ear[1]), num(place.r(0.012)), num(place.r(0.016)),
                      skin if style == "anatomy" else colour("skin_far")))
    return "".join(out)


def _dorsal(j, a, b, inset):
    """A point on the back surface beside joint a, looking along a -> b."""
    ang = _angle(j[a], j[b]) + 90
    return along(j[a], R[a] - inset, ang)


def side_muscles(place, j, group):
    """The working muscles drawn over an "anatomy" side figure."""
    m1, m2 = colour("muscle"), colour("muscle_second")
    out = []

    def blob(points, fill):
        out.append('<path d="%s" fill="%s"/>' % (smooth_path([place.p(p) for p in points]), fill))

    if group == 1:
        # Erector spinae: the columns beside the spine, thickest over the lumbar region.
        outer = [_dorsal(j, "hip", "mid", 0.006), _dorsal(j, "mid", "chest", 0.004),
                 _dorsal(j, "chest", "upper", 0.006)]
        inner = [_dorsal(j, "chest", "upper", 0.02), _dorsal(j, "mid", "chest", 0.032),
                 _dorsal(j, "hip", "mid", 0.03)]
        blob(outer + inner, m1)
    elif group == 2:
        # Upper trapezius: from the base of the skull down to the shoulder.
        occiput = along(j["head"], R["head"] * 0.8, j["head_angle"] + 128)
        acromion = along(j["shoulder"], 0.038, _angle(j["chest"], j["upper"]) + 85)
        blob([occiput, _dorsal(j, "c7", "neck_top", 0.002), _dorsal(j, "upper", "c7", 0.002),
              acromion, along(j["shoulder"], 0.01, _angle(j["chest"], j["upper"]) + 60),
              _dorsal(j, "neck_top", "c7", 0.02)], m2)
        # Neck extensors: the strap along the back of the neck.
        blob([along(j["head"], R["head"] * 0.95, j["head_angle"] + 118),
              _dorsal(j, "neck_top", "head", -0.002), _dorsal(j, "c7", "neck_top", 0.0),
              _dorsal(j, "c7", "neck_top", 0.016), _dorsal(j, "neck_top", "head", 0.016)], m1)
    else:
        # Rhomboids under, middle trapezius over, between the shoulder blades.
        blob([_dorsal(j, "upper", "c7", 0.004), _dorsal(j, "chest", "upper", 0.004),
              _dorsal(j, "chest", "upper", 0.024), _dorsal(j, "upper", "c7", 0.02)], m1)
        blob([_dorsal(j, "c7", "neck_top", 0.0), _dorsal(j, "upper", "c7", 0.0),
              along(j["chest"], R["chest"] * 0.55, _angle(j["chest"], j["upper"]) + 80),
              along(j["upper"], R["upper"] * 0.2, _angle(j["chest"], j["upper"]) + 90)], m2)
    return "".join(out)


# The back view, in body heights from the top of the head, x from the midline.
BACK_OUTLINE = [
    (-0.03, 0.118), (-0.036, 0.16), (-0.09, 0.178), (-0.128, 0.19), (-0.145, 0.215),
    (-0.132, 0.26), (-0.112, 0.3), (-0.1, 0.35), (-0.088, 0.4), (-0.098, 0.44), (-0.11, 0.48),
    (-0.108, 0.52), (-0.06, 0.545), (-0.006, 0.535),
]


def back_figure(cx, top, s, group, clip_id):
    """Seen from behind, head to mid thigh, the muscles of the group coloured."""
    def p(pt):
        return cx + pt[0] * s, top + pt[1] * s

    fill, line = colour("anatomy"), colour("anatomy_line")
    m1, m2 = colour("muscle"), colour("muscle_second")
    out = ['<g clip-path="url(#%s)">' % clip_id]
    for side in (-1, 1):
        arm = [(side * 0.128, 0.21), (side * 0.15, 0.37), (side * 0.162, 0.51), (side * 0.166, 0.585)]
        radii = [0.036, 0.028, 0.022, 0.024]
        for (a, ra), (b, rb) in zip(zip(arm, radii), list(zip(arm, radii))[1:]):
            out.append('<path d="%s" fill="%s"/>' % (path_of(capsule(p(a), ra * s, p(b), rb * s)), fill))
    for side in (-1, 1):
        leg = capsule(p((side * 0.058, 0.5)), 0.052 * s, p((side * 0.052, 0.8)), 0.042 * s)
        out.append('<path d="%s" fill="%s"/>' % (path_of(leg), fill))
    pts = [p(q) for q in mirror(BACK_OUTLINE, 0.0)]
    out.append('<path d="%s" fill="%s"/>' % (smooth_path(pts), fill))
    out.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"/>'
               % (num(cx), num(top + 0.064 * s), num(0.05 * s), num(0.062 * s), fill))
    # Landmarks: the spine, the shoulder blades, the line between the legs.
    out.append('<path d="M%s %s L%s %s" stroke="%s" stroke-width="%s" stroke-linecap="round"/>'
               % (num(cx), num(top + 0.2 * s), num(cx), num(top + 0.5 * s), line, num(0.004 * s)))
    for side in (-1, 1):
        blade = [(side * 0.055, 0.215), (side * 0.112, 0.205), (side * 0.07, 0.305)]
        out.append('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>'
                   % (path_of([p(q) for q in blade]), line, num(0.003 * s)))

    def both(half, colour_):
        for side in (-1, 1):
            pts_ = [p((side * x, y)) for x, y in half]
            out.append('<path d="%s" fill="%s"/>' % (smooth_path(pts_), colour_))

    if group == 1:
        both([(0.008, 0.235), (0.03, 0.3), (0.043, 0.39), (0.041, 0.45), (0.024, 0.49),
              (0.007, 0.47)], m1)
    elif group == 2:
        trap = [(-0.01, 0.112), (-0.03, 0.13), (-0.042, 0.165), (-0.125, 0.192), (-0.1, 0.206),
                (-0.045, 0.208)]
        out.append('<path d="%s" fill="%s"/>' % (smooth_path([p(q) for q in mirror(trap, 0.0)]), m2))
        both([(0.004, 0.108), (0.021, 0.114), (0.022, 0.188), (0.006, 0.198)], m1)
    else:
        both([(0.006, 0.22), (0.056, 0.232), (0.064, 0.305), (0.008, 0.292)], m1)
        mid = [(-0.004, 0.206), (-0.108, 0.204), (-0.104, 0.226), (-0.03, 0.252), (-0.004, 0.27)]
        out.append('<path d="%s" fill="%s"/>' % (smooth_path([p(q) for q in mirror(mid, 0.0)]), m2))
    out.append("</g>")
    return "".join(out)
