-- The VamuShop: the player's look. Fighter 0 of the shop's scene wears it while the shop runs,
-- and the scene runs on, a turn at a time, for as long as the shop is open. The shop's panel lists the colours
-- of the look: a click on a row gives that part the next colour of the colour table, and a
-- click on "Done" ends the shopping with the look as it stands.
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

-- The rows: a label, its place below the panel's top, the setter of its colour and the colour
-- index it shows (0: the default).
local rows = {
    {label = "Force", dy = 30, set = set_joint_force_color, color = 0},
    {label = "Relax", dy = 70, set = set_joint_relax_color, color = 0},
    {label = "Blood", dy = 110, set = set_blood_color, color = 0},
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
    set_color(1, 1, 1, 0.8)
    draw_quad(PANEL_X, top, PANEL_W, PANEL_H)
    set_color(0.1, 0.1, 0.1, 1)
    draw_text("VamuShop", PANEL_X + 10, top + 2, FONTS.MEDIUM)
    for _, row in ipairs(rows) do
        draw_text(row.label .. ": " .. color_name(row.color), PANEL_X + 10, top + row.dy + 6,
                  FONTS.SMALL)
    end
    draw_text(ending and "Done" or "> Done", PANEL_X + 10, top + DONE_DY + 6, FONTS.SMALL)
    if ending then
        set_color(0.58, 0, 0, 1)
        draw_centered_text(ending, 110, FONTS.SMALL)
    end
end)

-- The scene's next turn once one has run.
add_hook("enter_freeze", SHOP, function()
    run_frames(SCENE_FRAMES)
end)

-- Whatever takes the scene (another match, a replay, online play) closes the shop.
add_hook("leave_game", SHOP, function()
    for name, value in pairs(hidden) do
        set_option(name, value)
    end
    uninit_vamushop()
    remove_hooks(SHOP)
end)

echo("VamuShop: click a colour row to change it, then Done")
