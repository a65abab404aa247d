/*
 * Reads the window's back buffer back into memory, turns it upright and writes it as a PNG, and
 * finds file names that are still free. A caller saves after drawing but before it swaps, because
 * the back buffer's content is undefined after a swap.
 */
#include "render/window/screenshot.h"

#include <stb_image_write.h>

#include <ctime>
#include <vector>

#include "render/gfx/gl.h"

namespace bl::render {

std::string save_screenshot(const std::filesystem::path& file, int w, int h) {
  if (w <= 0 || h <= 0) return "the window has no size";
  std::vector<unsigned char> px(size_t(w) * size_t(h) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  // Rows follow each other without padding, which the index arithmetic below counts on.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // The framebuffer's first row is the bottom one; a PNG's is the top one. No alpha in a shot.
  std::vector<unsigned char> rgb(size_t(w) * size_t(h) * 3);
  // With h = 3, output row 0 comes from row 2 of px and output row 2 from row 0.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c)
        rgb[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)] = px[(size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4 + size_t(c)];
  // With ec the call does not throw; a folder that could not be made shows up as a failed write
  // below.
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (!stbi_write_png(file.string().c_str(), w, h, 3, rgb.data(), w * 3)) return "cannot write " + file.string();
  return {};
}

std::filesystem::path next_screenshot_name(const std::filesystem::path& dir) {
  std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  std::filesystem::path p = dir / (std::string("buslane-") + stamp + ".png");
  // The stamp counts whole seconds: a second shot within the same second gets "-2", the next "-3".
  for (int n = 2; std::filesystem::exists(p); ++n) p = dir / (std::string("buslane-") + stamp + "-" + std::to_string(n) + ".png");
  return p;
}

}  // namespace bl::render
