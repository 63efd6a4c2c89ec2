// Files compiled into the program, readable through OpenStream as
// "incbin::" + name once registered.
#pragma once

#include <cstdint>
#include <span>
#include <string>

void RegisterEmbeddedFile(const std::string& name, std::span<const uint8_t> bytes);
