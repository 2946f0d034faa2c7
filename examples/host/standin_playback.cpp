/*
 * Plays a stream into memory through two functions looked up by name at construction. Callers
 * check available() first, because playAll calls both pointers without testing them.
 */
#include "standin_playback.h"

#include "dynamic_library.h"
#include "standin_control.h"

StandInPlayback::StandInPlayback(void *audioLibrary)
    : startPlay_(findFunction<StandInStartPlayFn>(audioLibrary, "StandIn_StartPlay")),
      finishPlay_(findFunction<StandInFinishPlayFn>(audioLibrary, "StandIn_FinishPlay")) {}

std::vector<std::int16_t> StandInPlayback::playAll(kelvraHelper_stream stream, unsigned channels,
                                                   std::uint32_t frames) const {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * channels);
    const std::uint32_t play = startPlay_(stream, samples.data(), frames, 1024);
    // finishPlay_ counts in frames, so 100 stereo frames keep 200 samples; a play of 0 gives an
    // empty result.
    samples.resize(play ? static_cast<std::size_t>(finishPlay_(play)) * channels : 0);
    return samples;
}
