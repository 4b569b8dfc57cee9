// Form encoding of the account and registration requests (application/x-www-form-urlencoded),
// and the percent-encoding of a value put into an address that the system browser opens.
#pragma once

// Encodes n bytes of source into dest (capacity size), which is always terminated and cut at
// size - 1 characters (also inside an escape). Letters, digits and - _ . ! ~ * ' ( ) are
// copied, a blank becomes "+", any other byte below 0x80 becomes "%" and two lower-case hex
// digits, and a byte from 0x80 up is read as CP1252 text and written as the percent-escapes
// of that character's UTF-8 form (0xE9 gives "%c3%a9", 0x80 the euro sign "%e2%82%ac").
void url_encode_n(char *dest, const char *source, int n, int size);

// url_encode_n over the whole 0-terminated source.
void url_encode(char *dest, const char *source, int size);

// A query value for an address: the bytes of source (UTF-8 as the GUI holds it) with letters,
// digits and - _ . ~ copied and every other byte written as "%" and two lower-case hex
// digits (a blank gives "%20"); dest (capacity size) is terminated and cut as url_encode_n
// cuts.
void percent_encode(char *dest, const char *source, int size);
