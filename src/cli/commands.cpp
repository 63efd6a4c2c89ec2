#include "cli/commands.h"

namespace {
const TCommand kCommands[] = {
    {"levels", 2, true, true, true, false, true,
     "Usage: quillmap-export levels MAPFILE OUTDIR [--levels LIST] [--layers] [--jobs N]\n"
     "Writes every level of MAPFILE (or those in LIST, e.g. 0-3,7) into OUTDIR as the\n"
     "viewer's F3 picture \"Level n.png\"; with --layers the F2 images of each layer,\n"
     "\"Level n Plane l.png\", instead. --jobs N: worker threads (default: one per core).\n",
     RunLevelsCommand},
    {"graphics", 2, false, false, false, false, true,
     "Usage: quillmap-export graphics MAPFILE OUTDIR\n"
     "Exports every graphic of the game's archive into OUTDIR, as the viewer's F4 does\n"
     "(and the walls, sprites and sounds of its page file when it has one).\n",
     RunGraphicsCommand},
    {"info", 1, false, false, false, true, false,
     "Usage: quillmap-export info MAPFILE [--json]\n"
     "Prints the game found: kind, suffix, the files used and where each came from,\n"
     "the graphics layout, and every level with number, name, size and offset.\n"
     "--json: the same as one JSON document.\n",
     RunInfoCommand},
    {"json", 2, true, false, true, false, false,
     "Usage: quillmap-export json MAPFILE OUTDIR [--levels LIST] [--jobs N]\n"
     "Writes each level as \"Level n.json\": level, name, width, height, planes\n"
     "(three arrays of width x height numbers, row by row) and objects (x, y, object,\n"
     "name and sprite of each non-zero value of plane 2).\n",
     RunJsonCommand},
    {"tmx", 2, true, false, true, false, true,
     "Usage: quillmap-export tmx MAPFILE OUTDIR [--levels LIST] [--jobs N]\n"
     "Writes each level as a Tiled map \"Level n.tmx\" with layers Background and\n"
     "Foreground and the object group Objects, over the tilesets unmasked.tsx,\n"
     "masked.tsx and sprites.tsx (every sprite of the game) written beside it with\n"
     "their images. Objects with a sprite are tile objects named by the object table.\n",
     RunTmxCommand},
    {"graphics-import", 3, false, false, false, false, false,
     "Usage: quillmap-export graphics-import MAPFILE EXPORTDIR OUTDIR [--nearest]\n"
     "Reads EXPORTDIR in the layout the graphics command writes (pictures, sprites and\n"
     "tile sheets edited in any image editor, FONT and CHUNK files) and writes the\n"
     "game's graphics archive, its header and dictionary, and its layout file when it\n"
     "has one, into OUTDIR under the game's names. Unchanged graphics keep their bytes;\n"
     "tile sheets must keep their size. Every colour must be one of the game's palette;\n"
     "--nearest maps other colours to the nearest one and says how many pixels moved.\n",
     RunGraphicsImportCommand, true},
    {"import", 3, true, false, false, false, true,
     "Usage: quillmap-export import MAPFILE INDIR OUTDIR [--levels LIST]\n"
     "Reads the levels of INDIR, \"Level n.tmx\" or \"Level n.json\" as the tmx and json\n"
     "commands write them and as edited in Tiled or by a script, and writes the game's\n"
     "map file and map header (and map dictionary) into OUTDIR under the game's names,\n"
     "in the game's own encoding. Levels INDIR does not hold, and levels that did not\n"
     "change, keep their bytes. --levels LIST: only those levels. Nothing is written\n"
     "when any level cannot be read; OUTDIR may not be the game's own directory.\n",
     RunImportCommand},
    {"audio", 2, false, false, false, false, false,
     "Usage: quillmap-export audio MAPFILE OUTDIR\n"
     "Exports every chunk of the game's audio archive into OUTDIR as \"CHUNK n.BIN\",\n"
     "with \"CHUNK n.WAV\" (16-bit mono, 44100 Hz) for each PC speaker sound, AdLib\n"
     "sound and song, and each song also as an IMF file: \"CHUNK n.IMF\" at 560 Hz\n"
     "(the Keen games), \"CHUNK n.WLF\" at 700 Hz (Wolfenstein 3-D).\n",
     RunAudioCommand},
    {"audio-import", 3, false, false, false, false, false,
     "Usage: quillmap-export audio-import MAPFILE AUDIODIR OUTDIR\n"
     "Reads AUDIODIR in the layout the audio command writes (CHUNK n.BIN files of any\n"
     "chunk, CHUNK n.IMF or .WLF of the songs, edited) and writes the game's audio\n"
     "archive, its header and its dictionary into OUTDIR under the game's names.\n"
     "Unchanged chunks keep their bytes, so an untouched export gives the game's files\n"
     "back. Nothing is written when any file is refused; OUTDIR may not be the game's\n"
     "own directory.\n",
     RunAudioImportCommand},
    {"scan", 1, false, false, false, false, false,
     "Usage: quillmap-export scan MAPFILE\n"
     "Scans the executables beside MAPFILE for the game's embedded data, tries every\n"
     "candidate by decoding with it and prints the candidates, why each was refused or\n"
     "what it decoded, and the game section that works, ready to paste into\n"
     "Quillmap.INI. (The other commands use such a section without asking when a game\n"
     "has none; --no-scan stops them.)\n",
     RunScanCommand, false, false},
    {"all", -1, false, false, true, false, true,
     "Usage: quillmap-export all MAPFILE... OUTDIR [--jobs N]\n"
     "Converts every game given into OUTDIR/<game folder>/: levels/ (as the levels\n"
     "command), graphics/ (as graphics), json/, tmx/ and info.json (info --json). A\n"
     "folder given instead of a map file is searched, with every folder below it, for\n"
     "GAMEMAPS.*, MAPTEMP.* and KDREAMS.MAP in any case. Two games in folders of the\n"
     "same name go to \"name\" and \"name-2\". A game that cannot be opened is reported\n"
     "and skipped. All the work runs on one pool, the largest items first, with the\n"
     "memory of the items in flight bounded. --jobs N: worker threads (default: one\n"
     "per core).\n",
     RunAllCommand},
};
}  // namespace

std::span<const TCommand> ExportCommands() { return kCommands; }
