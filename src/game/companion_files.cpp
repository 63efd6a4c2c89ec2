/*
 * Turns a companion kind, graphics kind and map suffix into file names, then finds and reads those
 * files. CompanionName gives the usual name and KeenDreamsName the exception; FindCompanion looks
 * for them on disk in that order. OpenCompanion builds on it, keeping the bytes in the caller's
 * origin and returning a stream over them. The name tests at the end work the other way, from a
 * file name back to its role.
 */
#include "game/companion_files.h"

#include "config/log.h"
#include "names/audio_names.h"
#include "platform/fs.h"

std::string CompanionName(TCompanion file, GraphKind kind, const std::string& suffix) {
    const std::string L(1, KindInfo(kind).letter);
    switch (file) {
        case TCompanion::Graph: return L + "GAGRAPH" + suffix;
        case TCompanion::Dict: return L + "GADICT" + suffix;
        case TCompanion::Head: return L + "GAHEAD" + suffix;
        case TCompanion::GfxInfo: return "GFXINFO" + L + suffix;
        case TCompanion::MapHead: return "MAPHEAD" + suffix;
        case TCompanion::MapDict: return "MAPDICT" + suffix;
        case TCompanion::Audio: return HuffmanAudioArchiveName(suffix);
        case TCompanion::AudioHead: return HuffmanAudioHeadName(suffix);
        case TCompanion::AudioDict: return HuffmanAudioDictName(suffix);
    }
    return "";
}

std::string KeenDreamsName(TCompanion file, GraphKind kind) {
    if (file == TCompanion::Graph && kind == GraphKind::EGA) return "KDREAMS.EGA";
    if (file == TCompanion::Audio) return kKeenDreamsAudioArchive;
    return "";
}

std::string FindCompanion(const std::string& dir, TCompanion file, GraphKind kind, const std::string& suffix) {
    std::string path = FindFileNoCase(dir, CompanionName(file, kind, suffix));
    const std::string other = KeenDreamsName(file, kind);
    // The second name is tried only when the first is absent, so with both "EGAGRAPH.CK4" and
    // "KDREAMS.EGA" in dir the former wins.
    if (path.empty() && !other.empty()) path = FindFileNoCase(dir, other);
    return path;
}

std::string FindPageFile(const std::string& dir, const std::string& suffix) {
    for (const char* stem : {"VSWAP", "GFXTILES"}) {
        const std::string path = FindPathNoCase(dir + stem + suffix);
        // A directory that happens to bear the name is passed over, and the next stem still gets
        // its turn.
        if (!path.empty() && IsRegularFile(path)) return path;
    }
    return "";
}

StreamPtr OpenCompanion(const std::string& dir, TCompanion file, GraphKind kind, const std::string& suffix,
                        TFileOrigin& origin) {
    // Set before anything can fail, so a caller that gets null still has a name to report.
    origin.Name = CompanionName(file, kind, suffix);
    const std::string path = FindCompanion(dir, file, kind, suffix);
    if (path.empty()) return nullptr;
    Outcome<TFileBytes> bytes = ReadGameFile(path);
    if (!bytes) {
        LogWriteLine("ERROR: " + bytes.error() + "!");
        return nullptr;
    }
    // This assignment replaces the whole origin, so the bytes must be stored after it and the
    // stream opened last.
    origin = BesideMapFile(origin.Name, path);
    origin.Bytes = *bytes;
    return OpenOrigin(origin);
}

bool IsMapFileName(const std::string& name) {
    const std::string upper = UpperCase(name);
    return upper.starts_with("GAMEMAPS.") || upper.starts_with("MAPTEMP.") || upper == "KDREAMS.MAP";
}

bool NamesCompanion(const std::string& name, TCompanion file, GraphKind kind) {
    const std::string upper = UpperCase(name);
    const std::string own = KeenDreamsName(file, kind);
    // The usual name is compared by stem alone, so any suffix passes; Keen Dreams' name is
    // compared whole, because "KDREAMS" is also the stem of its map file.
    return UpperCase(SplitPath(name).name) == CompanionName(file, kind, "") || (!own.empty() && upper == own);
}
