#!/usr/bin/python3
"""Draws every picture of resources/ except the skin previews.

Icons come from the Material Icons font (white glyphs, tinted by the app);
the logo, the social and sign-in marks, the crown, the masks and the
capybaras are SVGs written here; avatars put a colour emoji (rendered by
emoji_png from the colour emoji font) on a background of our own. Every SVG
is rasterised with rsvg-convert, so the output depends only on the inputs.

    images.py RESOURCES_DIR WORK_DIR EMOJI_PNG_TOOL
"""
import os
import subprocess
import sys

ICON_FONT = "Material Icons"
EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"

res, work, emoji_tool = sys.argv[1], sys.argv[2], sys.argv[3]
os.makedirs(work, exist_ok=True)
count = 0


def rasterise(svg, out, w, h, background=None):
    global count
    src = os.path.join(work, "pic.svg")
    with open(src, "w") as f:
        f.write(svg)
    path = os.path.join(res, out)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    cmd = ["rsvg-convert", "-w", str(w), "-h", str(h)]
    if background:
        cmd += ["-b", background]
    subprocess.run(cmd + [src, "-o", path], check=True)
    count += 1


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            f'width="{w}" height="{h}" viewBox="0 0 {w} {h}">{body}</svg>')


# ---- icons from the icon font ------------------------------------------------
# Outline ("FILL0") names get the font's outline glyph where it has one.
GLYPHS = {
    "close": 0xE5CD, "person": 0xE7FD, "storefront": 0xEA12, "settings": 0xE8B8, "help": 0xE887,
    "leaderboard": 0xF20C, "expand_more": 0xE5CF, "backspace": 0xE14A, "autorenew": 0xE863,
    "check": 0xE5CA, "thumb_up": 0xE8DC, "thumb_down": 0xE8DB, "thumb_up_off": 0xE9F3,
    "thumb_down_off": 0xE9F2, "emoji_objects": 0xEA24, "replay": 0xE042,
}


def icon(glyph, out, px=96, inset=0.0):
    size = px * (1 - 2 * inset)
    body = (f'<text x="{px / 2}" y="{px - px * inset}" font-family="{ICON_FONT}" font-size="{size}" '
            f'fill="#FFFFFF" text-anchor="middle">&#x{GLYPHS[glyph]:X};</text>')
    rasterise(svg(px, px, body), out, px, px)


icon("close", "img/icons/close.png")
icon("person", "img/icons/profile.png")
icon("storefront", "img/icons/store.png")
icon("settings", "img/icons/settings.png")
icon("help", "img/icons/help.png")
icon("leaderboard", "img/icons/rank.png")
icon("expand_more", "img/icons/down.png")
icon("backspace", "img/backspace_FILL0_wght700_GRAD0_opsz48.png")
icon("autorenew", "img/autorenew_48dp_FFFFFF_FILL0_wght700_GRAD0_opsz48.png")
icon("check", "img/check_48dp_FFFFFF_FILL0_wght700_GRAD0_opsz48.png")
icon("thumb_up_off", "img/thumb_up_48dp_FFFFFF_FILL0_wght400_GRAD0_opsz48.png")
icon("thumb_down_off", "img/thumb_down_48dp_FFFFFF_FILL0_wght400_GRAD0_opsz48.png")
icon("thumb_up", "img/thumb_up_48dp_FFFFFF_FILL1_wght400_GRAD0_opsz48.png")
icon("thumb_down", "img/thumb_down_48dp_FFFFFF_FILL1_wght400_GRAD0_opsz48.png")
icon("emoji_objects", "img/emoji_objects_48dp_FFFFFF_FILL0_wght400_GRAD0_opsz48.png")
icon("replay", "img/replay_48dp_FFFFFF_FILL0_wght700_GRAD0_opsz48.png")
icon("close", "img/close_20dp_FFFFFF_FILL0_wght300_GRAD200_opsz20.png", px=40)

# The icon font has no crown: a five-point crown in the same white.
rasterise(svg(48, 48, '<path fill="#FFFFFF" d="M6 36 L4 14 L15 23 L24 9 L33 23 L44 14 L42 36 Z"/>'
                      '<rect fill="#FFFFFF" x="6" y="38" width="36" height="4" rx="1"/>'),
          "img/default/crown_48dp_FFFFFF_FILL0_wght700_GRAD0_opsz48.png", 96, 96)

