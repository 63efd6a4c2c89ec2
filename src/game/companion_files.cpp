#include "game/companion_files.h"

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
        case TCompanion::Audio: return "AUDIO" + suffix;
    }
    return "";
}

std::string KeenDreamsName(TCompanion file, GraphKind kind) {
    if (file == TCompanion::Graph && kind == GraphKind::EGA) return "KDREAMS.EGA";
    if (file == TCompanion::Audio) return "KDREAMS.AUD";
    return "";
}

std::string FindCompanion(const std::string& dir, TCompanion file, GraphKind kind, const std::string& suffix) {
    std::string path = FindFileNoCase(dir, CompanionName(file, kind, suffix));
    const std::string other = KeenDreamsName(file, kind);
    if (path.empty() && !other.empty()) path = FindFileNoCase(dir, other);
    return path;
}

std::string FindPageFile(const std::string& dir, const std::string& suffix) {
    for (const char* stem : {"VSWAP", "GFXTILES"}) {
        const std::string path = FindPathNoCase(dir + stem + suffix);
        if (!path.empty() && IsRegularFile(path)) return path;
    }
    return "";
}
