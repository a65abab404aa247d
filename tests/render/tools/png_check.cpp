// Checks a screenshot: its size, that it is not blank (its pixels vary), and prints its mean
// brightness so that scripts can compare two shots.
//   render_png_check FILE WIDTH HEIGHT [MIN_STDDEV]
// Exit 0 when the checks pass, 1 when one fails, 2 when the file cannot be read.
#include <stb_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s FILE WIDTH HEIGHT [MIN_STDDEV]\n", argv[0]);
    return 2;
  }
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(argv[1], &w, &h, &n, 3);
  if (!px) {
    std::fprintf(stderr, "%s: cannot read the image (%s)\n", argv[1], stbi_failure_reason());
    return 2;
  }
  const int want_w = std::atoi(argv[2]), want_h = std::atoi(argv[3]);
  const double min_stddev = argc > 4 ? std::atof(argv[4]) : 4.0;
  double sum = 0, sum2 = 0;
  const size_t count = size_t(w) * size_t(h);
  for (size_t i = 0; i < count; ++i) {
    double y = 0.2126 * px[i * 3] + 0.7152 * px[i * 3 + 1] + 0.0722 * px[i * 3 + 2];
    sum += y;
    sum2 += y * y;
  }
  stbi_image_free(px);
  double mean = sum / double(count), stddev = std::sqrt(std::max(0.0, sum2 / double(count) - mean * mean));
  std::printf("size %dx%d mean %.2f stddev %.2f\n", w, h, mean, stddev);
  if (w != want_w || h != want_h) {
    std::fprintf(stderr, "%s: %dx%d, expected %dx%d\n", argv[1], w, h, want_w, want_h);
    return 1;
  }
  if (stddev < min_stddev) {
    std::fprintf(stderr, "%s: blank (brightness varies by %.2f, less than %.2f)\n", argv[1], stddev, min_stddev);
    return 1;
  }
  return 0;
}
