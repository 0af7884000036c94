#!/usr/bin/python3
"""Draws the shop's skin cards, img/skins/<name>.png (130 x 211 points,
drawn at twice that), from each skin file: its background, logo, status
panel, play button, mode cards and menu row in the skin's own fills, radii,
fonts and colours.

These are drawn mock-ups of the lobby, not screenshots: the app's lobby does
not draw the skin yet. Once it does, replace them with headless shots.

    previews.py RESOURCES_DIR WORK_DIR
"""
import json
import os
import shutil
import subprocess
import sys

res, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)
SKINS = ["default2", "royale", "dark", "pastel", "classic", "default", "halloween25", "halloween25a"]
FAMILY = {"fonts/Roboto-Regular.ttf": ("Roboto", "normal"), "fonts/Roboto-Bold.ttf": ("Roboto", "bold"),
          "fonts/BebasNeue-Regular.ttf": ("Bebas Neue Regular", "normal")}
uid = 0


def new_id():
    global uid
    uid += 1
    return "p%d" % uid


def colour(hexstr, alpha=None):
    h = (hexstr or "#FF00FF").lstrip("#")[:6]
    return "#" + h, 1.0 if alpha is None else alpha


def element(doc, path, fallback):
    node = doc
    for part in path.split("."):
        if not isinstance(node, dict) or part not in node:
            return element(doc, fallback, None) if fallback else {}
        node = node[part]
    return node


def paint(el, defs):
    """SVG fill attributes for a skin fill (colour, gradient or image)."""
    kind = el.get("type")
    if kind == "color":
        c, a = colour(el.get("color1"), el.get("alpha1"))
        return f'fill="{c}" fill-opacity="{a}"'
    if kind == "gradient":
        gid = new_id()
        c1, a1 = colour(el.get("color1"), el.get("alpha1"))
        c2, a2 = colour(el.get("color2"), el.get("alpha2"))
        # "down" and "top" start at the top; the other directions are rare here.
        x2, y2 = ("1", "0") if el.get("direction") in ("right", "left") else ("0", "1")
        defs.append(f'<linearGradient id="{gid}" x1="0" y1="0" x2="{x2}" y2="{y2}">'
                    f'<stop offset="0" stop-color="{c1}" stop-opacity="{a1}"/>'
                    f'<stop offset="1" stop-color="{c2}" stop-opacity="{a2}"/></linearGradient>')
        return f'fill="url(#{gid})"'
    return 'fill="#FF00FF"'


def font(el, key="font"):
    fam, weight = FAMILY.get(el.get(key, ""), ("Roboto", "normal"))
    return f'font-family="{fam}" font-weight="{weight}"'


def local(png):
    # librsvg reads only files beside the SVG (or below it), so each picture
    # is copied next to it.
    name = png.replace("/", "_")
    shutil.copyfile(os.path.join(res, png), os.path.join(work, name))
    return name


def tinted(png, x, y, w, h, c, defs):
    fid = new_id()
    defs.append(f'<filter id="{fid}"><feFlood flood-color="{c}"/>'
                f'<feComposite in2="SourceAlpha" operator="in"/></filter>')
    return f'<image href="{local(png)}" x="{x}" y="{y}" width="{w}" height="{h}" filter="url(#{fid})"/>'


def card(name):
    with open(os.path.join(res, "skins", name + ".json")) as f:
        doc = json.load(f)
    d = doc["default"]
    defs, body = [], []
    body.append(f'<rect width="320" height="520" {paint(d["background"], defs)}/>')
    logo = d.get("logo", {}).get("filename", "img/logo.png")
    body.append(f'<image href="{local(logo)}" x="71" y="20" width="177" height="50"/>')
    status = element(doc, "lobby.groupStatus", "default.group")
    r = status.get("radius", d["group"].get("radius", 8))
    body.append(f'<rect x="16" y="82" width="288" height="188" rx="{r}" {paint(status, defs)}/>')
    t1 = d["text1"]
    body.append(f'<text x="160" y="120" text-anchor="middle" font-size="17" fill="{colour(t1["textColor"])[0]}" '
                f'{font(t1)}>Tryb klasyczny</text>')
    t2 = d["text2"]
    body.append(f'<text x="160" y="166" text-anchor="middle" font-size="40" fill="{colour(t2["textColor"])[0]}" '
                f'{font(t2)}>1:23</text>')
    play = element(doc, "lobby.buttonPlay", "default.button1")
    pr = play.get("radius", d["button1"].get("radius", 8))
    body.append(f'<rect x="40" y="192" width="240" height="60" rx="{pr}" {paint(play, defs)}/>')
    label = colour(play.get("textColor1", play.get("textColor", "#FFFFFF")))[0]
    body.append(f'<text x="160" y="236" text-anchor="middle" font-size="36" fill="{label}" '
                f'{font(play, "font1" if "font1" in play else "font")}>GRAJ</text>')
    mode = element(doc, "lobby.modeItem", "default.group")
    mr = mode.get("radius", d["group"].get("radius", 8))
    mt = colour(mode.get("textColor1", t1["textColor"]))[0]
    for i, title in enumerate(["Battle Royale", "Znajdź słowo", "Cztery litery"]):
        y = 290 + i * 58
        body.append(f'<rect x="16" y="{y}" width="288" height="48" rx="{mr}" {paint(mode, defs)}/>')
        body.append(f'<text x="32" y="{y + 31}" font-size="18" fill="{mt}" '
                    f'{font(mode, "font1" if "font1" in mode else "font")}>{title}</text>')
    menu = element(doc, "lobby.menuItem", "default.group")
    mc = colour(menu.get("textColor", t1["textColor"]))[0]
    for i, icon in enumerate(["profile", "store", "settings", "help"]):
        x = 34 + i * 68
        body.append(f'<rect x="{x}" y="468" width="48" height="48" rx="{menu.get("radius", mr)}" {paint(menu, defs)}/>')
        path = d.get("icons", {}).get(icon, {}).get("filename", f"img/icons/{icon}.png")
        body.append(tinted(path, x + 12, 480, 24, 24, mc, defs))
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="320" height="520" viewBox="0 0 320 520">'
           f'<defs>{"".join(defs)}</defs>{"".join(body)}</svg>')
    src = os.path.join(work, name + ".svg")
    with open(src, "w") as f:
        f.write(svg)
    out = os.path.join(res, "img", "skins", name + ".png")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    subprocess.run(["rsvg-convert", "-w", "260", "-h", "422", src, "-o", out], check=True)


for skin in SKINS:
    card(skin)
print("previews: %d skin cards (drawn mock-ups)" % len(SKINS))
