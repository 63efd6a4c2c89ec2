#include "cli/command_line.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "maps/maphead.h"

namespace {
const char* const kOverallUsage = "Usage: quillmap-export COMMAND MAPFILE [OUTDIR] [OPTIONS]";

// "MAPFILE", "MAPFILE and OUTDIR", "MAPFILE, EXPORTDIR and OUTDIR".
std::string Listed(const std::vector<std::string>& names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

// The edit distance of a and b, case aside: insertions, deletions,
// substitutions and swaps of neighbours ("levles") each count one.
size_t EditDistance(const std::string& a, const std::string& b) {
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}
}  // namespace

const TCommand* ClosestCommand(const std::string& typed, std::span<const TCommand> commands) {
    // Typing slips, not other words: at most one edit in three letters.
    if (typed.size() > 64) return nullptr;
    const size_t most = std::max<size_t>(1, typed.size() / 3);
    const TCommand* best = nullptr;
    size_t bestDistance = most + 1;
    for (const TCommand& c : commands)
        if (const size_t d = EditDistance(typed, c.name); d < bestDistance) {
            best = &c;
            bestDistance = d;
        }
    return best;
}

TOperands CommandOperands(const TCommand& command) {
    TOperands operands;
    std::istringstream words(command.operands);
    for (std::string word; words >> word;) {
        if (word.size() > 3 && word.ends_with("...")) {
            word.resize(word.size() - 3);
            operands.repeated = true;
        }
        if (word.size() > 2 && word.front() == '[' && word.back() == ']') {
            word = word.substr(1, word.size() - 2);
            ++operands.optional;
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
    if (c.takesPlay) line += " [--level N|map] [--map FILE] [--dosbox PATH] [--detach]";
    if (c.takesStrict) line += " [--strict]";
    return line;
}

std::string CommandHelp(const TCommand& c) {
    return "Usage: quillmap-export " + UsageLine(c) + "\n" + c.details;
}

std::string UsageHint() { return std::string(kOverallUsage) + " ('quillmap-export --help' lists the commands)\n"; }

std::string OverallHelp(std::span<const TCommand> commands) {
    std::string text = std::string(kOverallUsage) + "\nCommands:\n";
    for (const TCommand& c : commands) text += "  " + UsageLine(c) + "\n      " + c.summary + "\n";
    text +=
        "A game that no configured section describes is looked for in its executables\n"
        "(--no-scan skips that).\n"
        "quillmap-export COMMAND --help describes a command; quillmap-export --version\n"
        "prints the version.\n";
    return text;
}

Outcome<TCommandLine> ParseCommandLine(const std::vector<std::string>& args, std::span<const TCommand> commands,
                                       const TCommand*& known) {
    using Result = Outcome<TCommandLine>;
    TCommandLine line;
    known = nullptr;
    for (const TCommand& c : commands)
        if (args.size() > 1 && args[1] == c.name) known = &c;
    if (!known) {
        if (args.size() < 2) return Result::Fail("no command given");
        const TCommand* near = ClosestCommand(args[1], commands);
        return Result::Fail("unknown command '" + args[1] + "'" +
                            (near ? std::string("; did you mean '") + near->name + "'?" : std::string()));
    }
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
        } else if (a == "--strict" && c.takesStrict) {
            line.strict = true;
        } else if (a == "--level" && c.takesPlay) {
            if (!value(v)) return Result::Fail("--level needs a level number (or 'map')");
            if (v == "map") {
                line.level = TCommandLine::kLevelOfMap;
                continue;
            }
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || n < 0 || n >= kLevelSlots)
                return Result::Fail("--level needs a level number from 0 to " + std::to_string(kLevelSlots - 1) + ": '" + v + "'");
            line.level = static_cast<int>(n);
        } else if (a == "--map" && c.takesPlay) {
            if (!value(v)) return Result::Fail("--map needs the path of a map in the edit folder");
            line.map = v;
        } else if (a == "--dosbox" && c.takesPlay) {
            if (!value(v)) return Result::Fail("--dosbox needs the path of the DOSBox program");
            line.dosbox = v;
        } else if (a == "--detach" && c.takesPlay) {
            line.detach = true;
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
    const size_t least = named - operands.optional;
    if (operands.repeated ? given < named : given < least || given > named)
        return Result::Fail("needs " + Listed({operands.names.begin(), operands.names.begin() + static_cast<long>(least)}) +
                            (operands.optional ? " (and may take " + Listed({operands.names.begin() + static_cast<long>(least), operands.names.end()}) + ")" : ""));
    return line;
}
