-- The fight school's lessons share this driver. A lesson is a title, a list of steps and an
-- end text. Each step is an instruction and a test that tells when the player has done it;
-- the tests are asked every drawn frame, in the draw2d hook, so they read the game as it is
-- (the selection, the joint states, the turns played). The current step's instruction is
-- drawn under the title; each step done is noted in the chat, and once the last one is done
-- the end text is noted there and drawn in its place for the rest of the lesson. The lesson
-- lasts until another match begins (a new game after the lesson's own) or another script is
-- loaded; a match that ends and is shown again keeps it.

-- The title and the step stand in a box at the window's left, below the points and above
-- the chat's rows: the lessons' camera frames the fighters in the window's middle, so the
-- box is clear of them. A light backing under the box keeps the words readable over the
-- floor, its shadows and its stains. Under the title, the step wraps into at most four lines
-- of the small font, the end text into five of the medium one, in its notice colour; the box
-- is as tall as the lines it may hold.
local BOX_X, BOX_Y, BOX_W = 10, 100, 240
local INSET, TITLE_DY, TEXT_DY = 10, 8, 42
local INK = {0.1, 0.1, 0.1}
local STEP = {font = FONTS.SMALL, line = 18, lines = 4, color = INK}
local END = {font = FONTS.MEDIUM, line = 28, lines = 5, color = {0.58, 0, 0}}

-- The box with the title and text of that kind.
local function show(title, text, kind)
    local height = kind.line * kind.lines
    set_color(1, 1, 1, 0.8)
    draw_quad(BOX_X, BOX_Y, BOX_W, TEXT_DY + height + INSET)
    set_color(INK[1], INK[2], INK[3], 1)
    draw_text(title, BOX_X + INSET, BOX_Y + TITLE_DY, FONTS.MEDIUM)
    set_color(kind.color[1], kind.color[2], kind.color[3], 1)
    draw_boxed_text(text, BOX_X + INSET, BOX_Y + TEXT_DY, BOX_W - 2 * INSET, height, kind.line,
                    kind.font)
end

-- set: the hook set of the lesson; steps: {text = ..., done = function() ... end [, begin =
-- function() ... end, asked when the step becomes the current one]}, in order; ending: the end
-- text, or a function that makes it when the last step is done; begun: whether the lesson's
-- match has begun already (else the next new game is its own).
function run_lesson(set, title, steps, ending, begun)
    local current, started = 1, false
    local function begin(step)
        if step.begin then
            step.begin()
        end
    end
    add_hook("draw2d", set, function()
        local step = steps[current]
        if step and not started then
            started = true
            begin(step)
        elseif step and step.done() then
            echo(title .. ": " .. step.text .. " - done")
            current = current + 1
            -- The next step begins in this same frame, before any more input is handled, so
            -- a key pressed right after the last one counts for it.
            if steps[current] then
                begin(steps[current])
            else
                if type(ending) == "function" then
                    ending = ending()
                end
                echo(ending)
            end
        end
        if steps[current] then
            show(title, current .. "/" .. #steps .. ": " .. steps[current].text, STEP)
        else
            show(title, ending, END)
        end
    end)
    add_hook("new_game", set, function()
        if begun then
            remove_hooks(set)
        end
        begun = true
    end)
    echo(title .. ": " .. steps[1].text)
end

-- Tests the lessons share. The player's fighter is fighter 0. A lesson's set keeps one
-- callback per event, so each of these takes an event the lesson does not use itself.
PLAYER = 0

-- The fields of a step done once the player has selected a joint of his fighter other than
-- the one selected when the step began.
function joint_selection()
    local before = -1
    return function()
        before = get_world_state().selected_joint
    end, function()
        local world = get_world_state()
        return world.selected_player == PLAYER and world.selected_joint >= 0 and
                   world.selected_joint ~= before
    end
end

-- The fields of a step done once a joint of the player's fighter has changed into state a or
-- b since the step began.
function joint_change(a, b)
    local before = {}
    return function()
        for joint = 0, 19 do
            before[joint] = get_joint_info(PLAYER, joint).state
        end
    end, function()
        for joint = 0, 19 do
            local state = get_joint_info(PLAYER, joint).state
            if state ~= before[joint] and (state == a or state == b) then
                return true
            end
        end
        return false
    end
end

-- A counter of the turns played (the world left its freeze): count() reads it.
function turn_counter(set)
    local turns = 0
    add_hook("exit_freeze", set, function()
        turns = turns + 1
    end)
    return function()
        return turns
    end
end

-- A flag set once the match ends: ended() reads it.
function match_end_flag(set)
    local ended = false
    add_hook("end_game", set, function()
        ended = true
    end)
    return function()
        return ended
    end
end
