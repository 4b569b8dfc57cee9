-- Fight School, "Advanced Moves": grabbing with the hands and throwing; the lesson keeps
-- count of the turns the player needed.
local turns = 0

add_hook("new_game", "tutorial8", function()
    turns = 0
end)

add_hook("exit_freeze", "tutorial8", function()
    turns = turns + 1
end)

add_hook("end_game", "tutorial8", function()
    turns = 0
end)
