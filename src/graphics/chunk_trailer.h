// What may follow a chunk's coded bits before the next chunk: one zero byte
// (the games' tools padded odd chunks) and any number of "!ID!" signatures
// (0x21444921 read little-endian). A chunk whose unread bytes are made of
// these alone is still well formed.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

constexpr uint32_t kChunkSignature = 0x21444921;

// `left` unread bytes of a chunk, `tail` the bytes from the first unread one
// to the chunk's end as far as the archive holds them (it may be shorter than
// `left` when the header claims bytes past the archive's end; such bytes
// count as neither a zero byte nor a signature). Returns the bytes still left
// after a leading zero byte (when `left` is odd) and the signatures (when the
// rest is a multiple of 4) are taken away; 0 means well formed. `log`, when
// given, receives one line per byte or signature taken.
int32_t ResolveChunkTrailer(int32_t left, std::span<const uint8_t> tail,
                            const std::function<void(const std::string&)>& log = {});
