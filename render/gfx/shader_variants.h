#pragma once
// One shader source compiled in variants, each with a set of optional features (#define lines).
// A software rasteriser runs both sides of every branch for every pixel, so a feature a view
// lacks (lamps by day, stars under the sun) costs it nothing only when it is not compiled in.
#include <string>
#include <vector>

#include "render/gfx/shader.h"

namespace bl::render {

class ShaderVariants {
 public:
  // Feature i is compiled in when bit i of a variant's index is set, as `#define features[i] 1`.
  // `drawn` tells the variants a renderer can ask for from those it never does (features that
  // exclude or need one another), so check() need not build them all; every one when not given.
  using DrawnVariant = bool (*)(unsigned features);
  ShaderVariants(std::string name, const char* vertex_body, const char* fragment_body,
                 std::vector<std::string> features, DrawnVariant drawn = nullptr);
  // Compiles the variant with every feature, the one the others fall back to; an error or empty.
  std::string init();
  // The variant with these features, compiled the first time it is asked for. One that fails to
  // compile warns once and the full variant stands in for it.
  ShaderProgram& get(unsigned features);
  // Compiles every variant that can be drawn in `dialect`; the first error or empty.
  std::string check(GlslDialect dialect) const;
  unsigned all() const { return (1u << features_.size()) - 1u; }

 private:
  std::string defines(unsigned features) const;

  std::string name_;
  const char* vertex_;
  const char* fragment_;
  std::vector<std::string> features_;
  DrawnVariant drawn_;
  std::vector<ShaderProgram> programs_;
  std::vector<bool> failed_;
};

}  // namespace bl::render