# ---- logo ----------------------------------------------------------------------
# Four times 142 x 40 (the lobby draws it at 177 x 50). A letter tile in front
# of the name; light for dark skins, dark for light ones.
def logo(out, text_colour, tile, tile_text):
    body = (f'<rect x="4" y="6" width="148" height="148" rx="28" fill="{tile}"/>'
            f'<text x="78" y="134" font-family="Bebas Neue Bold" font-size="150" fill="{tile_text}" '
            f'text-anchor="middle">W</text>'
            f'<g transform="translate(170 0) scale(SQUEEZE 1)"><text x="0" y="140" font-family="Bebas Neue Bold" '
            f'font-size="150" fill="{text_colour}" letter-spacing="2">YRAZOMAT</text></g>')
    # The name is squeezed to fit by hand: librsvg ignores textLength.
    rasterise(svg(568, 160, body.replace("SQUEEZE", "0.8")), out, 568, 160)


logo("img/logo.png", "#FFFFFF", "#F6B619", "#1E2A4A")
logo("img/logo-dark.png", "#1E2A4A", "#F6B619", "#1E2A4A")
logo("img/halloween25/logo.png", "#FF8A1F", "#5B2A86", "#FF8A1F")

# ---- social and sign-in marks (simple marks of our own, white to be tinted) ---
W = "#FFFFFF"
marks = {
    # 35 x 40: a note with a lifted flag
    "img/tiktok-logo.png": (35, 40,
        f'<path fill="{W}" d="M19 2 h6 c0.5 5 4 8.5 9 9 v6 c-3.5 0 -6.5 -1 -9 -2.8 v12.3 '
        f'c0 6.3 -5 11.5 -11.5 11.5 S2 32.8 2 26.5 S7.2 15 13.5 15 c0.6 0 1.2 0 1.8 0.1 v6.2 '
        f'c-0.6 -0.2 -1.2 -0.3 -1.8 -0.3 c-3 0 -5.4 2.4 -5.4 5.4 s2.4 5.4 5.4 5.4 s5.5 -2.4 5.5 -5.4 Z"/>'),
    # 40 x 40: a rounded camera with its lens and flash
    "img/instagram-logo.png": (40, 40,
        f'<rect x="4" y="4" width="32" height="32" rx="9" fill="none" stroke="{W}" stroke-width="3.5"/>'
        f'<circle cx="20" cy="20" r="7.5" fill="none" stroke="{W}" stroke-width="3.5"/>'
        f'<circle cx="29" cy="11" r="2.2" fill="{W}"/>'),
    # 40 x 40: a lower-case f cut out of a disc
    "img/facebook-logo.png": (40, 40,
        f'<circle cx="20" cy="20" r="18" fill="{W}"/>'
        f'<path fill="#1877F2" d="M22.5 38 V24.5 h4.4 l0.7 -5.2 h-5.1 v-3.3 c0 -1.5 0.4 -2.5 2.6 -2.5 h2.7 '
        f'v-4.6 c-0.5 -0.1 -2.1 -0.2 -3.9 -0.2 c-3.9 0 -6.5 2.4 -6.5 6.7 v3.9 h-4.4 v5.2 h4.4 V38 Z"/>'),
    # 39 x 40: two crossing strokes, one broad and one thin
    "img/x-logo.png": (39, 40,
        f'<path fill="{W}" d="M3 3 h10 l23 34 h-10 Z"/>'
        f'<path fill="{W}" d="M31.5 3 h4 l-13 15.5 -2.3 -3 Z M17.8 22 l2.3 3 -12.6 12 h-4.3 Z"/>'),
    # 53 x 40: a round game-pad face with two eyes
    "img/discord-logo.png": (53, 40,
        '<mask id="eyes"><rect width="53" height="40" fill="#FFFFFF"/>'
        '<ellipse cx="19.5" cy="20" rx="3.6" ry="4" fill="#000000"/>'
        '<ellipse cx="33.5" cy="20" rx="3.6" ry="4" fill="#000000"/></mask>'
        f'<path fill="{W}" d="M14 5 c4 -1.6 8 -2.4 9.5 -2.4 l1 2 c1.4 -0.2 2.6 -0.2 4 0 l1 -2 '
        f'c1.5 0 5.5 0.8 9.5 2.4 c5 7 7.5 15 7 24 c-3.8 2.8 -7.6 4.5 -11.3 5.5 l-2.4 -3.6 '
        f'c1.4 -0.5 2.6 -1.1 3.8 -1.8 l-0.9 -0.7 c-7.3 3.4 -15.3 3.4 -22.5 0 l-0.9 0.7 '
        f'c1.2 0.7 2.4 1.3 3.8 1.8 l-2.4 3.6 c-3.7 -1 -7.5 -2.7 -11.3 -5.5 c-0.5 -9 2 -17 7 -24 Z'
        f'" mask="url(#eyes)"/>'),
    # an apple with a bite and a leaf, black for the white button
    "img/apple-logo.png": (40, 40,
        '<path fill="#000000" d="M27.5 21.2 c0 -3.6 2.9 -5.3 3 -5.4 c-1.7 -2.4 -4.2 -2.8 -5.1 -2.8 '
        'c-2.2 -0.2 -4.2 1.3 -5.3 1.3 c-1.1 0 -2.8 -1.3 -4.6 -1.2 c-2.4 0 -4.6 1.4 -5.8 3.5 '
        'c-2.5 4.3 -0.6 10.7 1.8 14.2 c1.2 1.7 2.6 3.6 4.4 3.5 c1.8 -0.1 2.4 -1.1 4.6 -1.1 '
        'c2.1 0 2.7 1.1 4.6 1.1 c1.9 0 3.1 -1.7 4.2 -3.4 c1.3 -2 1.9 -3.9 1.9 -4 '
        'c0 0 -3.7 -1.4 -3.7 -5.7 Z M24 10.8 c1 -1.2 1.6 -2.8 1.4 -4.4 c-1.4 0.1 -3.1 0.9 -4.1 2.1 '
        'c-0.9 1 -1.7 2.7 -1.5 4.3 c1.6 0.1 3.2 -0.8 4.2 -2 Z"/>'),
}
for out, (w, h, body) in marks.items():
    rasterise(svg(w, h, body), out, w * 4, h * 4)

