/*
 * Reads the pictures and sounds of an export folder back and collects the entries that differ from
 * what the page file holds now. Run takes walls, sprites and sounds in that order, and a failure
 * in one pass ends the import. Each pass decodes the present entry, finds its file, converts it to
 * the same form and compares, and records new bytes in the shared result only where the two
 * differ. The page file itself is only read here; the changes go back to the caller.
 */
#include "pagefile/page_file_import.h"

#include <algorithm>
#include <optional>

#include "image/palette_match.h"
#include "image/png_import.h"
#include "names/page_file_names.h"
#include "pagefile/sprite_shape.h"
#include "wav/wav_reader.h"
#include "platform/fs.h"

namespace {

// A sound of the page file is at most 65535 bytes; a WAV file far above
// that is no sound of it and is not read.
constexpr int64_t kMaxWavFileBytes = int64_t{1} << 20;
constexpr size_t kMaxSoundBytes = 0xFFFF;

// Keeps a reference to the TVSwap, which must outlive it, and serves for one Run, since that moves
// the result out.
class TCollector {
public:
    TCollector(const TVSwap& v, const TColorTable& colors, std::string dir, bool nearest, bool everyFileNeeded)
        : v_(v),
          walls_(PageFileColors(colors)),
          sprites_(PageFileSpriteColors(colors)),
          dir_(std::move(dir)),
          nearest_(nearest),
          everyFileNeeded_(everyFileNeeded) {
        // An empty directory stays empty, because a lone "/" would mean the root.
        if (!dir_.empty() && dir_.back() != '/') dir_ += '/';
    }

    TOutcome<TPageFileImport> Run() {
        QUILL_TRY(Walls());
        QUILL_TRY(Sprites());
        QUILL_TRY(Sounds());
        return std::move(result_);
    }

private:
    static TFailure Refuse(const std::string& file, const std::string& why) { return {file + ": " + why}; }

    // The export file `name`, in any case; none when it is missing and not
    // every file is needed (when every file is, a missing one refuses).
    TOutcome<std::optional<std::string>> Find(const std::string& name) {
        // Noted before the search, so Looked also lists names whose file is missing.
        result_.Looked.push_back(name);
        if (!everyFileNeeded_) {
            std::string path = FindFileNoCase(dir_, name);
            if (path.empty()) return std::optional<std::string>{};
            return std::optional<std::string>{std::move(path)};
        }
        TOutcome<std::string> path = FindNeededFile(dir_, name, "the page file");
        if (!path) return Refuse(name, path.error());
        return std::optional<std::string>{std::move(*path)};
    }

    // The picture at path as 64 x 64 indices of the table.
    TStatus Picture(const std::string& name, const std::string& path, const TColorTable& table,
                    const std::vector<uint8_t>& reference, bool sprite, std::vector<uint8_t>& pixels) {
        TOutcome<TImportedPng> loaded = LoadImportedPng(path);
        if (!loaded) return Refuse(name, loaded.error());
        const TImportedPng& image = *loaded;
        // Settled before any pixel is used, because the index loop below reads kSpritePixels
        // entries of the image.
        if (image.Width != kSpriteSide || image.Height != kSpriteSide)
            return Refuse(name, "is " + std::to_string(image.Width) + " x " + std::to_string(image.Height) +
                                    " pixels; the page file's " + (sprite ? "sprites" : "walls") + " are 64 x 64");
        if (sprite && InGamePalette(image)) {
            // A palette image over the game's colours keeps its indices; an
            // editor may have dropped the transparency of entry 255 or moved
            // it to another entry.
            pixels.resize(kSpritePixels);
            for (size_t i = 0; i < kSpritePixels; ++i) {
                const uint8_t k = image.Indices[i];
                // The top byte of a palette entry is its alpha. If entry 7 is 0x00112233, each
                // pixel 7 becomes kSpriteTransparent; an entry with any alpha above 0 keeps its
                // index.
                pixels[i] = image.Palette[k] >> 24 == 0 ? kSpriteTransparent : k;
            }
            return TStatus::Ok();
        }
        TPaletteMatchOptions match;
        match.Nearest = nearest_;
        match.Masked = sprite;
        match.TransparentIndex = kSpriteTransparent;
        TOutcome<TPaletteMatch> m = MatchToPalette(image, table, reference, match);
        if (!m) return Refuse(name, m.error());
        // Summed over the whole run and before the caller compares, so a picture that turns out
        // unchanged counts too.
        result_.NearestPixels += m->Changed;
        pixels = std::move(m->Pixels);
        return TStatus::Ok();
    }

