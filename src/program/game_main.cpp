#include "program/game_main.h"

#include "core/content/players.h"
#include "core/lines/server_poll.h"
#include "core/match/online_flow.h"
#include "core/record/replay_store.h"
#include "core/record/world_snapshots.h"
#include "core/replay/replay_file.h"
#include "core/replay/replay_list.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "gui/chat/chat_log.h"
#include "gui/menus/menu_states.h"
#include "gui/widgets/menu_list.h"
#include "online/buddy_list.h"
#include "online/customs/custom_loading.h"
#include "online/downloads.h"
#include "online/game_server.h"
#include "online/login_file.h"
#include "online/net_socket.h"
#include "online/room_list.h"
#include "online/room_watch.h"
#include "platform/dirs.h"
#include "platform/file_association.h"
#include "platform/history.h"
#include "platform/input_lines.h"
#include "platform/options.h"
#include "platform/paths.h"
#include "platform/settings_store.h"
#include "platform/shell_open.h"
#include "platform/text_ring.h"
#include "platform/window/projection.h"
#include "platform/window/turn_alert.h"
#include "platform/window/window_hooks.h"
#include "platform/workers.h"
#include "program/account_wiring.h"
#include "program/blood_wiring.h"
#include "program/chat_wiring.h"
#include "program/command_line.h"
#include "program/console_wiring.h"
#include "program/customs_wiring.h"
#include "program/frame_update.h"
#include "program/gui_wiring.h"
#include "program/hud_wiring.h"
#include "program/online_wiring.h"
#include "program/play_wiring.h"
#include "program/player_controls.h"
#include "program/program_objects.h"
#include "program/render_wiring.h"
#include "program/run_loop.h"
#include "program/script_wiring.h"
#include "program/sound_wiring.h"
#include "program/trails_wiring.h"
#include "render/camera/camera.h"
#include "render/camera/camera_path.h"
#include "render/pov_export.h"
#include "render/scene.h"
#include "render/shader/pow2_sizes.h"
#include "render/shader/renderer_start.h"
#include "render/texture_slots.h"
#include "script/script_hooks.h"
#include "script/script_host.h"
#include "script/script_state.h"
#include "sound/sound_effects.h"

#include <cstdio>
#include <iterator>
#include <new>
#include <span>
#include <utility>

