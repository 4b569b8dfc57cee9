-- Runs before every script the game loads, with the hooks emptied.
--
-- The game keeps one function per event. Here several scripts' functions can share an
-- event as named sets: add_hook(event, set, callback) adds one, and remove_hooks(set) (the
-- console's "removehooks") takes every callback of that set away again. A callback's
-- non-zero number is the event's result (the first such answer wins).

local hook_sets = {}

function add_hook(event, set, callback)
    local callbacks = hook_sets[event]
    if not callbacks then
        callbacks = {}
        hook_sets[event] = callbacks
        set_event_hook(event, function(...)
            local answer = 0
            for _, each in pairs(callbacks) do
                local result = each(...)
                if answer == 0 and type(result) == "number" and result ~= 0 then
                    answer = result
                end
            end
            return answer
        end)
    end
    callbacks[set] = callback
end

function remove_hooks(set)
    for _, callbacks in pairs(hook_sets) do
        callbacks[set] = nil
    end
end
