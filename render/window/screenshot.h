#pragma once
// Writes what the default framebuffer shows as a PNG file.
#include <filesystem>
#include <string>

namespace bl::render {

// Reads the w x h back buffer and writes it (top row first); returns an error text or empty.
std::string save_screenshot(const std::filesystem::path& file, int w, int h);

// A fresh file name for a screenshot in `dir` (buslane-YYYYMMDD-HHMMSS.png, numbered if taken).
std::filesystem::path next_screenshot_name(const std::filesystem::path& dir);

}  // namespace bl::render