namespace {

constexpr int MENU_ENTRY_LINES = 32;
constexpr int PROGRAM_PATH_SIZE = 1024;
const char *const SETTINGS_FILE = "default.cfg";

enum { LIST_REPLAYS = 0 };

// The local player's account behind the core's account table.
void install_account() {
    core_account_seam account = {};
    account.nickname = get_nickname;
    account.set_nickname = set_nickname;
    account.login_password = get_login_password;
    set_core_account(&account);
}

// The camera behind the core's camera table, and the window and the scripts' camera hook
// behind the camera's import.
void install_camera() {
    camera_import_seam window = {};
    window.project_to_screen = project_to_screen;
    window.camera_hook = [] { return hook_camera(get_scripting()); };
    set_camera_import(&window);

    core_camera_seam camera = {};
    camera.auto_camera_on = auto_camera_on;
    camera.reset_auto_camera_default = [](int angle) {
        reset_auto_camera_default(get_game_state(), static_cast<float>(angle));
    };
    camera.set_camera_key = [](int frame, const double target[3], const double eye[3]) {
        set_camera_key(frame, target, eye);
    };
    camera.clear_camera_keys = clear_camera_keys;
    camera.get_camera_key = get_camera_key;
    camera.step_recorder = step_camera_recording;
    set_core_camera(&camera);
}

// The download worker with a copy of the stored user name, loaded here on the main thread (a
// login file left in the program's directory, or one holding a password, is rewritten first).
void start_downloads(text_ring *jobs, mk_fork *worker) {
    char user[LOGIN_VALUE_SIZE];
    char secret[LOGIN_CREDENTIAL_SIZE];
    if (load_stored_login(user, sizeof user, secret, sizeof secret) != 0) user[0] = '\0';
    start_customs_downloader(jobs, worker, user);
}

// The four room watch connections, each filling the spectator list of its chat tab.
room_slot *create_room_slots(spec_list *lists) {
    room_spec_names *specs[ROOM_SLOT_COUNT] = {};
    for (int i = 0; lists && i < ROOM_SLOT_COUNT; ++i) specs[i] = &lists[i].names;
    return room_slots_create(specs);
}

// The download worker's row: made, and the downloader started on it over the job ring.
void create_download_worker(program_objects &objects) {
    objects.download_worker = new (std::nothrow) mk_fork;
    if (objects.download_jobs && objects.download_worker)
        start_downloads(objects.download_jobs, objects.download_worker);
}

void free_download_worker(program_objects &objects) {
    if (mk_fork *worker = std::exchange(objects.download_worker, nullptr)) {
        worker->stop();
        delete worker;
    }
}

// The six listings, listing 0 bound to the replay list.
void create_file_lists(program_objects &objects) {
    for (dirlist *&list : objects.file_lists) list = dirlist_create();
    bind_replay_listing(objects.file_lists[LIST_REPLAYS]);
}

void free_file_lists(program_objects &objects) {
    bind_replay_listing(nullptr);
    for (dirlist *&list : objects.file_lists) dirlist_destroy(std::exchange(list, nullptr));
}

// The long-lived objects in creation order, each made into the record or freed from it (its
// entry cleared; nothing when it was never made). The buddy list and the room-list worker are
// their modules' own.
constexpr object_row OBJECT_ROWS[OBJECT_COUNT] = {
    {"menu entries",
     [](program_objects &o) { o.menu_entries = input_lines_create(MENU_ENTRY_LINES); },
     [](program_objects &o) { input_lines_free(std::exchange(o.menu_entries, nullptr)); }},
    {"menu list",
     [](program_objects &o) {
         o.menu_list_model = new (std::nothrow) menu_list;
         if (o.menu_list_model) menu_list_init(*o.menu_list_model, MENU_LIST_CURSOR);
     },
     [](program_objects &o) { delete std::exchange(o.menu_list_model, nullptr); }},
    // At the first start there is no settings file yet: nothing to read, nothing to report.
    {"settings store",
     [](program_objects &o) {
         o.settings = path_missing(SETTINGS_FILE) ? settings_store_create(SETTINGS_FILE)
                                                  : settings_store_open(SETTINGS_FILE);
     },
     [](program_objects &o) { settings_store_free(std::exchange(o.settings, nullptr)); }},
    {"buddy list", [](program_objects &) { load_buddies(); },
     [](program_objects &) { clear_buddies(); }},
    {"room list",
     [](program_objects &o) {
         o.rooms = roomlist_create();
         if (o.rooms) bind_room_list(o.rooms);
     },
     [](program_objects &o) {
         if (room_list *list = std::exchange(o.rooms, nullptr)) roomlist_destroy(list);
     }},
    // A fetch that would not stop may still fill the room list: the record lets go of the
    // list, which stays.
    {"room-list worker", [](program_objects &) { create_room_list_worker(); },
     [](program_objects &o) {
         if (destroy_room_list_worker() != 0) o.rooms = nullptr;
     }},
    {"game-server socket", [](program_objects &o) { o.server_socket = create_server_socket(); },
     [](program_objects &o) {
         if (net_socket *socket = std::exchange(o.server_socket, nullptr))
             destroy_server_socket(socket);
     }},
    {"spectator lists",
     [](program_objects &o) { o.spec_lists = new (std::nothrow) spec_list[SPEC_LIST_COUNT](); },
     [](program_objects &o) { delete[] std::exchange(o.spec_lists, nullptr); }},
    {"sound log", [](program_objects &o) { o.played_sounds = sound_log_alloc(); },
     [](program_objects &o) {
         if (sound_log *log = std::exchange(o.played_sounds, nullptr)) sound_log_free(log);
     }},
    {"world snapshots", [](program_objects &o) { o.snapshots = alloc_world_snapshots(); },
     [](program_objects &o) { free_world_snapshots(std::exchange(o.snapshots, nullptr)); }},
    {"emote cache", [](program_objects &o) { o.emotes = alloc_emote_cache(); },
     [](program_objects &o) { free_emote_cache(std::exchange(o.emotes, nullptr)); }},
    {"download jobs",
     [](program_objects &o) {
         o.download_jobs = new (std::nothrow) text_ring;
         if (o.download_jobs) text_ring_init(o.download_jobs);
     },
     [](program_objects &o) { delete std::exchange(o.download_jobs, nullptr); }},
    {"download worker", create_download_worker, free_download_worker},
    {"room watch connections",
     [](program_objects &o) { o.room_slots = create_room_slots(o.spec_lists); },
     [](program_objects &o) {
         if (room_slot *slots = std::exchange(o.room_slots, nullptr)) room_slots_destroy(slots);
     }},
    {"directory listings", create_file_lists, free_file_lists},
    {"texture slots", [](program_objects &o) { o.textures = create_texture_slots(); },
     [](program_objects &o) {
         if (texture_slots *slots = std::exchange(o.textures, nullptr))
             destroy_texture_slots(slots);
     }},
    {"script host", [](program_objects &o) { o.scripting = create_script_host(); },
     [](program_objects &o) {
         if (script_host *host = std::exchange(o.scripting, nullptr)) free_script_host(host);
     }},
};

// The teardown's runs over the rows.
constexpr object_id FREED_FIRST[] = {OBJECT_SCRIPT_HOST, OBJECT_TEXTURE_SLOTS, OBJECT_MENU_ENTRIES,
                                     OBJECT_MENU_LIST, OBJECT_ROOM_SLOTS};
constexpr object_id FREED_THEN[] = {
    OBJECT_BUDDY_LIST,      OBJECT_SETTINGS_STORE, OBJECT_ROOM_LIST_WORKER,
    OBJECT_DOWNLOAD_WORKER, OBJECT_DOWNLOAD_JOBS,  OBJECT_ROOM_LIST,
    OBJECT_SERVER_SOCKET,   OBJECT_SPEC_LISTS,     OBJECT_FILE_LISTS};
constexpr object_id FREED_LAST[] = {OBJECT_SOUND_LOG, OBJECT_WORLD_SNAPSHOTS, OBJECT_EMOTE_CACHE};
constexpr std::span<const object_id> TEARDOWN_RUNS[TEARDOWN_RUN_COUNT] = {FREED_FIRST, FREED_THEN,
                                                                          FREED_LAST};
static_assert(std::size(FREED_FIRST) + std::size(FREED_THEN) + std::size(FREED_LAST) ==
                  OBJECT_COUNT,
              "the teardown frees each row once");

void free_objects(program_objects &objects, teardown_run run) {
    for (object_id id : TEARDOWN_RUNS[run]) OBJECT_ROWS[id].free(objects);
}

} // namespace

