#include "cli/command_line.h"

#include <cstdlib>

std::string ParseCommandLine(const std::vector<std::string>& args, std::span<const TCommand> commands,
                             TCommandLine& line) {
    for (const TCommand& c : commands)
        if (args.size() > 1 && args[1] == c.name) line.command = &c;
    if (!line.command) return args.size() > 1 ? "unknown command '" + args[1] + "'" : "no command given";
    const TCommand& c = *line.command;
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
        } else if (a == "--levels" && c.levels) {
            if (!value(v)) return "--levels needs a list such as 0-3,7";
            line.levels = ParseLevelList(v);
            if (!line.levels) return "not a level list (numbers 0 to 99, e.g. 0-3,7): '" + v + "'";
        } else if (a == "--layers" && c.layers) {
            line.layers = true;
        } else if (a == "--no-scan" && c.opensGame) {
            line.noScan = true;
        } else if (a == "--json" && c.json) {
            line.json = true;
        } else if (a == "--nearest" && c.nearest) {
            line.nearest = true;
        } else if (a == "--jobs" && c.jobs) {
            if (!value(v)) return "--jobs needs a number";
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || n < 1 || n > 1024) return "--jobs needs a number from 1 to 1024: '" + v + "'";
            line.jobs = static_cast<unsigned>(n);
        } else if (a.size() > 1 && a[0] == '-') {
            return "unknown option '" + a + "'";
        } else {
            line.positional.push_back(a);
        }
    }
    if (line.help) return "";
    if (c.positional < 0 ? line.positional.size() < 2 : static_cast<int>(line.positional.size()) != c.positional)
        return c.positional == 1   ? "needs MAPFILE"
               : c.positional != 3 ? "needs MAPFILE and OUTDIR"
                                   : "needs MAPFILE, EXPORTDIR and OUTDIR";
    return "";
}
