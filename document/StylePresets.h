#pragma once

#include "support/OutputStyle.h"

#include <string>
#include <string_view>
#include <vector>

// The styles --new-style --preset writes: classic, every key at its classic value,
// and modern, a style for today's projects whose output builds as it is written,
// with two text files of its own beside the style file.

enum class StylePreset
{
    Classic,
    Modern,
};

// The names of the presets, indexed by StylePreset.
inline constexpr std::string_view kStylePresetNames[] = {"classic", "modern"};

// The style of a preset for a style file in strFolder (absolute), which a preset may
// look into for what the project already has: the modern one formats with
// clang-format when a .clang-format or _clang-format is in strFolder or above it.
COutputStyle PresetStyle(StylePreset nPreset, std::string_view strFolder);

// A file of a new style: its name, beside the style file, and its bytes.
struct CStyleFileText
{
    std::string m_strName;
    std::string m_strBytes;
};

// The files of a new style in strFolder: the style file first, then the text files
// it names.
std::vector<CStyleFileText> NewStyleFiles(StylePreset nPreset, std::string_view strFolder);
