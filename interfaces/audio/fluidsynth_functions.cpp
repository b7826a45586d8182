// FluidSynth, opened when the first MIDI file is rendered.
#include "interfaces/outside_library.h"

#include <fluidsynth.h>

// Gives the program its own functions under FluidSynth's names, each passing its arguments to the
// library behind fluidSynthLibrary(). MidiSource::open opens that object before its first fluid_
// call and reports AudioUndecodable when this fails, so the later calls rely on it being open.
// Signatures must match fluidsynth.h, but the order in the last brackets is checked by type alone.
// In fluid_synth_write_s16 the offsets and steps are all plain ints: with left 0, 2 and right 1, 2
// on one buffer, frame 3 lands at 6 and 7, while a swapped loff and lincr would compile and write
// every left sample to index 2.
BRV_OUTSIDE_LIBRARY(fluidSynthLibrary, "FluidSynth", BRV_LIB_FLUIDSYNTH)

// clang-format off
BRV_FORWARD(brv::fluidSynthLibrary(), void, delete_fluid_player, (fluid_player_t *player), (player))
BRV_FORWARD(brv::fluidSynthLibrary(), void, delete_fluid_settings, (fluid_settings_t *settings), (settings))
BRV_FORWARD(brv::fluidSynthLibrary(), void, delete_fluid_synth, (fluid_synth_t *synth), (synth))
BRV_FORWARD(brv::fluidSynthLibrary(), int, fluid_is_midifile, (const char *filename), (filename))
BRV_FORWARD(brv::fluidSynthLibrary(), int, fluid_player_add, (fluid_player_t *player, const char *midifile), (player, midifile))
BRV_FORWARD(brv::fluidSynthLibrary(), int, fluid_player_add_mem, (fluid_player_t *player, const void *buffer, size_t len), (player, buffer, len))
BRV_FORWARD(brv::fluidSynthLibrary(), int, fluid_player_get_status, (fluid_player_t *player), (player))
BRV_FORWARD(brv::fluidSynthLibrary(), int, fluid_player_play, (fluid_player_t *player), (player))
BRV_FORWARD(brv::fluidSynthLibrary(), int, fluid_player_stop, (fluid_player_t *player), (player))
BRV_FORWARD(brv::fluidSynthLibrary(), fluid_log_function_t, fluid_set_log_function, (int level, fluid_log_function_t fun, void *data), (level, fun, data))
BRV_FORWARD(brv::fluidSynthLibrary(), int, fluid_settings_setint, (fluid_settings_t *settings, const char *name, int val), (settings, name, val))
BRV_FORWARD(brv::fluidSynthLibrary(), int, fluid_settings_setnum, (fluid_settings_t *settings, const char *name, double val), (settings, name, val))
BRV_FORWARD(brv::fluidSynthLibrary(), int, fluid_settings_setstr, (fluid_settings_t *settings, const char *name, const char *str), (settings, name, str))
BRV_FORWARD(brv::fluidSynthLibrary(), int, fluid_synth_sfload, (fluid_synth_t *synth, const char *filename, int reset_presets), (synth, filename, reset_presets))
BRV_FORWARD(brv::fluidSynthLibrary(), int, fluid_synth_write_s16, (fluid_synth_t *synth, int len, void *lout, int loff, int lincr, void *rout, int roff, int rincr), (synth, len, lout, loff, lincr, rout, roff, rincr))
BRV_FORWARD(brv::fluidSynthLibrary(), fluid_player_t *, new_fluid_player, (fluid_synth_t *synth), (synth))
BRV_FORWARD(brv::fluidSynthLibrary(), fluid_settings_t *, new_fluid_settings, (), ())
BRV_FORWARD(brv::fluidSynthLibrary(), fluid_synth_t *, new_fluid_synth, (fluid_settings_t *settings), (settings))
// clang-format on