    // Whether the image is a palette image whose colours are the game's
    // (their transparency aside) and whose pixels all lie inside it.
    bool InGamePalette(const TImportedPng& image) const {
        // A palette shorter than the game's will do, a longer one will not; the limit also keeps
        // sprites_[i] in range below.
        if (!image.Indexed || image.Palette.size() > sprites_.size()) return false;
        for (size_t i = 0; i < image.Palette.size(); ++i)
            if ((image.Palette[i] & 0xFFFFFFu) != (sprites_[i] & 0xFFFFFFu)) return false;
        // Picture looks up image.Palette by these indices, so one pixel past a short palette
        // (index 16 with 16 entries) sends the image to colour matching instead.
        return std::all_of(image.Indices.begin(), image.Indices.end(),
                           [&](uint8_t k) { return k < image.Palette.size(); });
    }

    TStatus Walls() {
        auto table = std::make_shared<TColorTable>(walls_);
        for (int page = 0; page < v_.SpriteStart && page < v_.ChunksTotal; ++page) {
            if (!v_.HasPage(page)) continue;
            const std::string name = WallFileName(page);
            const std::optional<std::string> found = QUILL_TRY(Find(name));
            if (!found) continue;  // absent: the page keeps its bytes
            const std::string& path = *found;
            // Serves twice: as the reference for matching colours and as the state the new pixels
            // are compared with.
            const std::vector<uint8_t> now = v_.GetWallBitmap(page, table)->FPixels;
            std::vector<uint8_t> pixels;
            QUILL_TRY(Picture(name, path, walls_, now, false, pixels));
            if (pixels == now) continue;
            result_.ChangedFiles.push_back(name);
            // Stored column by column: byte 64 x + y is pixel (x, y).
            std::vector<uint8_t> bytes(kSpritePixels);
            // Pixels lie row by row, so this transposes them: pixel (2, 1) is at 64 x 1 + 2 = 66
            // in pixels and goes to byte 64 x 2 + 1 = 129.
            for (int x = 0; x < kSpriteSide; ++x)
                for (int y = 0; y < kSpriteSide; ++y)
                    bytes[static_cast<size_t>(kSpriteSide * x + y)] = pixels[static_cast<size_t>(kSpriteSide * y + x)];
            result_.Changes.Pages[page] = std::move(bytes);
        }
        return TStatus::Ok();
    }

    TStatus Sprites() {
        auto table = std::make_shared<TColorTable>(sprites_);
        for (int page = v_.SpriteStart; page < v_.SoundStart && page < v_.ChunksTotal; ++page) {
            if (!v_.HasPage(page)) continue;
            // Files count from the first sprite page: with SpriteStart 100, page 103 is
            // "sprite3.png". The change below is still stored under page 103.
            const std::string name = PageSpriteFileName(page - v_.SpriteStart);
            const std::optional<std::string> found = QUILL_TRY(Find(name));
            if (!found) continue;  // absent: the page keeps its bytes
            const std::string& path = *found;
            const std::vector<uint8_t> now = v_.GetSpriteBitmap(page, table)->FPixels;
            std::vector<uint8_t> pixels;
            QUILL_TRY(Picture(name, path, sprites_, now, true, pixels));
            // Compared as pixels before encoding, so an unchanged sprite keeps its present bytes
            // even if EncodeSpriteShape would lay them out otherwise.
            if (pixels == now) continue;
            result_.ChangedFiles.push_back(name);
            TOutcome<std::vector<uint8_t>> shape = EncodeSpriteShape(pixels);
            if (!shape) return Refuse(name, shape.error());
            result_.Changes.Pages[page] = std::move(*shape);
        }
        return TStatus::Ok();
    }

