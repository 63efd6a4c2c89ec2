#include "app/level_grab.h"

#include <filesystem>
#include <system_error>

#include "app/notice.h"
#include "app/view.h"
#include "audio/audio_export.h"
#include "game/game_audio.h"
#include "jobs/job_pool.h"
#include "platform/fs.h"
#include "platform/user_dirs.h"
#include "platform/dialogs.h"
#include "platform/video.h"
#include "scene/level_layers.h"

// The caller's scale is put back at the end. The flip has to happen here, because the callers go
// straight into long work and draw nothing until it is done.
void ShowNotice(TViewerState& state, const std::string& text) {
    const int scale = state.Scale;
    SetDrawScale(state, 1);
    Video().Clear();
    Video().DrawText(text, 0, 0);
    Video().Flip();
    SetDrawScale(state, scale);
}

std::string WriteReportNotice(const TWriteReport& report) {
    std::string text;
    const auto unwritten = report.Unwritten();
    if (!unwritten.empty()) text = report.UnwrittenSummary() + ".\n\nThe first: " + unwritten.front();
    const std::string skipped = report.SkippedSummary("chunk");
    if (!skipped.empty()) text += (text.empty() ? "" : "\n\n") + skipped + ": damaged or outside the layout.";
    return text;
}

namespace {
// One box for all the files of a command: an unwritable directory fails
// every file, and hundreds of boxes would say nothing more.
void NotifyReport(const TWriteReport& report) {
    const std::string text = WriteReportNotice(report);
    if (!text.empty()) Notify(text, false);
}

size_t Meant(const TWriteReport& report) { return report.Written() + report.Unwritten().size(); }

// The current directory, as an absolute path.
std::string CurrentDirectory() {
    // The error_code form reports failure without throwing, for instance when the directory has
    // been removed; "." then stands in for the path.
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    return error ? std::string(".") : here.string();
}
}  // namespace

TLevelImageDir ChooseLevelImageDir() {
    const std::string here = CurrentDirectory();
    if (IsWritableDir(here)) return {here, ""};
    // An installed copy's folder is the system's: the user's pictures take
    // the images then.
    const std::string pictures = WritableUserPicturesDir();
    if (pictures.empty()) return {here, ""};
    return {pictures, "the program's folder " + here + " cannot be written"};
}

void GrabLevel(TViewerState& state, bool composed) {
    ShowNotice(state, "Grabbing Level and saving to PNG. This may take a few seconds...");
    const TLevelImageDir out = ChooseLevelImageDir();
    TWriteReport report;
    // A level without an image (short planes) writes nothing: no file to
    // report and no notice, as the viewer shows no picture of it either.
    static_cast<void>(SaveLevelImages(state.Game, state.Graphics, state.CurrentLevel.get(), state.LevelNumber,
                                      composed ? LevelImages::Composed : LevelImages::Layers, out.Dir + "/", report));
    NotifyReport(report);
    if (report.Written() > 0) {
        std::string text = GrabNoticeText(state.LevelNumber, composed, report.Written(), Meant(report), out.Dir);
        if (!out.Why.empty()) text += " (" + out.Why + ")";
        PostNotice(state, text);
    }
}

void ExportGraphics(TViewerState& state) {
    const std::string dir = Dialogs().RequestDir("Where do you want to export the images?", "");
    if (dir.empty()) return;
    ShowNotice(state, "Exporting graphics. This may take a few seconds...");
    TWriteReport report;
    ExportGameGraphics(state.Game, state.Graphics, dir, report);
    for (const std::string& warning : report.Warnings()) Notify(warning, false);
    // The sounds and songs, as quillmap-export audio writes them, in audio/.
    std::string audioNotice;
    if (FindGameAudioFiles(state.Game).HasArchive()) {
        auto audio = LoadGameAudio(state.Game);
        const std::string audioDir = (dir.ends_with("/") ? dir : dir + "/") + "audio/";
        if (!audio) {
            audioNotice = "The sound could not be exported: " + audio.error();
        } else if (!CreateDirectories(audioDir)) {
            audioNotice = "The directory " + audioDir + " could not be created.";
        } else {
            const auto messages =
                ExportAudio(audio->Archive, audio->Layout, audioDir, report, TJobPool::DefaultWorkers());
            if (!messages.empty())
                audioNotice = std::to_string(messages.size()) + " sound" + (messages.size() == 1 ? "" : "s") +
                              " could not be rendered. The first: " + messages.front();
        }
    }
    std::string text = WriteReportNotice(report);
    if (!audioNotice.empty()) text += (text.empty() ? "" : "\n\n") + audioNotice;
    if (!text.empty()) Notify(text, false);
    if (report.Written() > 0) PostNotice(state, ExportNoticeText(report.Written(), Meant(report), dir));
}
