"""Colours of the world, so every generator speaks the same look."""
ASPHALT = (0.22, 0.22, 0.24, 1)
LINE = (0.95, 0.95, 0.9, 1)
SIDEWALK = (0.62, 0.6, 0.57, 1)
GRASS = (0.33, 0.55, 0.28, 1)
DIRT = (0.55, 0.42, 0.28, 1)
WATER = (0.2, 0.45, 0.7, 0.9)
TRUNK = (0.4, 0.27, 0.15, 1)
LEAVES = (0.2, 0.45, 0.2, 1)
BUILDINGS = [(0.78, 0.7, 0.6, 1), (0.6, 0.65, 0.72, 1), (0.85, 0.8, 0.72, 1), (0.7, 0.5, 0.45, 1),
             (0.55, 0.58, 0.55, 1), (0.9, 0.85, 0.6, 1), (0.65, 0.72, 0.78, 1)]
STOP = (0.2, 0.45, 0.85, 1)
FINISH = (0.95, 0.8, 0.1, 1)
HAZARD = (0.9, 0.35, 0.1, 1)
SIGN_ARROW = (0.97, 0.97, 0.97, 1)
CHARACTER = [(0.8, 0.3, 0.3, 1), (0.3, 0.5, 0.8, 1), (0.3, 0.7, 0.4, 1), (0.85, 0.7, 0.3, 1), (0.6, 0.4, 0.7, 1),
             (0.9, 0.55, 0.6, 1)]
CARS = [(0.8, 0.1, 0.1, 1), (0.1, 0.3, 0.8, 1), (0.9, 0.9, 0.9, 1), (0.15, 0.15, 0.15, 1), (0.9, 0.75, 0.1, 1),
        (0.2, 0.6, 0.3, 1), (0.6, 0.6, 0.65, 1)]

# The screens' own colours, shared by the menus and the driving HUD so both read as one game.
UI_PANEL = [0.08, 0.1, 0.16, 0.92]
UI_SOLID_PANEL = [0.08, 0.1, 0.16, 1]
UI_CARD = [0.05, 0.07, 0.12, 0.88]  # a plate behind text over the 3D view
UI_BUTTON = [0.16, 0.42, 0.78, 0.95]
UI_GREEN = [0.16, 0.62, 0.3, 0.95]
UI_AMBER = [0.9, 0.62, 0.12, 0.95]
UI_GREY = [0.3, 0.3, 0.34, 0.95]
UI_NOTICE = [0.62, 0.14, 0.14, 0.96]
UI_HUD_BUTTON = [0.05, 0.07, 0.12, 0.8]  # the HUD's small square buttons, a plate's navy
UI_GOLD = [1, 0.85, 0.3, 1]  # coins, rewards, the finish