    TStatus Sounds() {
        for (int n = 0; n < v_.SoundCount; ++n) {
            const TAudioSamplePtr now = v_.GetSoundSample(n);
            if (!now) continue;  // the export writes no file for it
            const std::string name = SoundFileName(n);
            const std::optional<std::string> found = QUILL_TRY(Find(name));
            if (!found) continue;  // absent: the page keeps its bytes
            const std::string& path = *found;
            const int64_t size = FileSize(path);
            // Tested before reading, so an oversized file is never loaded into memory.
            if (size > kMaxWavFileBytes)
                return Refuse(name, "is " + std::to_string(size) + " bytes, far more than a sound of the page file");
            const std::vector<uint8_t> bytes = ReadWholeFile(path);
            // ReadWholeFile reports trouble only by returning fewer bytes, so the count is the
            // check for a file that did not open or was cut short.
            if (static_cast<int64_t>(bytes.size()) != size) return Refuse(name, "cannot be read");
            TOutcome<TWavSound> wav = ReadWav(bytes);
            if (!wav) return Refuse(name, wav.error());
            // Format code 1 is plain PCM. Nothing is converted here: a stereo, 16-bit or
            // differently sampled file is refused.
            if (wav->FormatCode != 1 || wav->Channels != 1 || wav->Bits != 8 ||
                wav->Rate != static_cast<uint32_t>(kPageFileSoundRate))
                return Refuse(name, "is " + wav->Describe() + "; the page file's sounds are 8-bit mono PCM at " +
                                        std::to_string(kPageFileSoundRate) + " Hz");
            // Stands before the length check, so a sound equal to the present one passes whatever
            // its length.
            if (wav->Data == now->Samples) continue;
            if (wav->Data.empty() || wav->Data.size() > kMaxSoundBytes)
                return Refuse(name, "has " + std::to_string(wav->Data.size()) +
                                        " samples; a sound of the page file has 1 to " +
                                        std::to_string(kMaxSoundBytes));
            result_.ChangedFiles.push_back(name);
            // Keyed by the sound's number, whereas Pages is keyed by page.
            result_.Changes.Sounds[n] = std::move(wav->Data);
        }
        return TStatus::Ok();
    }

    // Gives an empty vector when the file does not open, is empty or exceeds kMaxWavFileBytes.
    std::vector<uint8_t> ReadWholeFile(const std::string& path) {
        std::vector<uint8_t> bytes;
        auto in = TFileStream::Open(path, TOpenMode::Read);
        if (!in) return bytes;
        const int64_t size = in->Size();
        if (size <= 0 || size > kMaxWavFileBytes) return bytes;
        bytes.resize(static_cast<size_t>(size));
        // Shrinks the buffer to what was really read. The max turns a negative result into 0,
        // which the cast would otherwise make a huge size.
        bytes.resize(static_cast<size_t>(std::max<int64_t>(in->ReadAvailable(bytes.data(), size), 0)));
        in->Close();
        return bytes;
    }

    const TVSwap& v_;
    // Two tables made from the same colours: walls are matched against the first, sprites against
    // the second, which InGamePalette also compares with.
    TColorTable walls_, sprites_;
    std::string dir_;
    bool nearest_;
    bool everyFileNeeded_;
    TPageFileImport result_;
};

}  // namespace

// Each call has its own collector, so nothing carries over. Without everyFileNeeded, a folder
// holding just "wall3.png" gives at most that one change; with it, the first missing file ends the
// import.
TOutcome<TPageFileImport> CollectPageFileImport(const TVSwap& vswap, const TColorTable& colors,
                                                const std::string& directory, bool nearest, bool everyFileNeeded) {
    return TCollector(vswap, colors, directory, nearest, everyFileNeeded).Run();
}
