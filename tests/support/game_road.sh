# Shell functions for tests that drive the real program under the virtual display. A test's
# script sources this file, starts the game in the background with its pid in $pid, and uses:
#
# start_game A...   starts ./mulkevan with the arguments in the background as a test runs it
#                   (per-user files in ./xdg, SDL's dummy audio, output in stdout.txt and
#                   stderr.txt), its pid in $pid.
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
# stop_game         ends the game with SIGTERM, waits for it and writes its exit status to
#                   status.txt.
# shot NAME         takes a screenshot of the window ($id) into NAME.
# count I R C [F]   prints how many pixels of region R (WxH+X+Y) of image I have colour C
#                   (within F percent, 12 when not given).
# changed A B R     prints how many pixels of region R differ between images A and B.

start_game() {
    XDG_DATA_HOME="$PWD/xdg" HOME="$PWD" SDL_AUDIODRIVER=dummy ./mulkevan "$@" \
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

changed() {
    compare -metric AE -fuzz 10% "$1[$3]" "$2[$3]" null: 2>&1 | awk '{ print int($1) }'
}
