/*
 * Declares a component that is mostly a set of object references, shared with other code through
 * the static instance. GameManger switches several of them during a level's opening, while the
 * methods here switch others for the fade, the pause and the loading wait. The references start
 * empty, so users test each one before switching it.
 */
#pragma once
// The in-game controller: the hub of the driving scene's switchable objects, the hand-over of
// the bus, the fade, and the HUD's pause, restart, home, control scheme and music buttons.
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"

namespace bl {

class Game_Handler : public Component {
  BL_COMPONENT(Game_Handler)
 public:
  static void describe(auto& c) {
    // The texts "city", "offroad" and "delayhome" are also passed to leave_pause_for in
    // game_handler.cpp, so their spelling has to stay the same in both places.
    c.static_field("instance", &Game_Handler::instance)
        .field("cheakpoint_confety", &Game_Handler::cheakpoint_confety)
        .field("Loading", &Game_Handler::Loading)
        .field("Engine_start", &Game_Handler::Engine_start)
        .field("Fade_in", &Game_Handler::Fade_in)
        .field("Fade_out", &Game_Handler::Fade_out)
        .field("PausePanel", &Game_Handler::PausePanel)
        .field("cmp_Vfx", &Game_Handler::cmp_Vfx)
        .field("ReverseSound", &Game_Handler::ReverseSound)
        .field("Controller_UI", &Game_Handler::Controller_UI)
        .field("BackMirror", &Game_Handler::BackMirror)
        .field("Drv_Camera", &Game_Handler::Drv_Camera)
        .field("Driver", &Game_Handler::Driver)
        .field("Driver_Charact", &Game_Handler::Driver_Charact)
        .field("Free_Mod_lvl", &Game_Handler::Free_Mod_lvl)
        .field("Cheakpoint", &Game_Handler::Cheakpoint)
        .field("Indicator_Beep", &Game_Handler::Indicator_Beep)
        .field("Annoucement", &Game_Handler::Annoucement)
        .field("audioSource", &Game_Handler::audioSource)
        .field("songs", &Game_Handler::songs)
        .field("currentSongIndex", &Game_Handler::currentSongIndex)
        .method("Controller_Off", &Game_Handler::Controller_Off)
        .method("Controller_On", &Game_Handler::Controller_On)
        .method("Fade", &Game_Handler::Fade)
        .method("Fade_on", &Game_Handler::Fade_on)
        .method("Pause", &Game_Handler::Pause)
        .method("Resume_", &Game_Handler::Resume_)
        .method("Restart_City", &Game_Handler::Restart_City)
        .method("Restart_Offroad", &Game_Handler::Restart_Offroad)
        .method("city", &Game_Handler::city)
        .method("offroad", &Game_Handler::offroad)
        .method("Homebtn", &Game_Handler::Homebtn)
        .method("delayhome", &Game_Handler::delayhome)
        .method("Arrow_Controls", &Game_Handler::Arrow_Controls)
        .method("Tilt_Contrls", &Game_Handler::Tilt_Contrls)
        .method("Steering_Contrls", &Game_Handler::Steering_Contrls)
        .method("Next_Song", &Game_Handler::Next_Song)
        .method("PlayCurrentSong", &Game_Handler::PlayCurrentSong)
        .method("Ratus", &Game_Handler::Ratus);
  }

  // Empty until a handler's started has run; a handler started later replaces the earlier one.
  static inline Handle<Game_Handler> instance;

  ObjectRef cheakpoint_confety;
  // Shown by leave_pause_for and not hidden again in this class, since a scene load follows.
  ObjectRef Loading;
  // Read by shown_engine_start, which returns it only while it is active in the hierarchy.
  ObjectRef Engine_start;
  // Switched off when Fade begins; Fade does not switch it back on.
  ObjectRef Fade_in;
  ObjectRef Fade_out;
  ObjectRef PausePanel;
  ObjectRef cmp_Vfx;
  ObjectRef ReverseSound;
  ObjectRef Controller_UI;
  ObjectRef BackMirror;
  // Off once GameManger's city or free-drive opening has run, and on again when either
  // Controller_On hands over the bus.
  ObjectRef Drv_Camera;
  // Switched on together with Free_Mod_lvl by GameManger::Engine.
  ObjectRef Driver;
  // Moved by GameManger::Off to the Driv_pos entry of the stored city level.
  ObjectRef Driver_Charact;
  ObjectRef Free_Mod_lvl;
  Handle<AudioSource> Cheakpoint;
  Handle<AudioSource> Indicator_Beep;
  Handle<AudioSource> Annoucement;
  // When this is empty, PlayCurrentSong still corrects the index but plays nothing.
  Handle<AudioSource> audioSource;
  std::vector<AudioClip> songs;
  int currentSongIndex = 0;

  void started() override;

  void Controller_Off();  // takes the bus from the player (the bus is not braked)
  void Controller_On();   // gives it back
  // A coroutine: Fade_out goes off after its one-second wait, not before the call returns.
  Sequence Fade();
  void Fade_on() { start_sequence(Fade()); }
  void Pause();
  void Resume_();
  void Restart_City();
  void Restart_Offroad();
  void city();
  void offroad();
  void Homebtn();
  void delayhome();
  void Arrow_Controls();
  void Tilt_Contrls();
  void Steering_Contrls();
  void Next_Song();
  void PlayCurrentSong();
  void Ratus(std::string url);

 private:
  // The way out of the pause shared by restart (10 s) and home (3 s).
  void leave_pause_for(const char* delayed_call, double seconds);
};

}  // namespace bl
