/*
 * Keeps one static record and answers from it. The text setters copy into its fixed buffers, while
 * the getters give pointers into the record or the object pointers it holds, so a caller frees
 * nothing it gets here. The three listing functions share refill_list, which needs the record to
 * have been filled first.
 */
#include "program/program_objects.h"

#include "core/state/message_kinds.h"
#include "gui/chat/chat_log.h"
#include "gui/menus/menu_states.h"
#include "platform/dirs.h"
#include "platform/string_util.h"

namespace {

constexpr int SPEC_INDEX_MASK = 0xFFFFFF;

enum { LIST_SCRIPTS = 1, LIST_MODS = 2, LIST_SHADERS = 3 };

// Zeroed at start, so before creation the names are empty strings and every object pointer is
// null.
program_objects record = {};

// Copies at most size - 1 characters of text (null counts as empty) into a buffer of size.
void copy_text(char *buffer, int size, const char *text) {
    n_strncpyz(buffer, text ? text : "", size);
}

// The index is not checked, so it must be one of the constants above. A listing that was never
// made also gives -1, the same answer as a directory that cannot be opened.
int refill_list(int index, const char *directory, const char *text) {
    dirlist *list = record.file_lists[index];
    return list ? dirlist_read(list, directory, text) : -1;
}

} // namespace

program_objects &program_record() {
    return record;
}

void set_nickname(const char *name) {
    copy_text(record.nickname, sizeof record.nickname, name);
}

const char *get_nickname() {
    return record.nickname;
}

// Each call rewrites the same buffer, so a pointer kept from an earlier call shows the newer name.
const char *get_nickname_lower() {
    copy_text(record.nickname_lower, sizeof record.nickname_lower, record.nickname);
    str_to_lower(record.nickname_lower);
    return record.nickname_lower;
}

void set_login_password(const char *credential) {
    copy_text(record.login_password, sizeof record.login_password, credential);
}

const char *get_login_password() {
    return record.login_password;
}

dirlist *get_file_list(int i) {
    return i >= 0 && i < FILE_LIST_COUNT ? record.file_lists[i] : nullptr;
}

int list_mods() {
    return refill_list(LIST_MODS, "data/mod", "mkm");
}

int list_scripts() {
    return refill_list(LIST_SCRIPTS, "data/script", "lua");
}

int list_shaders() {
    return refill_list(LIST_SHADERS, "data/shader", "inc");
}

int get_menu_state() {
    return get_current_menu_state();
}

spec_list *get_room_specs_base() {
    return record.spec_lists;
}

spec_list *get_room_specs(int i) {
    // The mask makes a negative index large and positive: -1 becomes 0xFFFFFF and fails the range
    // test below, while 0x1000002 becomes 2 and gives list 2.
    int index = i & SPEC_INDEX_MASK;
    return record.spec_lists && index < SPEC_LIST_COUNT ? &record.spec_lists[index] : nullptr;
}

const char *game_spectator(int j) {
    // The base pointer is also the address of the first list, so names[j] reads tab 0.
    const spec_list *list = record.spec_lists;
    return list && j >= 0 && j < SPEC_NAMES ? list->names[j] : nullptr;
}

script_host *get_scripting() {
    return record.scripting;
}

texture_slots *get_textures() {
    return record.textures;
}

input_lines *get_menu_entries() {
    return record.menu_entries;
}

menu_list *get_menu_list() {
    return record.menu_list_model;
}

room_list *get_room_list() {
    return record.rooms;
}

settings_store *get_settings_store() {
    return record.settings;
}

room_slot *get_room_slots() {
    return record.room_slots;
}

void print_ingame_message(const char *text) {
    console_print(text, MSG_INGAME);
}
