#pragma once

#include <string>
#include <string_view>

// The template variables written into fragments and header templates.
inline constexpr std::string_view kVarClassName = "<ClassName>";
inline constexpr std::string_view kVarParentClassName = "<ParentClassName>";
inline constexpr std::string_view kVarFileName = "<FileName>";
inline constexpr std::string_view kVarToday = "<Today>";
inline constexpr std::string_view kVarVersion = "<Version>";
inline constexpr std::string_view kVarSchema = "<Schema>";
// Replaced only when a style is in effect, so that the texts of a classic document
// stay as they are.
inline constexpr std::string_view kVarAuthor = "<Author>";
inline constexpr std::string_view kVarEmail = "<Email>";
inline constexpr std::string_view kVarYear = "<Year>";
inline constexpr std::string_view kVarDate = "<Date>";
inline constexpr std::string_view kVarProject = "<Project>";
inline constexpr std::string_view kVarLicense = "<License>";

// Replaces every occurrence of strVariable in strText by strValue, left to right.
// An inserted value is never scanned again; an empty variable or an empty value
// leaves the text as it is (so an unset variable stays visible in the output).
// Runs in one pass, in time linear in the length of the text.
void ReplaceVariable(std::string& strText, std::string_view strVariable, std::string_view strValue);
