/*
 * Holds the table that defines the commands of the program, one entry for each, and hands it out
 * as a read-only span. The parser looks up the typed name in it and uses the entry's flags to
 * decide which options to accept; the help functions build their text from the same fields, and
 * Run points to the handler that does the work. A command therefore changes its accepted options
 * and its usage line together when a flag changes here, but the wording in Summary and Details has
 * to be kept in step by hand.
 */
#include "cli/commands.h"

namespace {
// Designated initialisers must follow the order in which TCommand declares its fields, and a field
// left out keeps its default there: no option taken, no graphics needed, the game opened. Only
// scan turns OpensGame off, which also makes --no-scan an unknown option for it. The usage line
// comes from Operands and the flags: all reads "all MAPFILE... OUTDIR [--jobs N]
// [--skip-unreadable]". Adjacent string literals are joined without a break, so each line of
// Details needs its own newline, the last one included. The order of entries is the order in the
// overall help.
const TCommand kCommands[] = {
    {.name = "levels",
     .Operands = "MAPFILE OUTDIR",
     .TakesLevels = true,
     .TakesLayers = true,
     .TakesMarkers = true,
     .TakesJobs = true,
     .NeedsGraphics = true,
     .Summary = "every level as PNG images (the viewer's F3, or F2 with --layers)",
     .Details = "Writes every level of MAPFILE (or those in LIST, e.g. 0-3,7) into OUTDIR as the\n"
                "viewer's F3 picture \"Level n.png\" (background, foreground and sprites);\n"
                "--markers adds the objects' icons and the markers' labels under the sprites, as\n"
                "the Tiled maps of the tmx command show them. With --layers the F2 images of each\n"
                "layer, \"Level n Plane l.png\", instead. --jobs N: worker threads (default: one\n"
                "per core).\n",
     .Run = RunLevelsCommand},
    {.name = "graphics",
     .Operands = "MAPFILE OUTDIR",
     .NeedsGraphics = true,
     .Summary = "every graphic of the game (the viewer's F4)",
     .Details = "Exports every graphic of the game's archive into OUTDIR, as the viewer's F4 does\n"
                "(and the walls, sprites and sounds of its page file when it has one).\n",
     .Run = RunGraphicsCommand},
    {.name = "info",
     .Operands = "MAPFILE",
     .TakesJson = true,
     .Summary = "the game, its files, graphics layout and levels (--json)",
     .Details = "Prints the game found: kind, suffix, the files used and where each came from,\n"
                "its audio files and audio chunks of each kind, the graphics layout, and every\n"
                "level with number, name, size and offset.\n"
                "--json: the same as one JSON document.\n",
     .Run = RunInfoCommand},
    {.name = "json",
     .Operands = "MAPFILE OUTDIR",
     .TakesLevels = true,
     .TakesJobs = true,
     .Summary = "every level as JSON",
     .Details = "Writes each level as \"Level n.json\": level, name, width, height, planes\n"
                "(three arrays of width x height numbers, row by row) and objects (x, y, object,\n"
                "name and sprite of each non-zero value of plane 2).\n",
     .Run = RunJsonCommand},
    {.name = "tmx",
     .Operands = "MAPFILE OUTDIR",
     .TakesLevels = true,
     .TakesJobs = true,
     .NeedsGraphics = true,
     .Summary = "every level as a Tiled map with its tilesets",
     .Details = "Writes each level as a Tiled map \"Level n.tmx\" with layers Background and\n"
                "Foreground and the object group Objects, over the tilesets unmasked.tsx,\n"
                "masked.tsx and sprites.tsx (every sprite of the game) written beside it with\n"
                "their images. Objects with a sprite are tile objects named by the object table.\n"
                "The game's object types go to objecttypes.xml with the Tiled project\n"
                "levels.tiled-project naming it; Tiled 1.8 loads them only from the open\n"
                "project: use Project > Open Project... and choose levels.tiled-project, then\n"
                "open the maps (opening a map alone, or naming the project on Tiled's command\n"
                "line, leaves the list of types empty). The open project also brings two commands\n"
                "(File > Commands): \"Write into a playable copy\" runs play on the open map's\n"
                "folder, \"Play this level\" plays the open map's level.\n",
     .Run = RunTmxCommand},
    {.name = "graphics-import",
     .Operands = "MAPFILE EXPORTDIR OUTDIR",
     .TakesNearest = true,
     .Summary = "an edited graphics export back into the game's graphics files",
     .Details = "Reads EXPORTDIR in the layout the graphics command writes (pictures, sprites and\n"
                "tile sheets edited in any image editor, FONT and CHUNK files) and writes the\n"
                "game's graphics archive, its header and dictionary, and its layout file when it\n"
                "has one, into OUTDIR under the game's names; for a game with a page file also its\n"
                "walls, sprites and sounds (wallN.png, spriteN.png, soundN.wav) as VSWAP.\n"
                "Unchanged graphics keep their bytes; tile sheets must keep their size. Every\n"
                "colour must be one of the game's palette;\n"
                "--nearest maps other colours to the nearest one and says how many pixels moved.\n"
                "A game that reads its header from its executable (Keen 4) gets the executable\n"
                "written too, unpacked, with the new header in its place, when the header changed.\n",
     .Run = RunGraphicsImportCommand},
    {.name = "import",
     .Operands = "MAPFILE INDIR OUTDIR",
     .TakesLevels = true,
     .TakesNearest = true,
     .TakesStrict = true,
     .NeedsGraphics = true,
     .Summary = "an edit folder (levels, graphics/, audio/) back into the game's files",
     .Details = "Reads the levels of INDIR, \"Level n.tmx\" or \"Level n.json\" as the tmx and json\n"
                "commands write them and as edited in Tiled or by a script, and writes the game's\n"
                "map file and map header (and map dictionary) into OUTDIR under the game's names,\n"
                "in the game's own encoding; the TileInfo edited in its tilesets goes where the\n"
                "game keeps it. A folder graphics/ of INDIR is read as graphics-import reads its\n"
                "export (--nearest as there) and audio/ as audio-import does; they may hold only\n"
                "the files edited. Everything goes into OUTDIR as one set; what INDIR does not\n"
                "hold is not written, and levels that did not change keep their bytes.\n"
                "--levels LIST: only those levels. A file of INDIR that is none of these is named\n"
                "as not read; nothing is written when any file cannot be read; OUTDIR may not be\n"
                "the game's own directory. A game that reads its headers from its executable\n"
                "(Keen 4) gets the executable written too, unpacked, with every new header in its\n"
                "place, when one of them changed. An edited level past one of the game's limits\n"
                "(animated tiles, tiles, actors, doors, static objects, as its source states\n"
                "them) is a warning naming the level, the count and the limit; --strict refuses it.\n",
     .Run = RunImportCommand},
    {.name = "play",
     .Operands = "MAPFILE [EDITDIR]",
     .TakesNearest = true,
     .TakesStrict = true,
     .TakesPlay = true,
     .NeedsGraphics = true,
     .Summary = "the game under DOSBox on a playable copy, with the edit folder's changes",
     .Details = "Builds a playable copy of the game in $XDG_CACHE_HOME/quillmap/play/<game> (the\n"
                "game's files, with everything import would write from EDITDIR written over\n"
                "them; the game's own folder is never written), writes a DOSBox configuration\n"
                "beside it (<folder>.conf: a window, fixed cycles, a Sound Blaster when the machine\n"
                "has sound, the copy mounted as C:) and starts DOSBox on the game's program.\n"
                "--level N starts straight in level N through the game's own parameter\n"
                "(KEEN4E.EXE /TEDLEVEL N, WOLF3D.EXE -tedlevel N ...); without it the game starts\n"
                "as shipped. Nothing is pressed for you. --map FILE: a map of the edit folder,\n"
                "which is EDITDIR unless that is given; --level map: the level of its name\n"
                "(\"Level n.tmx\"), as Tiled's project commands pass %mapfile. Waits for DOSBox\n"
                "to end unless --detach.\n"
                "--dosbox PATH: the DOSBox to run (default: dosbox in PATH). A level past one of\n"
                "the game's limits is a warning as for import; --strict refuses it.\n",
     .Run = RunPlayCommand},
    {.name = "audio",
     .Operands = "MAPFILE OUTDIR",
     .TakesJobs = true,
     .Summary = "every sound and song of the game, as BIN, WAV and IMF files",
     .Details = "Exports every chunk of the game's audio archive into OUTDIR as \"CHUNK n.BIN\",\n"
                "with \"CHUNK n.WAV\" (16-bit mono, 44100 Hz) for each PC speaker sound, AdLib\n"
                "sound and song, and each song also as an IMF file: \"CHUNK n.IMF\" at 560 Hz\n"
                "(the Keen games), \"CHUNK n.WLF\" at 700 Hz (Wolfenstein 3-D). The chunks are\n"
                "rendered on one worker per core (--jobs N), with the same files as one gives.\n",
     .Run = RunAudioCommand},
    {.name = "audio-import",
     .Operands = "MAPFILE AUDIODIR OUTDIR",
     .Summary = "an edited audio export back into the game's audio files",
     .Details = "Reads AUDIODIR in the layout the audio command writes (CHUNK n.BIN files of any\n"
                "chunk, CHUNK n.IMF or .WLF of the songs, edited) and writes the game's audio\n"
                "archive, its header and its dictionary into OUTDIR under the game's names.\n"
                "Unchanged chunks keep their bytes, so an untouched export gives the game's files\n"
                "back. Nothing is written when any file is refused; OUTDIR may not be the game's\n"
                "own directory. A game that reads its audio header from its executable (Keen 4)\n"
                "gets the executable written too, unpacked, with the new header in its place,\n"
                "when the header changed.\n",
     .Run = RunAudioImportCommand},
    {.name = "scan",
     .Operands = "MAPFILE",
     .OpensGame = false,
     .Summary = "the game's data found in its executables, as a game section",
     .Details = "Scans the executables beside MAPFILE for the game's embedded data, tries every\n"
                "candidate by decoding with it and prints the candidates, why each was refused or\n"
                "what it decoded, and the game section that works, ready to paste into\n"
                "Quillmap.INI. (The other commands use such a section without asking when a game\n"
                "has none; --no-scan stops them.)\n",
     .Run = RunScanCommand},
    {.name = "all",
     .Operands = "MAPFILE... OUTDIR",
     .TakesJobs = true,
     .TakesSkipUnreadable = true,
     .NeedsGraphics = true,
     .Summary = "levels, graphics, audio, json, tmx and info for every game of the map files and folders given",
     .Details = "Converts every game given into OUTDIR/<game folder>/: levels/ (as the levels\n"
                "command), graphics/ (as graphics), audio/ (as audio), json/, tmx/ and info.json\n"
                "(info --json). A folder given instead of a map file is searched, with every\n"
                "folder below it, for GAMEMAPS.*, MAPTEMP.* and KDREAMS.MAP in any case. Two\n"
                "games in folders of the same name go to \"name\" and \"name-2\". A game that cannot\n"
                "be opened is reported and skipped. A folder that cannot be read is named and\n"
                "counts as a failure; --skip-unreadable names it and goes on without counting it.\n"
                "All the work runs on one pool, the largest items first, with the memory of the\n"
                "items in flight bounded. --jobs N: worker threads (default: one per core). The\n"
                "last line on standard output counts the games converted, the files written, the\n"
                "failures and the time taken.\n",
     .Run = RunAllCommand},
};
}  // namespace

// The table is private to this source file, so other code reaches it through this span, whose
// length is taken from the array; a new entry needs no count to be updated. The array lives as
// long as the program, which matters because ParseCommandLine and ClosestCommand return pointers
// to its entries and TCommandLine keeps one in Command. A caller that passed a span over a
// temporary copy instead would leave those pointers dangling.
std::span<const TCommand> ExportCommands() { return kCommands; }
