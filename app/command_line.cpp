/*
 * Sorts the arguments into one of four requests and answers all of them but Run. answerCommandLine
 * copies argv without the program's name, readCommandLine walks that copy from left to right until
 * an argument decides, and the request picks the text, the stream and the status. An accepted
 * option leaves no trace in the reading: its value is stepped over here and not stored. No state
 * is kept between calls.
 */
#include "app/command_line.hpp"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "app/working_folder_choice.hpp"

namespace numelio::app {

namespace {

// Qt's own options for the window program (QGuiApplication, QApplication and
// the X11 platform), written with one dash as Qt documents them; those in the
// first list take a value, as the next argument or after "=".
constexpr std::string_view QtOptionsWithValue[] = {
    "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry", "-qwindowicon",
    "-qwindowtitle", "-session", "-display", "-geometry", "-name", "-title", "-style", "-stylesheet",
    "-qmljsdebugger",
};
// These are compared with the whole argument, so "-reverse=1" matches nothing here and ends as an
// unknown option.
constexpr std::string_view QtFlags[] = {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync"};

// The match is exact, dashes and letter case included: "--style" is not "-style".
template <std::size_t N>
bool listed(const std::string_view (&list)[N], std::string_view name) {
    return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

// The quotes keep an empty argument visible in the message, as ''.
std::string quotedArgument(std::string_view argument) {
    std::string text = "'";
    text += argument;
    text += '\'';
    return text;
}

}  // namespace

// A value is skipped before it can be taken for an option: {"--folder", "--help"} gives Run, while
// {"-style", "fusion", "--version"} gives Version.
CommandLineReading readCommandLine(const std::vector<std::string>& arguments) {
    CommandLineReading reading;
    // Sets the request and its reason together, then returns a copy of the reading, so each error
    // can leave the loop in one statement.
    auto wrong = [&reading](std::string why) {
        reading.request = CommandLineRequest::Wrong;
        reading.wrong = std::move(why);
        return reading;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            reading.request = CommandLineRequest::Help;
            return reading;
        }
        if (argument == "--version") {
            reading.request = CommandLineRequest::Version;
            return reading;
        }
        // When --folder comes last, the index moves past the end, the loop's "<" test stops it and
        // the request stays Run.
        if (argument == FolderOption) {
            ++i;  // its value, whatever it looks like (a missing one is the folder choice's error)
            continue;
        }
        // The compared length includes the "=", so "--folders" does not pass as "--folder=". An
        // empty value does pass.
        if (argument.substr(0, FolderOption.size() + 1) == std::string(FolderOption) + "=") continue;
        // Without "=" find gives npos and the name is the whole argument; "-style=fusion" gives
        // "-style".
        const std::string_view name = argument.substr(0, argument.find('='));
        if (listed(QtOptionsWithValue, name)) {
            if (name.size() < argument.size()) continue;  // -style=fusion
            // Tested before the index moves, because a missing value of these options is reported
            // here, unlike that of --folder.
            if (i + 1 >= arguments.size()) return wrong("option " + quotedArgument(name) + " needs a value");
            ++i;
            continue;
        }
        if (listed(QtFlags, argument)) continue;
        // The empty test must come first, since front() of an empty view is undefined. An empty
        // argument therefore falls through to the message below, and a lone "-" counts as an
        // option.
        if (!argument.empty() && argument.front() == '-') return wrong("unknown option " + quotedArgument(argument));
        return wrong("unexpected argument " + quotedArgument(argument) + " (Numelio opens no files)");
    }
    return reading;
}

std::string usageText() {
    return
        "Usage: numelio [--folder DIR]\n"
        "       numelio --help | --version\n"
        "Numelio, a calculator of decimal numbers of any length, cut (never rounded)\n"
        "to the chosen number of decimal places.\n"
        "\n"
        "Options:\n"
        "  --folder DIR   use DIR as the working folder; it must exist and be writable\n"
        "  -h, --help     show this help and exit\n"
        "  --version      show the version and exit\n"
        "Qt's own window options (-platform NAME, -style NAME, -reverse, ...) go to the\n"
        "window.\n"
        "\n"
        "Working folder (settings, history, help pages): --folder DIR, else\n"
        "$NUMELIO_FOLDER, else the program's own folder when help/Topics.INI lies\n"
#ifdef _WIN32
        "beside it, else %LOCALAPPDATA%\\Numelio, created when missing.\n"
#else
        "beside it, else $XDG_DATA_HOME/numelio (~/.local/share/numelio), created when\n"
        "missing.\n"
#endif
        "\n"
        "Batch mode: when line 6 of CONFIG.INI starts with S and input.txt holds a\n"
        "calculation, numelio writes its result to output.txt and exits, with no window.\n"
        "\n"
        "Environment:\n"
        "  NUMELIO_FOLDER     the working folder when --folder is not given\n"
        "  NUMELIO_LOCK_WAIT  seconds a batch run waits for another process's lock on\n"
        "                     the folder (0 to 86400, default 60)\n"
        "\n"
        "Exit status: 0 done, 1 a failure (the reason on standard error), 2 a wrong\n"
        "command line, 75 the folder stayed locked for the whole wait.\n"
        "\n"
#ifdef _WIN32
        "Manual: the help window's pages (F1 in the window).\n";
#else
        "Manual: man numelio, and the help window's pages (F1 in the window).\n";
#endif
}

std::string versionText(std::string_view version) {
    std::string text = "Numelio ";
    text += version;
    text += '\n';
    return text;
}

// An empty result means go on, while 0 is a real answer, so callers must test the optional and not
// the number in it. Help and Version leave the switch by break to share the check of standard
// output at the end; Wrong returns earlier because it writes only to standard error.
std::optional<int> answerCommandLine(int argc, const char* const argv[], std::string_view program,
                                     std::string_view version) {
    std::vector<std::string> arguments;
    // A std::string must not be built from a null pointer, so a null entry becomes an empty
    // argument.
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
    const CommandLineReading reading = readCommandLine(arguments);
    switch (reading.request) {
    case CommandLineRequest::Run:
        return std::nullopt;
    case CommandLineRequest::Help:
        std::fputs(usageText().c_str(), stdout);
        break;
    case CommandLineRequest::Version:
        std::fputs(versionText(version).c_str(), stdout);
        break;
    case CommandLineRequest::Wrong:
        // A string_view need not end in a zero byte, so the program's name is printed with its
        // length.
        std::fprintf(stderr, "%.*s: %s\n%s", int(program.size()), program.data(), reading.wrong.c_str(),
                     usageText().c_str());
        std::fflush(stderr);
        return WrongCommandLineStatus;
    }
    // A closed or full standard output is a failure, as for any program.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace numelio::app
