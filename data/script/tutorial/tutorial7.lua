-- Fight School, "Basic Training": a few turns against a fighter that holds every joint; the
-- training notes each match's end and starts again.
local matches_ended = 0

add_hook("end_game", "tutorial7", function(result)
    matches_ended = matches_ended + 1
end)
