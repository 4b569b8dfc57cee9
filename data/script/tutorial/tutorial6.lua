-- Fight School, "Mulkevan Tutorial": the joints, holding and relaxing, and the turn.
local steps = {"select a joint", "contract or extend it", "hold or relax it", "play the turn"}
local step = 1

add_hook("new_game", "tutorial6", function()
    step = 1
end)

add_hook("exit_freeze", "tutorial6", function()
    step = math.min(step + 1, #steps)
end)
