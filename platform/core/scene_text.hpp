#pragma once
// Scene files as text: reading one into JSON with a message that names the
// line, and the one canonical layout that tools/scenefmt writes, so that the
// files stay easy to read and their changes small.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

// Parses the text of a scene file, or of any JSON file of the assets. On
// failure `error` is "FILE:LINE:COLUMN: not valid JSON: ..." (or
// "FILE: not valid JSON: ...").
std::optional<nlohmann::json> parseJson(const std::string& file, const std::string& text, std::string* error);

// The canonical text of a scene file: every graphic, child placement, key
// pose, label map and small object on one line; symbols as blocks with a
// blank line between them; fields in a fixed order (the known ones first, the
// rest by name); numbers in their shortest exact form, a whole number written
// with a fraction (2.0) kept so. It depends only on the parsed value, so
// formatting its own output gives the same text, and it reads back as the
// same value.
//
// A data file of the same kind (the house's files: lists of rows at the top
// level instead of "symbols") is laid out alike: each row on one line, or,
// when it holds a list of several objects, as a block whose lists are
// written one item a line, with a blank line around each such block.
std::string formatScene(const nlohmann::json& doc);

}  // namespace platform
