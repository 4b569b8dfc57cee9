-- Fight School, "Mulkevan Tutorial": how a fighter moves. The player selects a joint of his
-- fighter, contracts or extends it, holds or relaxes it, and plays the turn he has set up.
--
-- To complete it (each step shows at the top of the screen):
--   1. point the mouse at another joint of your fighter than the one selected (it is
--      selected; a click selects your fighter when it is not);
--   2. press Z (the selected joint contracts or extends);
--   3. press X (the joint holds or relaxes);
--   4. press Space (the turn is played).
-- The end text "Tutorial complete: you can move your fighter" then shows and goes to the chat.
dofile("data/script/tutorial/lesson_steps.lua")

local turns = turn_counter("tutorial6")

local selecting = {}
selecting.begin, selecting.done = joint_selection()
local contracting = {}
contracting.begin, contracting.done = joint_change(JOINT_STATE.FORWARD, JOINT_STATE.BACK)
local holding = {}
holding.begin, holding.done = joint_change(JOINT_STATE.HOLD, JOINT_STATE.RELAX)

run_lesson("tutorial6", "Mulkevan Tutorial", {
    {text = "Point the mouse at a joint of your fighter to select it", begin = selecting.begin,
     done = selecting.done},
    {text = "Press Z to contract or extend the selected joint", begin = contracting.begin,
     done = contracting.done},
    {text = "Press X to hold or relax it", begin = holding.begin, done = holding.done},
    {text = "Press SPACE to play the turn you have set up", done = function()
        return turns() > 0
    end},
}, "Tutorial complete: you can move your fighter", false)
