-- Fight School, "Challenge Uke": a match against uke, who answers each turn; the challenge
-- keeps the score of the matches fought since it was started.
local matches = 0

add_hook("new_game", "fight_uke", function()
    matches = matches + 1
end)