// What the window layer reaches above it: the run's OpenGL state, the graphics, the POV-Ray
// scene and the renderer's size; the menu states, the HUD and the GUI manager across a video
// reset; the chat's layout and messages; the customisations' reload. And the shell-open's:
// full screen left before a page or a file opens.
void install_window_import() {
    window_import_seam window = {};
    window.init_gl_state = init_gl_state;
    window.init_graphics = init_graphics;
    window.free_graphics = free_graphics;
    window.pov_write_scene = pov_write_scene;
    window.render_size = renderer_size;
    window.menu_state = get_current_menu_state;
    window.close_overlay_screens = [] { close_overlay_screens(get_current_menu_state()); };
    window.open_menu_state = open_menu_state;
    window.show_hud = show_hud;
    window.recreate_gui = recreate_gui_manager;
    window.chat_relayout = chat_relayout;
    window.chat_message = print_ingame_message;
    window.reload_all_customs = reload_all_customs;
    set_window_import(&window);

    shell_import_seam shell = {};
    shell.leave_fullscreen = [] {
        if (option_table[OPT_FULLSCREEN].value) toggle_fullscreen();
    };
    set_shell_import(&shell);
}

int game_main(int argc, char **argv) {
    program_objects &objects = program_record();
    install_window_import();
    install_account();
    install_accounts();
    install_camera();
    install_hud();
    install_blood();
    install_trails();
    install_chat();
    install_console();
    install_scripting();
    install_render_import();
    install_online_seams();
    install_customs();
    install_play_controls();
    install_gui();
    install_sound();
    // The command line first: a usage request or a refused argument ends the program before
    // anything is made or written.
    if (scan_command_line(argc, argv) != 0) return PROGRAM_FAILED;
    anchor_command_line_replay(); // the user's directory, before the program's is current
    init_data_dirs();
    char program_path[PROGRAM_PATH_SIZE];
    if (get_program_path(program_path, sizeof program_path) == 0 &&
        chdir_to_program(program_path) == 0) {
        make_program_dirs();
        check_file_association();
    }

    main_callbacks callbacks = {};
    callbacks.init = game_init;
    callbacks.frame = frame_update;
    callbacks.key = handle_key;
    callbacks.mouse_button = on_mouse_button;
    callbacks.pick = on_pick;

    if (alloc_replay_store() != 0) {
        std::fputs("Unable to allocate the replay store\n", stderr);
        return PROGRAM_FAILED;
    }
    create_game_objects(objects);
    int failed = init_world();
    chat_create_views();
    reset_chat_wrap_limits();
    if (!path_missing(HISTORY_FILE)) load_history(); // none yet at the first start

    if (!failed)
        failed = parse_video_options(argc, argv, option_table[OPT_WIDTH].value,
                                     option_table[OPT_HEIGHT].value, &callbacks);

    // A run that failed (no window) leaves the files as they were.
    if (!failed) save_history();
    destroy_game_objects(objects);
    free_replay_store();
    return failed ? PROGRAM_FAILED : PROGRAM_DONE;
}

void create_game_objects(program_objects &objects) {
    for (const object_row &row : OBJECT_ROWS) row.create(objects);
}

void destroy_game_objects(program_objects &objects) {
    if (objects.server_socket && server_socket_connected()) net_disconnect(objects.server_socket);
    end_server_lines();
    stop_customs_downloader();
    free_objects(objects, TEARDOWN_FIRST);
    clear_turn_alert();
    free_objects(objects, TEARDOWN_THEN);
    net_disconnect_reset();
    destroy_world();
    free_objects(objects, TEARDOWN_LAST);
}

std::span<const object_row> object_table() {
    return OBJECT_ROWS;
}

std::span<const object_id> teardown_order(teardown_run run) {
    return TEARDOWN_RUNS[run];
}
