/*
 * Builds GLSL programs from one source pair, using the feature bits as an index into a table with
 * a slot for each combination. init() fills the last slot, and get() fills others on demand,
 * returning the last slot in place of one that failed. So init() must succeed before that fallback
 * can draw.
 */
#include "render/gfx/shader_variants.h"

#include "platform/log/log.h"

namespace bl::render {

ShaderVariants::ShaderVariants(std::string name, const char* vertex_body, const char* fragment_body,
                               std::vector<std::string> features, DrawnVariant drawn)
    : name_(std::move(name)),
      vertex_(vertex_body),
      fragment_(fragment_body),
      features_(std::move(features)),
      drawn_(drawn),
      programs_(size_t(1) << features_.size()),
      failed_(programs_.size(), false) {}

std::string ShaderVariants::defines(unsigned features) const {
  std::string d;
  // Bits 0 and 2 set (features = 5) define features_[0] and features_[2].
  for (size_t i = 0; i < features_.size(); ++i)
    if (features & (1u << i)) d += "#define " + features_[i] + " 1\n";
  return d;
}

std::string ShaderVariants::init() {
  return programs_[all()].build(name_, vertex_, fragment_, kContextDialect, defines(all()));
}

ShaderProgram& ShaderVariants::get(unsigned features) {
  features &= all();
  ShaderProgram& p = programs_[features];
  // A failed slot is remembered, so it is neither rebuilt nor warned about again.
  if (p.valid() || failed_[features]) return p.valid() ? p : programs_[all()];
  if (std::string e = p.build(name_, vertex_, fragment_, kContextDialect, defines(features)); !e.empty()) {
    log::warn("{}; drawing with every feature instead", e);
    failed_[features] = true;
    return programs_[all()];
  }
  return p;
}

std::string ShaderVariants::check(GlslDialect dialect) const {
  for (unsigned f = 0; f <= all(); ++f) {
    if (drawn_ && f != all() && !drawn_(f)) continue;
    // A local program, so checking leaves the cached ones alone.
    ShaderProgram p;
    if (std::string e = p.build(name_, vertex_, fragment_, dialect, defines(f)); !e.empty()) return e;
  }
  return {};
}

}  // namespace bl::render
