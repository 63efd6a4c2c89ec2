// The page file's sprite shape: a 64 x 64 picture stored as columns of posts.
//
//   0   left-most column
//   2   right-most column
//   4   for each column from left to right: the page offset of its post list
//
// A post list is a run of posts of three words, ended by a word 0: end row
// x 2, pixel base, start row x 2. The pixel of row r lies at page offset
// (pixel base + r) modulo 65536, so the bytes of a post are consecutive from
// (pixel base + start row). Rows no post covers are transparent.
//
// The encoder lays a page out as the games' own tool did: the header and
// column offsets, every post's pixels in column order (padded to an even
// length), then the post lists; one post per run of opaque rows. Re-encoding
// a shipped sprite gives its stored bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/outcome.h"

constexpr int kSpriteSide = 64;
constexpr size_t kSpritePixels = size_t{kSpriteSide} * kSpriteSide;
// The index that stands for a transparent pixel in a sprite's picture.
constexpr uint8_t kSpriteTransparent = 255;
// The most bytes a page holds: the game reads each page into a buffer of this size.
constexpr size_t kPageBytes = 4096;

// Draws the shape whose page starts at shape[0] into pixels (64 x 64, row by
// row, pixel (x, y) at 64 y + x); uncovered pixels are left as they are.
// `shape` runs from the page's start to the end of the file: offsets past it
// are not read, columns and rows outside the picture not drawn.
void DrawSpriteShape(std::span<const uint8_t> shape, std::span<uint8_t> pixels);

// The shape of a 64 x 64 picture (row by row) in which kSpriteTransparent
// marks transparent pixels. Refused when it needs more than kPageBytes.
TOutcome<std::vector<uint8_t>> EncodeSpriteShape(std::span<const uint8_t> pixels);
