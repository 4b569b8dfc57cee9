-- The VamuShop: the player's look. Fighter 0 of the shop's scene wears it while the shop runs,
-- and the scene's turn plays again each time it has ended. The shop's panel lists the colours
-- of the look: a click on a row gives that part the next colour of the colour table, and a
-- click on "Done" ends the shopping with the look as it stands.
--
-- To complete it (clicks at window pixels):
--   1. click the "Force" row (at 150, 225), the "Relax" row (150, 265) or the "Blood" row
--      (150, 305) as often as you like: each click shows the next colour;
--   2. click "Done" (at 150, 355).
-- The end text "VamuShop: your new look is ..." then shows and goes to the chat.
local SHOP = "vamushop"
local PLAYER = 0
local SCENE_FRAMES = 50
local COLOR_COUNT = 125

local PANEL_X, PANEL_Y, PANEL_W, PANEL_H = 40, 180, 240, 210
local ROW_H = 30

-- The rows: a label, the setter of its colour and the colour index it shows (0: the default).
local rows = {
    {label = "Force", y = 210, set = set_joint_force_color, color = 0},
    {label = "Relax", y = 250, set = set_joint_relax_color, color = 0},
    {label = "Blood", y = 290, set = set_blood_color, color = 0},
}
local DONE_Y = 340
local ending = nil

local function color_name(index)
    return index == 0 and "default" or get_color_info(index).name
end

local function inside(x, y, top)
    return x >= PANEL_X and x < PANEL_X + PANEL_W and y >= top and y < top + ROW_H
end

local function look()
    local parts = {}
    for _, row in ipairs(rows) do
        parts[#parts + 1] = row.label:lower() .. " " .. color_name(row.color)
    end
    return table.concat(parts, ", ")
end

add_hook("mouse_button_down", SHOP, function(button, x, y)
    if x < PANEL_X or x >= PANEL_X + PANEL_W or y < PANEL_Y or y >= PANEL_Y + PANEL_H then
        return 0
    end
    for _, row in ipairs(rows) do
        if inside(x, y, row.y) then
            row.color = row.color % (COLOR_COUNT - 1) + 1
            row.set(PLAYER, row.color)
        end
    end
    if inside(x, y, DONE_Y) and not ending then
        ending = "VamuShop: your new look is " .. look()
        echo(ending)
    end
    return 1
end)

add_hook("mouse_button_up", SHOP, function(button, x, y)
    return x >= PANEL_X and x < PANEL_X + PANEL_W and y >= PANEL_Y and y < PANEL_Y + PANEL_H and
               1 or 0
end)

add_hook("draw2d", SHOP, function()
    set_color(1, 1, 1, 0.8)
    draw_quad(PANEL_X, PANEL_Y, PANEL_W, PANEL_H)
    set_color(0.1, 0.1, 0.1, 1)
    draw_text("VamuShop", PANEL_X + 10, PANEL_Y + 2, FONTS.MEDIUM)
    for _, row in ipairs(rows) do
        draw_text(row.label .. ": " .. color_name(row.color), PANEL_X + 10, row.y + 6, FONTS.SMALL)
    end
    draw_text(ending and "Done" or "> Done", PANEL_X + 10, DONE_Y + 6, FONTS.SMALL)
    if ending then
        set_color(0.58, 0, 0, 1)
        draw_centered_text(ending, 110, FONTS.SMALL)
    end
end)

-- The scene's turn again once it has run.
add_hook("enter_freeze", SHOP, function()
    run_frames(SCENE_FRAMES)
end)

-- Another match leaves the shop.
add_hook("new_game", SHOP, function()
    uninit_vamushop()
    remove_hooks(SHOP)
end)

echo("VamuShop: click a colour row to change it, then Done")
