// Feeds argument vectors to the first command-line scan: the input split at NUL bytes is
// argv[1..], with "mulkevan" before it. The scan must never crash, and every argument it
// refuses must be reported: a number that is not a whole int32 with its line and the usage,
// a window size out of bounds with its line. The option table starts from its defaults for
// every input.
#include "platform/options.h"
#include "program/command_line.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// What a stream written during the scan held.
struct captured_stream {
    char *text = nullptr;
    size_t size = 0;
    FILE *stream = nullptr;

    bool holds(const std::string &what) const {
        return text && std::string(text, size).find(what) != std::string::npos;
    }
};

void check(bool condition, const char *what) {
    if (condition) return;
    std::fprintf(stderr, "command-line fuzzer: %s\n", what);
    std::abort();
}

// Every refusal the scan made up to where it stopped, checked against what it printed.
void check_reports(const std::vector<const char *> &argv, int answer, const captured_stream &out,
                   const captured_stream &errors, const option_row *defaults) {
    int argc = static_cast<int>(argv.size());
    bool usage = false;
    for (int i = 1; i < argc && !usage; ++i) {
        const char *argument = argv[i];
        size_t length = std::strlen(argument);
        bool file = length >= 5 && (std::strcmp(argument + length - 4, ".rpl") == 0 ||
                                    std::strcmp(argument + length - 4, ".mkm") == 0);
        if (file || length == 0) continue;
        if (!std::strcmp(argument, "-help") || !std::strcmp(argument, "-h")) {
            usage = true;
            break;
        }
        int row = find_option(argument + 1);
        if (row < 0 || !defaults[row].has_arg || i + 1 >= argc) continue;
        int32_t value = 0;
        if (parse_whole_int32(argv[i + 1], &value) != 0) {
            check(errors.holds(std::string("Not a whole number for ") + argument + ": " +
                               argv[i + 1] + "\n"),
                  "a refused number was not reported");
            usage = true;
        } else if (!window_size_allowed(row, value)) {
            check(errors.holds(std::string("Refusing ") + argument + " " + argv[i + 1] + ": "),
                  "a refused window size was not reported");
        }
    }
    check(answer == (usage ? 1 : 0), "the scan's answer does not match what it met");
    if (usage) check(out.holds("Usage: mulkevan [options]"), "no usage was printed");
    check(window_size_allowed(OPT_WIDTH, option_table[OPT_WIDTH].value) ||
              option_table[OPT_WIDTH].value == defaults[OPT_WIDTH].value,
          "the width left its bounds");
    check(window_size_allowed(OPT_HEIGHT, option_table[OPT_HEIGHT].value) ||
              option_table[OPT_HEIGHT].value == defaults[OPT_HEIGHT].value,
          "the height left its bounds");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static option_row defaults[OPTION_COUNT + 1];
    static bool saved = false;
    if (!saved) {
        std::memcpy(defaults, option_table, sizeof defaults);
        saved = true;
    }
    std::memcpy(option_table, defaults, sizeof defaults);

    std::string text(reinterpret_cast<const char *>(data), size);
    std::vector<std::string> arguments;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\0', start);
        if (end == std::string::npos) end = text.size();
        arguments.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::vector<const char *> argv = {"mulkevan"};
    for (const std::string &argument : arguments) argv.push_back(argument.c_str());

    captured_stream out, errors;
    out.stream = open_memstream(&out.text, &out.size);
    errors.stream = open_memstream(&errors.text, &errors.size);
    if (!out.stream || !errors.stream) std::abort();
    FILE *saved_out = stdout;
    FILE *saved_errors = stderr;
    stdout = out.stream;
    stderr = errors.stream;
    int answer = scan_command_line(static_cast<int>(argv.size()), argv.data());
    anchor_command_line_replay();
    stdout = saved_out;
    stderr = saved_errors;
    std::fclose(out.stream);
    std::fclose(errors.stream);

    check_reports(argv, answer, out, errors, defaults);
    std::free(out.text);
    std::free(errors.text);
    return 0;
}
