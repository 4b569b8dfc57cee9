// Small text functions on 8-bit, 0-terminated strings shared by the whole program: bounded
// copies, message formatting, trims, replacement, wrapping, cells, name tags, case and the
// printable form of outside text.
//
// Every function that writes into a caller's buffer takes that buffer's capacity and always
// terminates it. Only format_message and mask_text keep state (their static buffers); both
// are for the main thread.
#pragma once

// Size of one cell of split_cells: at most 31 significant characters and the terminator.
constexpr int SPLIT_CELL_SIZE = 32;

// Copies at most size - 1 characters of source and terminates dest; the rest of dest is
// zero-filled so that records compared byte for byte stay comparable. A null source prints
// "n_strncpyz: NULL src" and a size below 1 "n_strncpyz: destsize < 1" on stderr (no line
// end); nothing is copied then. dest and source may overlap.
void n_strncpyz(char *dest, const char *source, int size);

// printf-style formatting into one of two static 32000-byte buffers, used in turn: a result
// stays valid until the call after next. Longer output is cut to fit.
const char *format_message(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Removes blanks, tabs, CRs and LFs from the end (in place) and returns the text past the
// blanks and tabs at its start.
char *str_trim(char *text);

// As str_trim, with double quotes also removed from the end and skipped at the start.
char *str_trim_quotes(char *text);

// Copies source into dest (capacity size), replacing every occurrence of pattern with
// replacement, scanning left to right and resuming after each replaced occurrence. The
// result is cut at size - 1 characters and always terminated; an empty pattern copies the
// text unchanged. dest must not overlap source.
void replace_all_text(char *dest, int size, const char *source, const char *pattern,
                      const char *replacement);

// The same function under its second name.
inline void str_replace_all(char *dest, int size, const char *source, const char *pattern,
                            const char *replacement) {
    replace_all_text(dest, size, source, pattern, replacement);
}

// Copies source into dest (capacity size), writing as a line feed the first blank met once
// more than n characters have passed since the start or the last line break.
void word_wrap(const char *source, int n, char *dest, int size);

// Splits text at tabs and line feeds into at most count cells (longer fields are cut to 31
// characters). When fewer than count cells are filled, the cell after the last one filled is
// emptied. Returns one more than the number of cells ended (each tab or line feed ends one,
// the end of the text ends the last); an empty text or a lone line feed empties the first
// cell and returns 0.
int split_cells(const char *text, char (*cells)[SPLIT_CELL_SIZE], int count);

// Removes a "[tag]" from name in place, when the tag is not empty and something follows "]".
void strip_name_tag(char *name);

// Splits "[tag]name" into tag and name (each of capacity size); without such a tag (empty
// tag, or nothing after "]") the tag is empty and the name is the whole text.
void split_name_tag(const char *text, int size, char *tag, char *name);

// split_name_tag, then the name lower-cased: the form used for user folders and buddies.
void parse_user_name(const char *text, int size, char *tag, char *name);

// Removes in place every character that an online nickname must not hold:
// ~ ! . / \ * & | blank + ' : ; < >
void sanitize_nick(char *name);

// Cuts the last n characters: true when the text had at least n, false and unchanged
// otherwise.
bool str_chop(char *text, int n);

// ASCII letters only, in place (the user's locale never changes these).
void str_to_upper(char *text);
void str_to_lower(char *text);

// A static 128-byte buffer holding character once per byte of text (at most 127 times); a
// null text gives an empty buffer.
const char *mask_text(const char *text, char character);

// Copies text into dest (capacity size) as it may be printed: every control byte (below
// 0x20, and 0x7f) becomes '?', so that bytes from a file or a peer never reach a terminal as
// controls. At most size - 4 characters are kept; longer text keeps that many and ends in
// "..." to show that it was cut. A null text gives an empty text; a size below 4 keeps
// nothing.
void mask_controls(char *dest, int size, const char *text);

// The longest outside text that a message quotes whole.
constexpr int SHOWN_TEXT_MAX = 80;

struct shown_text {
    char text[SHOWN_TEXT_MAX + 4]; // room for the cut marker and the terminator
};

// mask_controls into a buffer of its own, at most SHOWN_TEXT_MAX characters: the form in
// which a message quotes text from outside. The result lives until the end of the full
// expression, so it serves as a printf argument: shown(line).text.
shown_text shown(const char *text);
