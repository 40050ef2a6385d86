"""The one palette every picture of the game is drawn in (sprites and screens alike)."""

INK = "#2b2340"        # soft dark outline
HULL = "#c9d6e3"       # saucer hull
HULL_SH = "#8fa3b8"
DOME = "#7fe3ff"
LIGHT_Y = "#ffd84a"    # saucer lights
LIGHT_R = "#ff5d73"
GOLD = "#ffcc33"       # coins
RIM = "#e39b1b"
SHINE = "#fff3b0"
HEART = "#ff4d6d"
BEAM = "#9ff7ff"
SPACE0 = "#0b1030"     # space, top to bottom
SPACE1 = "#1d2660"
AUR_G = "#3dffb0"      # aurora curtains
AUR_P = "#9b6bff"
SKY0 = "#6cc6ff"       # day sky, top to bottom
SKY1 = "#bfe9ff"
CLOUD = "#ffffff"
CLOUD_SH = "#dbeeff"
GRASS = "#5cc65a"
GRASS_DK = "#3f9e4a"
EARTH = "#a8744a"
PANEL = "#fff8e7"      # dialog and button panels
PANEL_SH = "#f3e4c4"
ACCENT = "#ff8a3d"
BTN_TOP = "#ffb347"    # button gradient
BTN_BOT = "#ff7b29"
FONT = 'font-family="DejaVu Sans" font-weight="bold"'
