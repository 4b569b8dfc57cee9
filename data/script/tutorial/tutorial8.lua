-- Fight School, "Advanced Moves": grabbing and the whole body at once. The player selects a
-- hand of his fighter and makes it grab (a hand that grabs holds on to what it touches),
-- holds every joint at once, and plays the turn.
--
-- To complete it:
--   1. point the mouse at a hand of your fighter (it is selected; a click selects your fighter
--      when it is not, and a click on a hand of the selected fighter grabs or lets go);
--   2. press V (the hand grabs);
--   3. press C (every joint holds; C again relaxes them all);
--   4. press Space (the turn is played).
-- The end text "Advanced Moves complete: you can grab and hold" then shows and goes to the
-- chat.
dofile("data/script/tutorial/lesson_steps.lua")

local HANDS = {BODYPARTS.R_HAND, BODYPARTS.L_HAND}
local turns = turn_counter("tutorial8")

local function hand_selected()
    local world = get_world_state()
    return world.selected_player == PLAYER and
               (world.selected_body == HANDS[1] or world.selected_body == HANDS[2])
end

local function hand_grabs()
    return get_grip_info(PLAYER, HANDS[1]) == 1 or get_grip_info(PLAYER, HANDS[2]) == 1
end

local function all_held()
    for joint = 0, 19 do
        if get_joint_info(PLAYER, joint).state ~= JOINT_STATE.HOLD then
            return false
        end
    end
    return true
end

run_lesson("tutorial8", "Advanced Moves", {
    {text = "Point the mouse at a hand of your fighter to select it", done = hand_selected},
    {text = "Press V to make the hand grab", done = hand_grabs},
    {text = "Press C to hold every joint at once", done = all_held},
    {text = "Press SPACE to play the turn", done = function()
        return turns() > 0
    end},
}, "Advanced Moves complete: you can grab and hold", false)
