/*
 * Turns the process arguments into a TCommandLine, and the command table into help texts.
 * ParseCommandLine finds the command by its exact name, reads the options its table entry allows,
 * collects everything else as operands, and last checks their number against what CommandOperands
 * reads from the entry. The same entry drives UsageLine, so help and parser follow one table. An
 * unknown name goes to ClosestCommand, which uses EditDistance to suggest a likely one. The
 * functions keep no state between calls.
 */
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
    for (size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

// The edit distance of a and b, case aside: insertions, deletions,
// substitutions and swaps of neighbours ("levles") each count one.
size_t EditDistance(const std::string& a, const std::string& b) {
    // std::tolower is undefined for negative values other than EOF, which a plain char above 127
    // can be, hence the cast to unsigned char.
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    // d[i][j] is the distance between the first i letters of a and the first j of b; the extra row
    // and column stand for the empty beginnings.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            // A swap continues from the cell before both letters. For "levles" and "levels",
            // d[3][3] is 0 for the common "lev", the swapped pair makes d[5][5] 1, and the
            // matching "s" keeps it at 1; without this step the result would be 2.
            if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}
}  // namespace

const TCommand* ClosestCommand(const std::string& typed, std::span<const TCommand> commands) {
    // Typing slips, not other words: at most one edit in three letters.
    if (typed.size() > 64) return nullptr;
    // Three letters allow one edit and six allow two; shorter names still get one. As bestDistance
    // starts one above this and must be beaten strictly, a tie goes to the earlier table entry.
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

// "MAPFILE... OUTDIR" gives the names MAPFILE and OUTDIR with Repeated set; "MAPFILE [EDITDIR]"
// gives MAPFILE and EDITDIR with Optional 1. Only the number of optional names is kept, not which
// they are, so bracketed ones have to come last in the table.
TOperands CommandOperands(const TCommand& command) {
    TOperands operands;
    std::istringstream words(command.Operands);
    for (std::string word; words >> word;) {
        if (word.size() > 3 && word.ends_with("...")) {
            word.resize(word.size() - 3);
            operands.Repeated = true;
        }
        if (word.size() > 2 && word.front() == '[' && word.back() == ']') {
            word = word.substr(1, word.size() - 2);
            ++operands.Optional;
        }
        operands.Names.push_back(word);
    }
    return operands;
}

// A new option needs its flag in TCommand, a line here and a branch in ParseCommandLine. --no-scan
// and --help are not listed by this function.
std::string UsageLine(const TCommand& c) {
    std::string line = std::string(c.name) + " " + c.Operands;
    if (c.TakesLevels) line += " [--levels LIST]";
    if (c.TakesLayers) line += " [--layers]";
    if (c.TakesMarkers) line += " [--markers]";
    if (c.TakesJson) line += " [--json]";
    if (c.TakesNearest) line += " [--nearest]";
    if (c.TakesJobs) line += " [--jobs N]";
    if (c.TakesSkipUnreadable) line += " [--skip-unreadable]";
    if (c.TakesPlay) line += " [--level N|map] [--map FILE] [--dosbox PATH] [--detach]";
    if (c.TakesStrict) line += " [--strict]";
    return line;
}

std::string CommandHelp(const TCommand& c) { return "Usage: quillmap-export " + UsageLine(c) + "\n" + c.Details; }

std::string UsageHint() { return std::string(kOverallUsage) + " ('quillmap-export --help' lists the commands)\n"; }

std::string OverallHelp(std::span<const TCommand> commands) {
    std::string text = std::string(kOverallUsage) + "\nCommands:\n";
    // The newline after Summary is added here, whereas CommandHelp adds none after Details, which
    // must bring its own.
    for (const TCommand& c : commands) text += "  " + UsageLine(c) + "\n      " + c.Summary + "\n";
    text +=
        "A game that no configured section describes is looked for in its executables\n"
        "(--no-scan skips that).\n"
        "quillmap-export COMMAND --help describes a command; quillmap-export --version\n"
        "prints the version.\n";
    return text;
}

TOutcome<TCommandLine> ParseCommandLine(const std::vector<std::string>& args, std::span<const TCommand> commands,
                                        const TCommand*& known) {
    using TResult = TOutcome<TCommandLine>;
    TCommandLine line;
    known = nullptr;
    // This match is exact, case included: "LEVELS" is unknown here, but ClosestCommand finds it at
    // distance 0 from "levels" and suggests that.
    for (const TCommand& c : commands)
        if (args.size() > 1 && args[1] == c.name) known = &c;
    if (!known) {
        if (args.size() < 2) return TResult::Fail("no command given");
        const TCommand* near = ClosestCommand(args[1], commands);
        return TResult::Fail("unknown command '" + args[1] + "'" +
                             (near ? std::string("; did you mean '") + near->name + "'?" : std::string()));
    }
    const TCommand& c = *known;
    line.Command = known;
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it again as an operand. A value beginning with "-" is taken too: "--level -1"
        // reaches the range check and fails there.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a wrong option elsewhere on the line is still
            // reported instead of the help.
            line.Help = true;
        } else if (a == "--levels" && c.TakesLevels) {
            if (!value(v)) return TResult::Fail("--levels needs a list such as 0-3,7");
            line.Levels = ParseLevelList(v);
            if (!line.Levels) return TResult::Fail("not a level list (numbers 0 to 99, e.g. 0-3,7): '" + v + "'");
        } else if (a == "--layers" && c.TakesLayers) {
            line.Layers = true;
        } else if (a == "--markers" && c.TakesMarkers) {
            line.Markers = true;
        } else if (a == "--no-scan" && c.OpensGame) {
            line.NoScan = true;
        } else if (a == "--skip-unreadable" && c.TakesSkipUnreadable) {
            line.SkipUnreadable = true;
        } else if (a == "--json" && c.TakesJson) {
            line.Json = true;
        } else if (a == "--nearest" && c.TakesNearest) {
            line.Nearest = true;
        } else if (a == "--jobs" && c.TakesJobs) {
            if (!value(v)) return TResult::Fail("--jobs needs a number");
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            // The whole text must be a number: "4x" leaves end at the "x". A value too large for
            // long is clamped by strtol to the largest long and fails the range check, which comes
            // before the cast to unsigned.
            if (v.empty() || *end != '\0' || n < 1 || n > 1024)
                return TResult::Fail("--jobs needs a number from 1 to 1024: '" + v + "'");
            line.Jobs = static_cast<unsigned>(n);
        } else if (a == "--strict" && c.TakesStrict) {
            line.Strict = true;
        } else if (a == "--level" && c.TakesPlay) {
            if (!value(v)) return TResult::Fail("--level needs a level number (or 'map')");
            if (v == "map") {
                // A negative value that no typed number can produce, and distinct from the -1 that
                // means no level was given.
                line.Level = TCommandLine::kLevelOfMap;
                continue;
            }
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            // The test for an empty text matters here: strtol gives 0 for it with end at the
            // terminator, which would otherwise pass as level 0.
            if (v.empty() || *end != '\0' || n < 0 || n >= kLevelSlots)
                return TResult::Fail("--level needs a level number from 0 to " + std::to_string(kLevelSlots - 1) +
                                     ": '" + v + "'");
            line.Level = static_cast<int>(n);
        } else if (a == "--map" && c.TakesPlay) {
            if (!value(v)) return TResult::Fail("--map needs the path of a map in the edit folder");
            line.Map = v;
        } else if (a == "--dosbox" && c.TakesPlay) {
            if (!value(v)) return TResult::Fail("--dosbox needs the path of the DOSBox program");
            line.Dosbox = v;
        } else if (a == "--detach" && c.TakesPlay) {
            line.Detach = true;
        } else if (a.size() > 1 && a[0] == '-') {
            // An option the command does not take ends here as well, since each branch above also
            // tests the command's flag: "info --jobs 2" is an unknown option. A lone "-" is an
            // operand.
            return TResult::Fail("unknown option '" + a + "'");
        } else {
            line.Positional.push_back(a);
        }
    }
    // Returned before the operands are counted, so "levels --help" works without a map file.
    if (line.Help) return line;
    if (line.Layers && line.Markers)
        return TResult::Fail("--markers is for the composed picture, not the layer images of --layers");
    const TOperands operands = CommandOperands(c);
    const size_t given = line.Positional.size(), named = operands.Names.size();
    // For play, named is 2 and least is 1, so one or two operands pass. For all, whose first
    // operand repeats, two or more pass and there is no upper limit.
    const size_t least = named - operands.Optional;
    if (operands.Repeated ? given < named : given < least || given > named)
        return TResult::Fail(
            "needs " + Listed({operands.Names.begin(), operands.Names.begin() + static_cast<long>(least)}) +
            (operands.Optional
                 ? " (and may take " +
                       Listed({operands.Names.begin() + static_cast<long>(least), operands.Names.end()}) + ")"
                 : ""));
    return line;
}
