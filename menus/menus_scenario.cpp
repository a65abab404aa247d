// Scenario access to the app services the menus use: `links` (every external link opened so
// far) and `app.sleep`, `app.vsync`, `app.quit`.
#include "platform/runtime/runtime.h"
#include "platform/scenario/extensions.h"

namespace bl {
namespace {

[[maybe_unused]] const bool menu_steps_registered = [] {
  scenario::add_root("links", [](const std::string& rest) {
    if (!rest.empty()) throw scenario::PathError("links has no field '" + rest + "'");
    return Cursor::of(json(rt().app().opened_links()));
  });
  scenario::add_root("app", [](const std::string& rest) {
    App& app = rt().app();
    if (rest == "sleep") return Cursor::of(app.sleep_timeout() == SleepTimeout::never ? "never" : "system");
    if (rest == "vsync") return Cursor::of(app.vsync_count());
    if (rest == "quit") return Cursor::of(app.quit_requested());
    throw scenario::PathError("app has no field '" + rest + "'");
  });
  return true;
}();

}  // namespace
}  // namespace bl