# 250 x 250: scaled by 0.248 it covers a 62-point swatch; white shows, black hides.
rasterise(svg(250, 250, '<circle cx="125" cy="125" r="121" fill="#FFFFFF"/>'), "img/circle_mask.png", 250, 250,
          background="#000000")

# ---- emoji rasters -------------------------------------------------------------
emoji_cache = {}


def emoji(seq):
    if seq not in emoji_cache:
        name = "e%d.png" % len(emoji_cache)
        subprocess.run([emoji_tool, EMOJI_FONT, seq, os.path.join(work, name)], check=True,
                       stdout=subprocess.DEVNULL)
        emoji_cache[seq] = name
    return emoji_cache[seq]


def image(name, x, y, w, h):
    return f'<image xlink:href="{name}" x="{x}" y="{y}" width="{w}" height="{h}"/>'


def background(c1, c2):
    return (f'<defs><radialGradient id="bg" cx="50%" cy="38%" r="75%">'
            f'<stop offset="0" stop-color="{c1}"/><stop offset="1" stop-color="{c2}"/></radialGradient></defs>'
            f'<rect width="256" height="256" fill="url(#bg)"/>')


# The emoji raster is 136 x 128; drawn 190 wide it fills the picture's middle.
def avatar(out, seq, c1, c2, badge=None, extra=""):
    body = background(c1, c2) + extra
    if seq:
        body += image(emoji(seq), 33, 44, 190, 179)
    if badge:
        body += f'<circle cx="206" cy="50" r="38" fill="#FFFFFF" fill-opacity="0.9"/>'
        body += image(emoji(badge), 176, 22, 60, 57)
    rasterise(svg(256, 256, body), out, 256, 256)


# A capybara face of our own (no emoji has one): broad head, small ears, a
# wide dark muzzle.
def capybara(out, c1, c2, badge=None):
    face = ('<ellipse cx="84" cy="72" rx="18" ry="15" fill="#7A4B2A"/>'
            '<ellipse cx="172" cy="72" rx="18" ry="15" fill="#7A4B2A"/>'
            '<ellipse cx="84" cy="74" rx="9" ry="7" fill="#4A2C17"/>'
            '<ellipse cx="172" cy="74" rx="9" ry="7" fill="#4A2C17"/>'
            '<rect x="58" y="62" width="140" height="170" rx="62" fill="#A86F42"/>'
            '<rect x="74" y="150" width="108" height="78" rx="40" fill="#8C5A33"/>'
            '<ellipse cx="100" cy="124" rx="9" ry="10" fill="#1D120B"/>'
            '<ellipse cx="156" cy="124" rx="9" ry="10" fill="#1D120B"/>'
            '<circle cx="103" cy="120" r="3" fill="#FFFFFF"/><circle cx="159" cy="120" r="3" fill="#FFFFFF"/>'
            '<ellipse cx="112" cy="180" rx="9" ry="6" fill="#2B1A0F"/>'
            '<ellipse cx="144" cy="180" rx="9" ry="6" fill="#2B1A0F"/>'
            '<path d="M112 206 q16 10 32 0" stroke="#2B1A0F" stroke-width="5" fill="none" stroke-linecap="round"/>')
    avatar(out, None, c1, c2, badge, extra=face)


