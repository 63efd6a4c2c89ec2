#include "cli/command_line.h"

#include <cstdlib>
#include <sstream>

namespace {
// "MAPFILE", "MAPFILE and OUTDIR", "MAPFILE, EXPORTDIR and OUTDIR".
std::string Listed(const std::vector<std::string>& names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}
}  // namespace

TOperands CommandOperands(const TCommand& command) {
    TOperands operands;
    std::istringstream words(command.operands);
    for (std::string word; words >> word;) {
        if (word.size() > 3 && word.ends_with("...")) {
            word.resize(word.size() - 3);
            operands.repeated = true;
        }
        operands.names.push_back(word);
    }
    return operands;
}

std::string UsageLine(const TCommand& c) {
    std::string line = std::string(c.name) + " " + c.operands;
    if (c.takesLevels) line += " [--levels LIST]";
    if (c.takesLayers) line += " [--layers]";
    if (c.takesMarkers) line += " [--markers]";
    if (c.takesJson) line += " [--json]";
    if (c.takesNearest) line += " [--nearest]";
    if (c.takesJobs) line += " [--jobs N]";
    if (c.takesSkipUnreadable) line += " [--skip-unreadable]";
    return line;
}

std::string CommandHelp(const TCommand& c) {
    return "Usage: quillmap-export " + UsageLine(c) + "\n" + c.details;
}

std::string OverallHelp(std::span<const TCommand> commands) {
    std::string text = "Usage: quillmap-export COMMAND MAPFILE [OUTDIR] [OPTIONS]\nCommands:\n";
    for (const TCommand& c : commands) text += "  " + UsageLine(c) + "\n      " + c.summary + "\n";
    text +=
        "A game that no configured section describes is looked for in its executables\n"
        "(--no-scan skips that).\n"
        "quillmap-export COMMAND --help describes a command.\n";
    return text;
}

Outcome<TCommandLine> ParseCommandLine(const std::vector<std::string>& args, std::span<const TCommand> commands,
                                       const TCommand*& known) {
    using Result = Outcome<TCommandLine>;
    TCommandLine line;
    known = nullptr;
    for (const TCommand& c : commands)
        if (args.size() > 1 && args[1] == c.name) known = &c;
    if (!known) return Result::Fail(args.size() > 1 ? "unknown command '" + args[1] + "'" : "no command given");
    const TCommand& c = *known;
    line.command = known;
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            line.help = true;
        } else if (a == "--levels" && c.takesLevels) {
            if (!value(v)) return Result::Fail("--levels needs a list such as 0-3,7");
            line.levels = ParseLevelList(v);
            if (!line.levels) return Result::Fail("not a level list (numbers 0 to 99, e.g. 0-3,7): '" + v + "'");
        } else if (a == "--layers" && c.takesLayers) {
            line.layers = true;
        } else if (a == "--markers" && c.takesMarkers) {
            line.markers = true;
        } else if (a == "--no-scan" && c.opensGame) {
            line.noScan = true;
        } else if (a == "--skip-unreadable" && c.takesSkipUnreadable) {
            line.skipUnreadable = true;
        } else if (a == "--json" && c.takesJson) {
            line.json = true;
        } else if (a == "--nearest" && c.takesNearest) {
            line.nearest = true;
        } else if (a == "--jobs" && c.takesJobs) {
            if (!value(v)) return Result::Fail("--jobs needs a number");
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || n < 1 || n > 1024)
                return Result::Fail("--jobs needs a number from 1 to 1024: '" + v + "'");
            line.jobs = static_cast<unsigned>(n);
        } else if (a.size() > 1 && a[0] == '-') {
            return Result::Fail("unknown option '" + a + "'");
        } else {
            line.positional.push_back(a);
        }
    }
    if (line.help) return line;
    if (line.layers && line.markers)
        return Result::Fail("--markers is for the composed picture, not the layer images of --layers");
    const TOperands operands = CommandOperands(c);
    const size_t given = line.positional.size(), named = operands.names.size();
    if (operands.repeated ? given < named : given != named) return Result::Fail("needs " + Listed(operands.names));
    return line;
}
