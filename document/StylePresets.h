#pragma once

#include "generator/model/OutputStyle.h"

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
    Project, // the modern one with what the project's own files follow
};

// The names of the presets, indexed by StylePreset.
inline constexpr std::string_view kStylePresetNames[] = {"classic", "modern", "project"};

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
// it names. The project preset's are NewLearntStyleFiles's.
std::vector<CStyleFileText> NewStyleFiles(StylePreset nPreset, std::string_view strFolder);

// The files of a style learnt from a project: the style file with a comment above each
// key saying what it was learnt from (notes, as a learnt key's note stands after
// "learnt from", or "not learnt: ..."), and the two text files of the modern preset's
// names: the header's strOpening (the comment block the project's files open with),
// the implementation file's that block, a blank line and the #include of its header.
std::vector<CStyleFileText>
NewLearntStyleFiles(const COutputStyle& style, const std::array<std::string, kStyleKeyCount>& notes,
                    std::string_view strOpening);
