-- Fight School, "Basic Training": a whole match of turns against uke, who holds every joint.
-- The player sets up a move with a few joints, plays it, and keeps playing turns until the
-- match (100 frames) ends; the training then tells how much damage he dealt.
--
-- To complete it:
--   1. click a joint of your fighter and press Z (a joint set to move);
--   2. press Space (the first turn is played);
--   3. keep pressing Space (turn after turn) until the match ends.
-- The end text "Training complete: the match is over, you dealt N damage to uke" then shows
-- and goes to the chat.
dofile("data/script/tutorial/lesson_steps.lua")

local UKE = 1
local turns = turn_counter("tutorial7")
local ended = match_end_flag("tutorial7")

local move = {}
move.begin, move.done = joint_change(JOINT_STATE.FORWARD, JOINT_STATE.BACK)

run_lesson("tutorial7", "Basic Training", {
    {text = "Set up a move: click a joint of your fighter and press Z", begin = move.begin,
     done = move.done},
    {text = "Press SPACE to play the turn", done = function()
        return turns() > 0
    end},
    {text = "Keep setting joints and pressing SPACE until the match ends", done = ended},
}, function()
    return string.format("Training complete: the match is over, you dealt %d damage to uke",
                         math.floor(get_player_info(UKE).injury))
end, false)
