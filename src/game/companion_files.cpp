/*
 * Builds the names of a game's files from a role, a kind letter and a suffix, then finds and loads
 * those files. CompanionName is the base of it: the suffixless name it gives is also the key under
 * which a naming holds the game's own name. FindCompanion tries both names on disk, and
 * OpenCompanion loads what it finds and records the origin. The last two functions go the other
 * way, from a file name to its role.
 */
#include "game/companion_files.h"

#include "config/log.h"
#include "names/audio_names.h"
#include "platform/fs.h"

std::string CompanionName(TCompanion file, TGraphKind kind, const std::string& suffix) {
    const std::string L(1, KindInfo(kind).Letter);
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

std::string OwnCompanionName(TCompanion file, TGraphKind kind, const TFileNaming* naming) {
    return naming ? naming->OwnName(CompanionName(file, kind, "")) : "";
}

std::string FindCompanion(const std::string& dir, TCompanion file, TGraphKind kind, const std::string& suffix,
                          const TFileNaming* naming) {
    std::string path = FindFileNoCase(dir, CompanionName(file, kind, suffix));
    const std::string other = OwnCompanionName(file, kind, naming);
    // The own name is used whole, without the suffix; the empty check keeps a game that has none
    // from searching for an empty name.
    if (path.empty() && !other.empty()) path = FindFileNoCase(dir, other);
    return path;
}

std::string FindPageFile(const std::string& dir, const std::string& suffix) {
    for (const char* stem : {"VSWAP", "GFXTILES"}) {
        // Nothing is put between dir and stem, so dir must already end in "/". A directory that
        // bears the name is passed over and the next stem is tried.
        const std::string path = FindPathNoCase(dir + stem + suffix);
        if (!path.empty() && IsRegularFile(path)) return path;
    }
    return "";
}

TStreamPtr OpenCompanion(const std::string& dir, TCompanion file, TGraphKind kind, const std::string& suffix,
                         const TFileNaming* naming, TFileOrigin& origin) {
    origin.Name = CompanionName(file, kind, suffix);
    const std::string path = FindCompanion(dir, file, kind, suffix, naming);
    if (path.empty()) return nullptr;
    TOutcome<TFileBytes> bytes = ReadGameFile(path);
    if (!bytes) {
        LogWriteLine("ERROR: " + bytes.error() + "!");
        return nullptr;
    }
    // This assignment replaces the whole record, so the bytes have to be stored after it and
    // before OpenOrigin.
    origin = BesideMapFile(origin.Name, path);
    origin.Bytes = *bytes;
    return OpenOrigin(origin);
}

bool IsMapFileName(const std::string& name, const TFileNamings& namings) {
    const std::string upper = UpperCase(name);
    return upper.starts_with("GAMEMAPS.") || upper.starts_with("MAPTEMP.") || NamingOfMapFile(namings, name) != nullptr;
}

bool NamesCompanion(const std::string& name, TCompanion file, TGraphKind kind, const TFileNamings& namings) {
    // Only the stem is compared here: "egagraph.ck6" becomes "EGAGRAPH". Own names below must
    // match whole, extension included.
    if (UpperCase(SplitPath(name).name) == CompanionName(file, kind, "")) return true;
    const std::string upper = UpperCase(name);
    for (const TFileNaming& naming : namings)
        if (const std::string own = OwnCompanionName(file, kind, &naming); !own.empty() && upper == UpperCase(own))
            return true;
    return false;
}
