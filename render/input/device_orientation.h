#pragma once
// A browser tells a phone's attitude as angles (the page's deviceorientation events), not as the
// accelerometer's reading the tilt steering is made for: these turn one into the other, so tilt
// steers the same in a page as on a phone.
#include <glm/vec3.hpp>

#include <optional>

namespace bl::render {

// What the accelerometer of a device at rest reads (m/s², the device's own axes: x to its right
// edge, y to its top edge, z out of the screen), for the event's beta (front-to-back tilt) and
// gamma (left-to-right tilt), both in degrees.
glm::vec3 gravity_from_orientation(double beta_degrees, double gamma_degrees);

// The page's latest reading; nothing until the page has had one (a desktop browser never does).
std::optional<glm::vec3> page_gravity();

}  // namespace bl::render
