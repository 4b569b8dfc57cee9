-- The VamuShop: the player's look. Fighter 0 of the shop's scene wears it while the shop runs,
-- and the scene runs on, a turn at a time, for as long as the shop is open. The shop's panel lists the colours
-- of the look: a click on a row gives that part the next colour of the colour table, and a
-- click on "Done" ends the shopping with the look as it stands. Beside each row a swatch shows
-- its colour, and the shop's camera shows fighter 0 wearing it: his upper body's joints hold
-- (drawn in the force colour), his legs' relax (in the relax colour), and the joints the scene
-- breaks bleed in the blood colour.
--
-- The panel stands at the window's left, above the chat's rows, so that neither covers the
-- other. The scene is no match: its points and its clock are not shown while the shop is
-- open (the scene's own breaks would show as lost points), and they show again as they were
-- once the shop closes, when anything else takes the scene.
--
-- To complete it (clicks at pixels of the 960 x 540 window with the chat's five rows):
--   1. click the "Force" row (at 150, 195), the "Relax" row (150, 235) or the "Blood" row
--      (150, 275) as often as you like: each click shows the next colour;
--   2. click "Done" (at 150, 325).
-- The end text "VamuShop: your new look is ..." then shows and goes to the chat.
local SHOP = "vamushop"
local PLAYER = 0
local SCENE_FRAMES = 50
local COLOR_COUNT = 125

-- The panel's bottom stays this far above the chat's top row; its top never rises above the
-- fighters' names. The chat's rows, 18 pixels each, end 80 pixels above the window's bottom.
local PANEL_X, PANEL_W, PANEL_H = 40, 240, 210
local PANEL_TOP_MIN, CHAT_GAP = 100, 10
local CHAT_BOTTOM, CHAT_ROW = 80, 18
local ROW_H = 30
-- The panel's paper, opaque: the shop's camera looks level, so the panel stands over the sky
-- as well as over the floor.
local PAPER = {0.945, 0.933, 0.91}

-- The rows: a label, its place below the panel's top, the setter of its colour, the colour
-- index it shows (0: the default) and the colour the fighter wears for the default.
local rows = {
    {label = "Force", dy = 30, set = set_joint_force_color, color = 0, default = 23},
    {label = "Relax", dy = 70, set = set_joint_relax_color, color = 0, default = 21},
    {label = "Blood", dy = 110, set = set_blood_color, color = 0, default = 2},
}
-- A row's swatch: at the panel's right, framed so that a colour as light as the panel shows.
local SWATCH_W, SWATCH_H, SWATCH_DY, FRAME = 30, 20, 5, 1

-- The shop's camera looks level at fighter 0, from this angle beside him so that he lies to
-- the right of the panel, from this side of him (an azimuth in degrees: uke lies behind him)
-- and from this height of its eye (metres: the scene's fighters lie on the floor).
local CAMERA_ANGLE, CAMERA_AZIMUTH, CAMERA_EYE = 20, 60, 1
-- His pose: the joints of his upper body hold, those of his legs relax (the scene breaks
-- joints 0 to 2).
local POSE = {
    {first = 3, last = 11, state = JOINT_STATE.HOLD},
    {first = 12, last = 19, state = JOINT_STATE.RELAX},
}
local DONE_DY = 160
local ending = nil

-- The options the shop hides, with the player's values to give back.
local hidden = {score = get_option("score"), timer = get_option("timer")}
for name in pairs(hidden) do
    set_option(name, 0)
end

local function panel_y()
    local _, height = get_window_size()
    local chat_top = height - CHAT_BOTTOM - CHAT_ROW * get_cur_chat_lines()
    return math.max(PANEL_TOP_MIN, chat_top - CHAT_GAP - PANEL_H)
end

local function color_name(index)
    return index == 0 and "default" or get_color_info(index).name
end

local function pose()
    for _, part in ipairs(POSE) do
        for joint = part.first, part.last do
            set_joint_state(PLAYER, joint, part.state)
        end
    end
end

local function draw_swatch(row, top)
    local x, y = PANEL_X + PANEL_W - 10 - SWATCH_W, top + row.dy + SWATCH_DY
    set_color(0.1, 0.1, 0.1, 1)
    draw_quad(x - FRAME, y - FRAME, SWATCH_W + 2 * FRAME, SWATCH_H + 2 * FRAME)
    local color = get_color_info(row.color == 0 and row.default or row.color)
    set_color(color.r, color.g, color.b, 1)
    draw_quad(x, y, SWATCH_W, SWATCH_H)
end

local function inside(x, y, top)
    return x >= PANEL_X and x < PANEL_X + PANEL_W and y >= top and y < top + ROW_H
end

local function in_panel(x, y)
    local top = panel_y()
    return x >= PANEL_X and x < PANEL_X + PANEL_W and y >= top and y < top + PANEL_H
end

local function look()
    local parts = {}
    for _, row in ipairs(rows) do
        parts[#parts + 1] = row.label:lower() .. " " .. color_name(row.color)
    end
    return table.concat(parts, ", ")
end

add_hook("mouse_button_down", SHOP, function(button, x, y)
    if not in_panel(x, y) then
        return 0
    end
    local top = panel_y()
    for _, row in ipairs(rows) do
        if inside(x, y, top + row.dy) then
            row.color = row.color % (COLOR_COUNT - 1) + 1
            row.set(PLAYER, row.color)
        end
    end
    if inside(x, y, top + DONE_DY) and not ending then
        ending = "VamuShop: your new look is " .. look()
        echo(ending)
    end
    return 1
end)

add_hook("mouse_button_up", SHOP, function(button, x, y)
    return in_panel(x, y) and 1 or 0
end)

add_hook("draw2d", SHOP, function()
    local top = panel_y()
    set_color(PAPER[1], PAPER[2], PAPER[3], 1)
    draw_quad(PANEL_X, top, PANEL_W, PANEL_H)
    set_color(0.1, 0.1, 0.1, 1)
    draw_text("VamuShop", PANEL_X + 10, top + 2, FONTS.MEDIUM)
    for _, row in ipairs(rows) do
        draw_text(row.label .. ": " .. color_name(row.color), PANEL_X + 10, top + row.dy + 6,
                  FONTS.SMALL)
    end
    for _, row in ipairs(rows) do
        draw_swatch(row, top)
    end
    set_color(0.1, 0.1, 0.1, 1)
    draw_text(ending and "Done" or "> Done", PANEL_X + 10, top + DONE_DY + 6, FONTS.SMALL)
    if ending then
        set_color(0.58, 0, 0, 1)
        draw_centered_text(ending, 110, FONTS.SMALL)
    end
end)

-- Once the scene is set up: the shop's camera on fighter 0, and his pose. The shop's camera
-- places its eye itself around him; of a position given, it keeps the height.
add_hook("play", SHOP, function()
    start_vamushop_camera(CAMERA_ANGLE)
    set_camera_pos(0, 0, CAMERA_EYE)
    set_camera_angle(CAMERA_AZIMUTH)
    pose()
end)

-- The scene's next turn once one has run.
add_hook("enter_freeze", SHOP, function()
    run_frames(SCENE_FRAMES)
end)

-- Whatever takes the scene (another match, a replay, online play) closes the shop and gives
-- the game its framing camera back.
add_hook("leave_game", SHOP, function()
    for name, value in pairs(hidden) do
        set_option(name, value)
    end
    uninit_vamushop()
    reset_camera(1)
    remove_hooks(SHOP)
end)

echo("VamuShop: click a colour row to change it, then Done")
