/*
 * Switches scene objects, the bus's engine and control, the game clock and the master volume when
 * its methods are called. Pause stops the clock and mutes the sound; Resume_ and leave_pause_for
 * both undo that. Restart and home go through leave_pause_for, which queues one of the small
 * scene-loading methods by name. The music methods share currentSongIndex.
 */
#include "core/game_handler.h"

#include "core/game_manger.h"
#include "core/prefs.h"
#include "core/scene_names.h"
#include "platform/physics/components.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/scene_object.h"
#include "platform/vehicle/control_scheme.h"
#include "platform/vehicle/vehicle_controller.h"

namespace bl {

BL_REGISTER(Game_Handler)

namespace {
void set_active(ObjectRef o, bool active) {
  if (o) o->set_active(active);
}
VehicleController* active_bus_controller() {
  GameManger* gm = GameManger::Instance.get();
  SceneObject* bus = gm ? gm->active_bus() : nullptr;
  return bus ? bus->get_component<VehicleController>() : nullptr;
}
}  // namespace

void Game_Handler::started() {
  instance = Handle<Game_Handler>(this);
  set_pref_int(keys::demo, 1);
  PlayCurrentSong();
}

void Game_Handler::Controller_Off() {
  set_active(Controller_UI, false);
  // The controls are hidden even when there is no bus; the engine and player control need a bus
  // with a VehicleController.
  if (VehicleController* v = active_bus_controller()) {
    v->kill_engine();
    v->set_player_control(false);
  }
}

void Game_Handler::Controller_On() {
  set_active(Controller_UI, true);
  // The camera comes from the published handler, not from this one, so it stays as it is until
  // some handler's started has run.
  if (Game_Handler* hud = instance.get()) set_active(hud->Drv_Camera, true);
  GameManger* gm = GameManger::Instance.get();
  SceneObject* bus = gm ? gm->active_bus() : nullptr;
  if (!bus) return;
  if (auto* v = bus->get_component<VehicleController>()) {
    v->start_engine();
    v->set_player_control(true);
  }
  // A kinematic body does not answer to forces, so the started engine could not move the bus
  // without this.
  if (auto* body = bus->get_component<physics::Body>()) body->set_kinematic(false);
}

Sequence Game_Handler::Fade() {
  set_active(Fade_in, false);
  set_active(Fade_out, true);
  co_await wait(1.0);
  set_active(Fade_out, false);
}

void Game_Handler::Pause() {
  rt().set_time_scale(0.0f);
  set_master_volume(0.0f);
  set_active(PausePanel, true);
}

void Game_Handler::Resume_() {
  rt().set_time_scale(1.0f);
  set_master_volume(1.0f);
  set_active(PausePanel, false);
}

// Leaving the pause resumes game time first: the delayed call counts game time.
void Game_Handler::leave_pause_for(const char* delayed_call, double seconds) {
  rt().set_time_scale(1.0f);
  set_master_volume(1.0f);
  set_active(PausePanel, false);
  set_active(Loading, true);
  call_later(delayed_call, seconds);
}

void Game_Handler::Restart_City() { leave_pause_for("city", 10.0); }
void Game_Handler::Restart_Offroad() { leave_pause_for("offroad", 10.0); }
void Game_Handler::city() { rt().load_scene(scenes::city); }
void Game_Handler::offroad() { rt().load_scene(scenes::offroad); }
void Game_Handler::Homebtn() { leave_pause_for("delayhome", 3.0); }
void Game_Handler::delayhome() { rt().load_scene(scenes::garage); }

void Game_Handler::Arrow_Controls() { set_control_scheme(ControlScheme::buttons); }
void Game_Handler::Tilt_Contrls() { set_control_scheme(ControlScheme::tilt); }
void Game_Handler::Steering_Contrls() { set_control_scheme(ControlScheme::wheel); }

void Game_Handler::Next_Song() {
  // Wraps at the end: with 3 songs, index 2 becomes 3 and then 0. An empty list also gives 0, and
  // PlayCurrentSong then returns at once.
  currentSongIndex = currentSongIndex + 1;
  if (currentSongIndex >= int(songs.size())) currentSongIndex = 0;
  PlayCurrentSong();
}

void Game_Handler::PlayCurrentSong() {
  if (songs.empty()) return;
  // The index is a described field and may not fit the list: 5 with 3 songs plays song 0.
  if (currentSongIndex < 0 || currentSongIndex >= int(songs.size())) currentSongIndex = 0;
  if (AudioSource* music = audioSource.get()) {
    music->clip = songs[size_t(currentSongIndex)];
    music->play();
  }
}

void Game_Handler::Ratus(std::string url) { rt().app().open_link(url); }

}  // namespace bl
