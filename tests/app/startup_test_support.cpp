/*
 * Builds game directories from test data, runs the start-up on them inside the test process and
 * turns the outcome into comparable text. A test fills a TGameDir first; RunStartupIn then sets up
 * a configuration, XDG_CONFIG_HOME and recording dialogs, calls RunStartup and collects its
 * results. XDG_CONFIG_HOME and the dialog service are shared by the whole process, so two runs
 * must not overlap.
 */
#include "startup_test_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/startup.h"
#include "platform/dialogs.h"

namespace {
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    // The search resumes behind the inserted text, so a replacement that itself contains from is
    // not replaced again and the loop ends.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}
}  // namespace

void TGameDir::CopyFrom(const std::string& set, const std::vector<std::string>& names,
                        const std::function<std::string(const std::string&)>& rename) {
    // Without a rename function the name stays as it is. copy_file throws when the target exists,
    // so two names must not map to one.
    for (const std::string& name : names)
        std::filesystem::copy_file(DataPath(set + "/" + name), dir_ / (rename ? rename(name) : name));
}

void TGameDir::Write(const std::string& name, const std::vector<uint8_t>& bytes) { WriteFileBytes(dir_ / name, bytes); }

void TGameDir::WriteText(const std::string& name, const std::string& text) {
    WriteFileBytes(dir_ / name, std::vector<uint8_t>(text.begin(), text.end()));
}

// dir only serves to replace its path in the results; the run learns of the game directory through
// args or configText.
TStartupRun RunStartupIn(const TGameDir& dir, const std::vector<std::string>& args,
                         const std::vector<std::string>& answers, const std::string& configText,
                         const std::string& userConfigHome) {
    TTempDir configDir;
    const std::string home = userConfigHome.empty() ? configDir / "user" : userConfigHome;
    const char* before = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the pointer from getenv; before itself is later tested
    // only for null, which tells an unset variable from an empty one.
    const std::string saved = before ? before : "";
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    WriteFileBytes(configDir / "Quillmap.INI", std::vector<uint8_t>(configText.begin(), configText.end()));
    auto dialogs = std::make_shared<TRecordingDialogs>();
    dialogs->Answers = answers;
    SetDialogService(dialogs);
    TStartupRun run;
    {
        TLogCapture capture;
        run.HandedOver = RunStartup(args, run.state, configDir / "Quillmap.INI");
        run.RawLog = capture.Raw();
        run.Log = capture.Text();
    }
    SetDialogService(nullptr);
    if (before) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    // Must be read before returning: the default home lies inside configDir, which lasts only as
    // long as this function.
    if (std::filesystem::exists(home + "/quillmap/Quillmap.INI"))
        run.UserConfig = ReadFileText(home + "/quillmap/Quillmap.INI");
    for (const auto& d : dialogs->Shown)
        run.Dialogs += d.kind + (d.Serious ? " (serious)" : "") + " [" + d.Caption + "] " + Escape(d.Text) + " -> " +
                       (d.Answer.empty() ? "cancel" : d.Answer) + "\n";
    // RawLog is left out and keeps the real path.
    run.Dialogs = ReplaceAll(run.Dialogs, dir.path(), "<dir>");
    run.Log = ReplaceAll(run.Log, dir.path(), "<dir>");
    return run;
}

void CopyKeen4Shipped(TGameDir& dir) {
    dir.CopyFrom("keen4", {"GAMEMAPS.CK4", "EGAGRAPH.CK4", "AUDIO.CK4", "KEEN4E.EXE"});
}

void CopyKeen4Files(TGameDir& dir, const std::function<std::string(const std::string&)>& rename) {
    // The map file is copied without rename, so it keeps its name whatever the companions become.
    dir.CopyFrom("keen4-files", {"GAMEMAPS.CK4"});
    dir.CopyFrom("keen4-files", {"EGAGRAPH.CK4", "EGAHEAD.CK4", "EGADICT.CK4", "MAPHEAD.CK4", "GFXINFOE.CK4"}, rename);
}

void CopyKeenDreams(TGameDir& dir) {
    dir.CopyFrom("kdreams", {"KDREAMS.MAP", "MAPHEAD.KDR", "MAPDICT.KDR", "KDREAMS.EGA", "EGAHEAD.KDR", "EGADICT.KDR"});
}

std::string ShippedConfig() { return ReadFileText(std::string(QUILLMAP_TEST_DIR) + "/../../data/Quillmap.INI"); }

std::string TStartupRun::Report() const {
    return Log + "--- dialogs\n" + Dialogs + "--- " + (HandedOver ? "hand-over" : "end") + "\n";
}

std::string SortLineRuns(const std::string& text, const std::string& prefix) {
    std::istringstream in(text);
    std::vector<std::string> lines, run;
    std::string line;
    auto flush = [&] {
        std::sort(run.begin(), run.end());
        lines.insert(lines.end(), run.begin(), run.end());
        run.clear();
    };
    while (std::getline(in, line)) {
        // Matches only at the start of the line. With prefix "b", the lines b2, b1, a, b0 become
        // b1, b2, a, b0.
        if (line.rfind(prefix, 0) == 0) {
            run.push_back(line);
            continue;
        }
        flush();
        lines.push_back(line);
    }
    // A run that reaches the end of the text has no later line to flush it.
    flush();
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}
