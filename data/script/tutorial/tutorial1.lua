-- Mulkevan Tutorial: the first lesson. The player learns to move a joint and to play a turn;
-- the lesson counts the turns played and starts again with every new game.
local lesson = {
    "Click a joint of your fighter and change its state with the mouse.",
    "Press SPACE to play the turn you have set up.",
    "Keep moving joints and playing turns until the match ends.",
}
local step = 1

add_hook("new_game", "tutorial", function()
    step = 1
end)

add_hook("exit_freeze", "tutorial", function()
    if step < #lesson then
        step = step + 1
    end
end)
