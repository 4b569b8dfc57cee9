# Shell functions for tests that drive the real program under the virtual display. A test's
# script sources this file, starts the game in the background with its pid in $pid, and uses:
#
# start_game A...   starts ./mulkevan with the arguments in the background as a test runs it
#                   (per-user files in ./xdg, SDL's dummy audio, output in stdout.txt and
#                   stderr.txt), its pid in $pid; the words of $launch, when set, come
#                   before the program (env with its settings, say).
# game_window       prints the id of the game's window once its caption shows the frame rate
#                   (the game has drawn 100 frames then, and handles input and signals), or
#                   nothing.
# wait_until C [N]  runs the shell condition C every 0.1 s until it holds, at most N times
#                   (300: 30 s); status 0 when it held.
# wait_for_window   waits (30 s at most) for that window and puts its id in $id; status 1 and
#                   an empty $id when none appeared.
# leave_login       a first start (no stored login) shows the login screen over an empty
#                   backdrop: presses Escape there and waits until the fight scene is drawn
#                   (the window's bottom-left corner shows the floor, not the white backdrop).
# menu_labels       prints the pure white pixels among the main menu's labels in a screenshot
#                   of the window taken now (now.png): thousands while the main menu shows, a
#                   few where the fight scene has a highlight.
# menu_shown        whether the main menu shows now (a screenshot taken, see menu_labels).
# menu_gone         whether it is gone now.
# hint_shown I      whether image I shows the HUD's status line asking for the next move
#                   ("Hit SPACE when ready with move": over 200 pixels of the HUD's text
#                   colour in the line 30 pixels above the bottom).
# start_free_play   from the fight scene, as a player starts a match: Escape opens the main
#                   menu, a click on its "Free Play" row starts a match; waits until the menu
#                   is gone and the match asks for the first move. Status 0 then.
# type_line TEXT    as a player types a line in the game: T opens the chat line, TEXT is typed
#                   and Return sends it.
# press KEY         presses the key in the window, and a moment for the game to take it.
# click X Y         clicks at (X, Y) of the window and moves the pointer away to (950, 530),
#                   off every screen's widgets.
# stop_game         ends the game with SIGTERM, waits for it and writes its exit status to
#                   status.txt.
# shot NAME         takes a screenshot of the window ($id) into NAME.
# count I R C [F]   prints how many pixels of region R (WxH+X+Y) of image I have colour C
#                   (within F percent, 12 when not given); C is not white, the colour it
#                   marks the others with (white_pixels counts white).
# white_pixels I R  prints how many pixels of region R of image I are pure white.
# changed A B R     prints how many pixels of region R differ between images A and B.
#
# The regions are those of the window at 960 x 540: the main menu is a 350 x 450 container
# centred at (305, 45), its rows from (375, 245) 36 pixels apart ("Free Play" the first,
# "Quit" the sixth), their labels in white from x 420.

start_game() {
    XDG_DATA_HOME="$PWD/xdg" HOME="$PWD" SDL_AUDIODRIVER=dummy ${launch:-} ./mulkevan "$@" \
        >stdout.txt 2>stderr.txt &
    pid=$!
}

game_window() {
    xwininfo -root -tree 2>/dev/null | awk '/"MULKEVAN .*fps:/ { print $1; exit }'
}

wait_until() {
    tries=${2:-300}
    while [ "$tries" -gt 0 ]; do
        eval "$1" && return 0
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}

wait_for_window() {
    id=
    wait_until '[ -n "$(game_window)" ]' || return 1
    id=$(game_window)
}

scene_drawn() {
    import -window "$id" scene.png &&
        ! convert scene.png -crop 1x1+4+535 -depth 8 txt:- | grep -q FFFFFF
}

leave_login() {
    xdotool windowfocus --sync "$id" key --window "$id" Escape
    wait_until scene_drawn
}

menu_labels() {
    import -window "$id" now.png && white_pixels now.png 220x240+410+245
}
menu_shown() { [ "$(menu_labels)" -gt 1000 ]; }
menu_gone() { [ "$(menu_labels)" -lt 500 ]; }

hint_shown() { [ "$(count "$1" 600x34+180+500 'rgb(3,3,3)')" -gt 200 ]; }

start_free_play() {
    # The pointer away from the rows, so that none of them shows hovered.
    xdotool mousemove --window "$id" 900 20
    xdotool key --window "$id" Escape
    wait_until menu_shown || return 1
    xdotool mousemove --window "$id" 450 264 sleep 0.3 click 1
    wait_until menu_gone && wait_until 'shot hint.png && hint_shown hint.png'
}

type_line() {
    xdotool windowfocus --sync "$id" key --window "$id" t
    sleep 0.5
    xdotool type --window "$id" --delay 60 "$1"
    xdotool key --window "$id" Return
}

press() {
    xdotool windowfocus --sync "$id" key --window "$id" "$1"
    sleep 0.5
}

click() {
    xdotool mousemove --window "$id" "$1" "$2" sleep 0.3 click 1 sleep 0.2 \
        mousemove --window "$id" 950 530
    sleep 0.3
}

stop_game() {
    kill -TERM "$pid"
    wait "$pid"
    echo $? >status.txt
}

shot() {
    import -window "$id" "$1"
}

count() {
    convert "$1" -crop "$2" +repage -fuzz "${4:-12}%" -fill white +opaque "$3" -fill black \
        -opaque "$3" -format '%[fx:round(w*h*(1-mean))]' info:
}

white_pixels() {
    convert "$1" -crop "$2" +repage -fill black +opaque white -format '%[fx:round(mean*w*h)]' info:
}

changed() {
    compare -metric AE -fuzz 10% "$1[$3]" "$2[$3]" null: 2>&1 | awk '{ print int($1) }'
}
