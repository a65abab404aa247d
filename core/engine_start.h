#pragma once
// The engine-start control that boarding puts up (Game_Handler's Engine_start): the HUD asks the
// player to press it, and the window lets a key press it.
namespace bl {

class SceneObject;

// The control while it is on screen (active in the hierarchy), else null.
SceneObject* shown_engine_start();

}  // namespace bl