SPARK = "\u2728"
AI = ("#7CF3FF", "#4B2BB8")  # the "AI" pictures share a neon look with a sparkle
avatar("avatars/002-android.png.txt", "\U0001F916", "#B9F6CA", "#2E9E5B")
avatar("avatars/001-ios.png.txt", "\U0001F4F1", "#FFFFFF", "#9AA3AE")
avatar("avatars/003-cat-ai.png.txt", "\U0001F431", *AI, badge=SPARK)
avatar("avatars/005-woman-ai.png.txt", "\U0001F469", *AI, badge=SPARK)
avatar("avatars/004-man-ai.png.txt", "\U0001F468", *AI, badge=SPARK)
avatar("avatars/007-woman-ai.png.txt", "\U0001F469\u200D\U0001F9B0", *AI, badge=SPARK)
avatar("avatars/006-man-ai.png.txt", "\U0001F9D4", *AI, badge=SPARK)
avatar("avatars/008-woman.png.txt", "\U0001F471\u200D\u2640\uFE0F", "#FFE0B2", "#F08A4B")
avatar("avatars/009-man.png.txt", "\U0001F468\u200D\U0001F9B1", "#C8E6FF", "#3C78C8")
avatar("avatars/010-woman.png.txt", "\U0001F469\u200D\U0001F9B1", "#F8D0F0", "#B0489A")
avatar("avatars/011-astronaut.png.txt", "\U0001F9D1\u200D\U0001F680", "#3A4D8F", "#0B1030", badge="\u2B50")
capybara("avatars/012-capybara.png.txt", "#D9F2C4", "#5E9E4B")
avatar("avatars/emotions/001-girl-confusion.png.txt", "\U0001F467", "#FFF3B0", "#E2A93B", badge="\u2753")
avatar("avatars/emotions/002-boy-confusion.png.txt", "\U0001F466", "#D7F0FF", "#4A90C8", badge="\u2753")
avatar("avatars/emotions/003-girl-hero.png.txt", "\U0001F9B8\u200D\u2640\uFE0F", "#FFD1D1", "#C8313A")
avatar("avatars/emotions/004-boy-hero.png.txt", "\U0001F9B8\u200D\u2642\uFE0F", "#D1E0FF", "#2F4FC8")
avatar("avatars/ai/001-dog.png.txt", "\U0001F436", *AI, badge=SPARK)
avatar("avatars/ai/002-cat.png.txt", "\U0001F408", *AI, badge=SPARK)
avatar("avatars/ai/003-man.png.txt", "\U0001F468\u200D\U0001F4BC", *AI, badge=SPARK)
avatar("avatars/ai/004-woman.png.txt", "\U0001F469\u200D\U0001F4BC", *AI, badge=SPARK)
avatar("avatars/ai/005-warrior.png.txt", "\U0001F6E1\uFE0F", *AI, badge="\u2694\uFE0F")
avatar("avatars/ai/006-ninja.png.txt", "\U0001F977", *AI, badge=SPARK)
capybara("avatars/ai/007-capybara.png.txt", *AI, badge=SPARK)
avatar("avatars/ai/008-panda.png.txt", "\U0001F43C", *AI, badge=SPARK)

# Halloween: the later a picture unlocks, the spookier it gets.
NIGHT = ("#FF9A3C", "#2A0F3F")
halloween = ["\U0001F36C", "\U0001F36D", "\U0001F383", "\U0001F578\uFE0F", "\U0001F577\uFE0F",
             "\U0001F987", "\U0001F47B", "\U0001F408\u200D\u2B1B", "\U0001F989", "\U0001F315",
             "\U0001F52E", "\U0001F480", "\U0001F9D9\u200D\u2640\uFE0F", "\U0001F9D9", "\U0001F9DF\u200D\u2640\uFE0F",
             "\U0001F9DF", "\U0001F9DB\u200D\u2640\uFE0F", "\U0001F9DB", "\U0001F479", "\U0001F383"]
for i, seq in enumerate(halloween, start=1):
    avatar("avatars/halloween25/%02d.png.txt" % i, seq, *NIGHT, badge="\U0001F451" if i == 20 else None)

# The shop's Halloween promotion badge, 32 x 32 points.
rasterise(svg(96, 96, '<circle cx="48" cy="48" r="46" fill="#FF8A1F"/>'
                      '<circle cx="48" cy="48" r="46" fill="none" stroke="#2A0F3F" stroke-width="4"/>'
                      + image(emoji("\U0001F383"), 14, 16, 68, 64)),
          "img/halloween25/shop-promo.png", 96, 96)

print(f"images: {count} pictures")
