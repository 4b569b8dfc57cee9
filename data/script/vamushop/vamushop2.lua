-- The VamuShop: fighter 0 of the shop's scene shows the player's look while the shop runs;
-- each turn of the scene plays again once it has ended.
local turns = 0

add_hook("play", "vamushop", function()
    turns = turns + 1
end)

add_hook("leave_game", "vamushop", function()
    remove_hooks("vamushop")
end)
