// The loaded game: one per run, filled by the start-up discovery and the
// kind assembly, then only read by the level scenes and the programs.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/ini.h"
#include "game/companion_files.h"
#include "game/file_origins.h"
#include "game/graph_kind.h"
#include "game/object_sprites.h"
#include "game/plane_roles.h"
#include "graphics/graphics.h"
#include "graphics/graphics_info.h"
#include "maps/huffman.h"
#include "maps/maphead.h"

// The program's name, first in every caption and at the head of the log.
extern const char* const kProgramTitle;

struct TLoadedGame {
    // Start-up and data-file discovery.
    TIniParserPtr Config;
    std::string Title;
    std::string
        GameName;  // the configuration's name of the game identified by its executable or its files; "" for none
    std::string GameSection;  // the configuration's section of that game; "" for none
    std::string MapFile;
    TFileOrigin Map;     // the map file with its bytes, read once by the loader
    std::string MapDir;  // directory of MapFile followed by "/"
    std::string Suffix;  // "." + upper-case extension, or the file_suffix of the map file's naming (".KDR")
    bool IsMapTemp = false;
    uint8_t GraphKinds = 0;  // GraphKindInfo::bit of every kind found
    TIniParserPtr SpriteIni;
    std::string SpriteSection;

    // Kind assembly.
    TGraphKind Kind = TGraphKind::EGA;
    TMapheadPtr Maphead;
    THuffTreePtr MapDict;
    // The graphics archive with its layout, video kind and palette; null
    // before a kind was assembled.
    TGraphicsPtr Graphics;
    TGraphicsInfoPtr GfxInfo;
    TTileInfoPtr TileInfo;
    // Where the files of the kind came from: the map file, the archive, the
    // dictionary, the archive header, the map header, the map dictionary
    // (when there is one), the layout, and TileInfo (when it was loaded).
    std::vector<TFileOrigin> Files;
    // The page file beside the map file with its bytes, read once by the
    // loader (also among Files); Missing when the game has none.
    TFileOrigin PageFile;

    // The executables beside the map file that loading read, by name, as
    // read (unpacked when LZEXE-packed): each is read once, whichever step
    // needs it (the identification, the palette search).
    std::map<std::string, TFileBytes> ExecutableImages;

    // Which sprite, moved by which offset, stands for each object number.
    TObjectSpriteInfoPtr Sprites;
    // What each plane holds and how it is drawn, from the game section.
    TPlaneRoles Roles;

    bool HasKind(TGraphKind kind) const { return (GraphKinds & KindInfo(kind).Bit) != 0; }
    // Title is also the caption of every message box and the log's first line.
    void SetTitle(const std::string& title);
};

// The graphics' palette as a colour table (empty without graphics).
std::vector<uint32_t> ReaderColors(const TLoadedGame& game);

// The naming of the game's files (file_naming.h): the one of its files'
// suffix, from its configuration over the shipped one; empty for the
// general rule.
TFileNaming NamingOf(const TLoadedGame& game);

// Where the game's file of that kind came from (its usual name or the
// game's own, in any case), or null.
const TFileOrigin* FindGameFile(const TLoadedGame& game, TCompanion file);
