-- Fight School, "Challenge Uke": a whole match against uke, who answers each turn. The
-- challenge starts a free-play match; before every turn uke changes a few of his joints, and
-- when the match is over the challenge tells who won and the damage each dealt.
--
-- To complete it:
--   1. set up your move (click a joint of your fighter, Z and X) and press Space;
--   2. keep pressing Space, turn after turn, until the match ends.
-- The end text "Challenge over: ..." (who won, the damage of both) then shows and goes to the
-- chat.
dofile("data/script/tutorial/lesson_steps.lua")

local UKE = 1
local UKE_MOVES = 4

start_new_game()

local turns = turn_counter("fight_uke")
local ended = match_end_flag("fight_uke")

-- Uke's answer: a few joints turned to a new state before each turn.
add_hook("enter_freeze", "fight_uke", function()
    for _ = 1, UKE_MOVES do
        set_joint_state(UKE, math.random(0, 19), math.random(1, 4))
    end
end)

local function result()
    local winner = get_world_state().winner
    local verdict = winner == PLAYER and "you beat uke" or winner == UKE and "uke wins" or
                        "a draw"
    return string.format("Challenge over: %s (you dealt %d damage, uke %d)", verdict,
                         math.floor(get_player_info(UKE).injury),
                         math.floor(get_player_info(PLAYER).injury))
end

run_lesson("fight_uke", "Challenge Uke", {
    {text = "Set up your move (click a joint, Z and X) and press SPACE", done = function()
        return turns() > 0
    end},
    {text = "Uke answers every turn: keep pressing SPACE until the match ends", done = ended},
}, result, true)
