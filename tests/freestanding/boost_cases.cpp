// The boosts that the library attached, called as the audio library calls
// them on its thread: every sample value against the reference arithmetic,
// a change of the percentages inside a buffer, buffers at every offset and
// length, and the caller's floating-point state.
#include <string.h>

#include "boost_reference.h"
#include "cases.h"
#include "check.h"
#include "fp_state.h"
#include "guarded_pages.h"
#include "shared_cases.h"

#include <windows.h>

namespace {

// The settings of the every-sample and floating-point state cases.
const int32_t (&PERCENTAGES)[cases::FP_STATE_COUNT] = cases::FP_STATE_PERCENTAGES;
constexpr size_t COUNT = cases::FP_STATE_COUNT;
const unsigned CHANNEL_COUNTS[] = {1u, 2u};

// Every sample value, mono and in both channels of a stereo buffer, boosted
// by the attached boosts and compared with the reference tables.
struct EverySample {
    EverySample() { fillEverySampleStereo(input.data()); }

    void refill() {
        fillEverySampleMono(mono.data());
        fillEverySampleStereo(stereo.data());
    }
    void boostMono(const AttachedBoosts &boosts) { boosts.mono(1, boosts.streams[0], mono.data(), 2 * 65536, nullptr); }
    void boostStereo(const AttachedBoosts &boosts) {
        boosts.stereo(1, boosts.streams[1], stereo.data(), 4 * 65536, nullptr);
    }
    // The samples that differ from the reference at the percentages
    // (first, second).
    size_t wrong(int32_t first, int32_t second) {
        fillReferenceTable(referenceFactor(first), tables.data());
        fillReferenceTable(referenceFactor(second), tables.data() + 65536);
        size_t count = 0;
        for (size_t k = 0; k < 65536; ++k)
            count += mono[k] != tables[k];
        for (size_t k = 0; k < input.size(); ++k)
            count += stereo[k] != tables[(k % 2) * 65536 + input[k] + 32768];
        return count;
    }

    check::Array<int16_t> mono{65536}, stereo{2 * 65536}, input{2 * 65536}, tables{2 * 65536};
};

// Boosts every sample value at the percentages set last, (first, second).
size_t wrongSamples(const AttachedBoosts &boosts, EverySample &samples, int32_t first, int32_t second) {
    samples.refill();
    samples.boostMono(boosts);
    samples.boostStereo(boosts);
    return samples.wrong(first, second);
}

}  // namespace

void everySample() {
    AttachedBoosts boosts;
    if (!CHECK(boosts.ready(), "no boosts attached"))
        return;
    EverySample samples;
    for (size_t i = 0; i < COUNT; ++i) {
        const int32_t first = PERCENTAGES[i], second = PERCENTAGES[(i + 1) % COUNT];
        boosts.helper.setBoostPercentages(first, second);
        const size_t wrong = wrongSamples(boosts, samples, first, second);
        CHECK(wrong == 0, "%d %% / %d %%: %u samples differ from the reference", first, second, unsigned(wrong));
    }
    // And at the pairs that take every form of the lanes.
    for (size_t i = 0; i < cases::FORM_PAIR_COUNT; ++i) {
        const cases::Pair &pair = cases::FORM_PAIRS[i];
        boosts.helper.setBoostPercentages(pair.first, pair.second);
        const size_t wrong = wrongSamples(boosts, samples, pair.first, pair.second);
        CHECK(wrong == 0, "%d %% / %d %%: %u samples differ from the reference", pair.first, pair.second,
              unsigned(wrong));
    }
    printf("%u pairs of percentages, every sample value mono and stereo\n", unsigned(COUNT + cases::FORM_PAIR_COUNT));
}

namespace {

using cases::Change;

// A change made while a boost runs: the buffer being boosted, what it held,
// its samples and channels, and the sample of the first channel that
// starts the change.
struct Run {
    const Change &change;
    kelvraHelper_audio_setBoostPercentagesFn set;
    volatile const int16_t *buffer;
    const int16_t *input;
    size_t samples, channels, watched;
    volatile long finished;  // set when the boost has returned
    size_t reached;          // where the boost had got to once the change was made
    ReferenceBoost firstBefore;  // the first channel's boost before the change
    volatile long started = 0;   // set by the changing thread as it starts to watch
};

// Waits until the boost has written the watched sample, changes the
// percentages while the boost goes on through the rest of its buffer, then
// notes the first sample of the first channel that it had not yet written:
// the boost was at most there when the change was made. A sample that the
// old setting leaves as it was (1 at 150 %) says nothing, and is passed over.
DWORD WINAPI changeWhenReached(void *context) {
    Run &run = *static_cast<Run *>(context);
    run.started = 1;
    while (run.buffer[run.watched] == run.input[run.watched] && !run.finished)
        ;
    run.set(run.change.after[0], run.change.after[1]);
    size_t at = run.watched;
    while (at < run.samples && (run.buffer[at] != run.input[at] || run.firstBefore(run.input[at]) == run.input[at]))
        at += run.channels;
    run.reached = at;
    return 0;
}

}  // namespace

// A change of either channel's percentage alone, or of both, made by another
// thread while a boost is inside a large buffer, applies from one point of
// that buffer on: every sample before it has the old setting, every sample
// from 16 after the first with the new setting on has the new one (one
// vector of 16 samples may straddle the change), and it comes soon: every
// sample from 32 after where the boost was when the change was made (two
// blocks of 8, whose factors may have been read before it, and the
// straddle) has the new setting. The thread changes the percentages as soon
// as it sees the boost's output an eighth of the way in.
//
// The other targets make the change land at an exact sample, from a fault
// handler on the boost's own thread; Wine for ARM64 does not give a
// handler's caller its vector registers back as they were (the samples
// boosted right after the fault come out as 0), so here another thread
// changes them, as a host does.
namespace {

// One change of the percentages from before, made by another thread while
// the boost is inside a buffer of samples at the offset, checked as above;
// false when the test cannot go on, or the change never applied (which the
// next cases would only repeat, each at the largest buffer). The first try
// boosts firstTry samples; a try in which the change did not land inside
// the call boosts twice as many, up to room: on a busy machine, or on one
// processor, the thread gets its share only once the call outlasts the
// scheduler's time slice.
bool changeApplies(const AttachedBoosts &boosts, check::Array<int16_t> &storage, check::Array<int16_t> &input,
                   check::Array<int16_t> &output, size_t firstTry, size_t room, const int32_t (&before)[2],
                   const Change &change, unsigned channels, size_t offset) {
    constexpr size_t STRADDLE = 16, SOON = 32, TRIES = 8;
    unsigned char *buffer = reinterpret_cast<unsigned char *>(storage.data()) + offset;
    // Mono has no second channel whose change could show.
    const bool shows = change.after[0] != before[0] || (channels == 2 && change.after[1] != before[1]);
    size_t tries = 0, samples = 0, watchedIndex = 0, first = 0, reached = 0, filled = 0;
    for (size_t length = firstTry; tries < (shows ? TRIES : 1) && first == samples; ++tries) {
        samples = length / channels * channels;
        length = length * 2 < room ? length * 2 : room;
        for (; filled < samples; ++filled)
            input[filled] = cases::changeSample(filled);
        // The watched sample of the first channel, which the thread waits
        // to see boosted: the first percentage must change it (not 100 %).
        watchedIndex = samples / 8 / channels * channels;
        first = reached = samples;
        memcpy(buffer, input.data(), samples * 2);
        boosts.helper.setBoostPercentages(before[0], before[1]);
        Run run{change, boosts.helper.setBoostPercentages, reinterpret_cast<volatile const int16_t *>(buffer),
                input.data(), samples, channels, watchedIndex, 0, samples,
                ReferenceBoost(referenceFactor(before[0]))};
        const HANDLE thread = CreateThread(nullptr, 0, changeWhenReached, &run, 0, nullptr);
        if (!CHECK(thread != nullptr, "cannot start the changing thread"))
            return false;
        // The boost starts once the thread watches: a thread that the
        // scheduler had not yet run would see a busy machine's boost only
        // after it had returned. Watching, it is runnable throughout the
        // call and gets a processor within it, one of its own or a share
        // of the boost's.
        while (!run.started)
            SwitchToThread();
        boosts.forChannels(channels)(1, 2, buffer, static_cast<standin::DWORD>(samples * 2), nullptr);
        run.finished = 1;
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        reached = run.reached;
        memcpy(output.data(), buffer, samples * 2);
        // The first sample that has the new setting and not the old.
        for (size_t i = 0; i < samples && first == samples; ++i) {
            const unsigned channel = i % channels;
            first = output[i] != referenceBoost(input[i], referenceFactor(before[channel])) &&
                            output[i] == referenceBoost(input[i], referenceFactor(change.after[channel]))
                        ? i
                        : samples;
        }
    }
    if (shows && !CHECK(first < samples, "from %d %% / %d %%, a change of %s, %u channel(s), offset %u: never "
                        "applied in %u tries", before[0], before[1], change.name, channels, unsigned(offset),
                        unsigned(tries)))
        return false;
    size_t wrong = 0;
    for (size_t i = 0; i < samples; ++i) {
        const unsigned channel = i % channels;
        const int16_t withBefore = referenceBoost(input[i], referenceFactor(before[channel]));
        const int16_t withAfter = referenceBoost(input[i], referenceFactor(change.after[channel]));
        const bool isBefore = output[i] == withBefore, isAfter = output[i] == withAfter;
        const bool allowed = i + STRADDLE < first                        ? isBefore
                             : i >= first + STRADDLE || i >= reached + SOON ? isAfter
                                                                                   : isBefore || isAfter;
        if (!allowed && ++wrong == 1)
            CHECK(allowed,
                  "from %d %% / %d %%, a change of %s, %u channel(s), offset %u: sample %u (first changed %u, "
                  "made at %u) became %d; before the change it would be %d, after it %d",
                  before[0], before[1], change.name, channels, unsigned(offset), unsigned(i), unsigned(first),
                  unsigned(reached), output[i], withBefore, withAfter);
    }
    CHECK(!shows || first >= watchedIndex, "the change showed at sample %u, before it was made at %u",
          unsigned(first), unsigned(watchedIndex));
    CHECK(wrong == 0, "%u samples of %u with the wrong setting", unsigned(wrong), unsigned(samples));
    return true;
}

}  // namespace

void changeInsideABuffer() {
    AttachedBoosts boosts;
    if (!CHECK(boosts.ready(), "no boosts attached"))
        return;
    constexpr size_t SAMPLES = 4u << 20;
    check::Array<int16_t> storage(SAMPLES + 16), input(SAMPLES), output(SAMPLES);
    for (const Change &change : cases::CHANGES)
        for (unsigned channels : CHANNEL_COUNTS)
            for (size_t offset : cases::CHANGE_OFFSETS)
                if (!changeApplies(boosts, storage, input, output, SAMPLES - 16, SAMPLES - 16, cases::CHANGE_BEFORE,
                                   change, channels, offset))
                    return;
}

// The same changes from every form pair: from every form the choice can
// reach, from halves that are equal and from the one-by-one form, in
// buffers of a million samples at first (up to 32 million where the change
// did not land: the zero form boosts a million in less than a time slice).
// A pair whose first percentage is 100 % leaves the watched sample as it
// was, so that the thread cannot see the boost's progress: it is passed
// over (its forms, whole one and pack, are reached by others of the pairs).
void changeFromEveryForm() {
    AttachedBoosts boosts;
    if (!CHECK(boosts.ready(), "no boosts attached"))
        return;
    constexpr size_t SAMPLES = 1u << 20, MOST = 32u << 20;
    check::Array<int16_t> storage(MOST + 16), input(MOST), output(MOST);
    for (size_t k = 0; k < cases::FORM_PAIR_COUNT; ++k) {
        const int32_t before[2] = {cases::FORM_PAIRS[k].first, cases::FORM_PAIRS[k].second};
        if (before[0] == 100)
            continue;
        Change changes[cases::CHANGE_KINDS];
        cases::changesFrom(cases::FORM_PAIRS[k], changes);
        for (const Change &change : changes)
            for (unsigned channels : CHANNEL_COUNTS)
                if (!changeApplies(boosts, storage, input, output, SAMPLES - 16, MOST - 16, before, change, channels,
                                   0))
                    return;
    }
    printf("%u settings before a change, each changed three ways, mono and stereo\n", unsigned(cases::FORM_PAIR_COUNT));
}

namespace {

using cases::Pair;

// Fills the pages with noise, boosts length bytes at buffer and checks every
// byte of the pages: boosted in the whole frames, as it was everywhere
// else. A read or write outside the pages faults and ends the program.
bool boostsInside(const AttachedBoosts &boosts, GuardedPages &pages, unsigned channels, unsigned char *buffer,
                  size_t length, const Pair &pair, uint32_t &noise) {
    check::Array<unsigned char> before(pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        noise = noise * 1664525u + 1013904223u;
        before[i] = pages.begin()[i] = static_cast<unsigned char>(noise >> 24);
    }
    boosts.helper.setBoostPercentages(pair.first, pair.second);
    boosts.forChannels(channels)(1, 2, buffer, static_cast<standin::DWORD>(length), nullptr);
    const size_t start = static_cast<size_t>(buffer - pages.begin());
    const size_t wrong = cases::firstWrongByte(before.data(), pages.begin(), before.size(), start, length, channels, pair);
    return CHECK(wrong == before.size(), "%u channel(s), %u bytes at offset %u: byte %u is %u, was %u", channels,
                 unsigned(length), unsigned(start), unsigned(wrong), pages.begin()[wrong], before[wrong]);
}

}  // namespace

// Buffers at every offset up to a vector apart and of every length up to
// well beyond two blocks of 8 samples and around a page, flush against
// no-access pages at either end: each boost reads nothing outside [buffer,
// buffer + length) and writes nothing outside its whole frames.
void buffers() {
    AttachedBoosts boosts;
    if (!CHECK(boosts.ready(), "no boosts attached"))
        return;
    GuardedPages pages(2 * GuardedPages::pageSize());
    const size_t page = GuardedPages::pageSize();
    uint32_t noise = 7;
    size_t tried = 0;
    for (unsigned channels : CHANNEL_COUNTS) {
        const auto atEitherEnd = [&](size_t length) {
            const Pair &pair = cases::BOUNDS_PAIRS[tried++ % cases::BOUNDS_PAIR_COUNT];
            return boostsInside(boosts, pages, channels, pages.end() - length, length, pair, noise) &&
                   boostsInside(boosts, pages, channels, pages.begin(), length, pair, noise);
        };
        for (size_t length = 0; length <= cases::BOUNDS_SHORT; ++length)
            if (!atEitherEnd(length))
                return;
        for (size_t length = page - cases::BOUNDS_AROUND_PAGE; length <= page + cases::BOUNDS_AROUND_PAGE; ++length)
            if (!atEitherEnd(length))
                return;
        for (size_t offset = 1; offset < cases::BOUNDS_OFFSETS; ++offset) {
            size_t lengths[cases::BOUNDS_LENGTHS_AT_OFFSET];
            cases::boundsLengthsAt(offset, channels, pages.size(), lengths);
            for (size_t k = 0; k < cases::BOUNDS_LENGTHS_AT_OFFSET; ++k, ++tried)
                if (!boostsInside(boosts, pages, channels, pages.begin() + offset, lengths[k],
                                  cases::BOUNDS_PAIRS[(offset + k) % cases::BOUNDS_PAIR_COUNT], noise))
                    return;
        }
        // Each form at every address up to a vector apart.
        for (size_t k = 0; k < cases::FORM_PAIR_COUNT; ++k)
            for (size_t offset = 0; offset < cases::BOUNDS_OFFSETS; ++offset, ++tried)
                if (!boostsInside(boosts, pages, channels, pages.begin() + offset, cases::FORM_LENGTH_AT_OFFSET,
                                  cases::FORM_PAIRS[k], noise))
                    return;
    }
    printf("%u buffers\n", unsigned(tried));
}

// The setter and the boosts under the floating-point states that hosts and
// plug-ins leave their threads in: every rounding mode, flush-to-zero with
// default NaN, every trap enabled, cumulative flags already set. The setter
// must give the factor of the default state and leave the caller's FPCR and
// FPSR exactly as they were; the boosts must give exact results and raise
// no flag. While such a state is in force the test itself does no
// floating-point arithmetic: it only calls the library and copies bits.
void fpState() {
    AttachedBoosts boosts;
    if (!CHECK(boosts.ready(), "no boosts attached"))
        return;
    const fp::State original = fp::current();
    EverySample samples;
    const bool presets[] = {false, true};
    for (bool presetFlags : presets)
        for (size_t index = 0; index < fp::HOSTILE_COUNT; ++index) {
            const fp::Hostile state = fp::hostileState(original, presetFlags, index);
            for (size_t i = 0; i < COUNT; ++i) {
                const int32_t first = PERCENTAGES[i], second = PERCENTAGES[COUNT - 1 - i];
                fp::apply(state);
                const fp::State before = fp::current();
                boosts.helper.setBoostPercentages(first, second);
                const fp::State after = fp::current();
                fp::restore(original);
                CHECK(fp::applied(before, state), "%s: not applied (%s)", state.name,
                      fp::describe(before).text);
                if (!CHECK(after == before, "%s, %d %%: the setter changed %s to %s", state.name, first,
                           fp::describe(before).text, fp::describe(after).text))
                    return;
                // In the default state again, the boosts show the factors.
                const size_t wrong = wrongSamples(boosts, samples, first, second);
                if (!CHECK(wrong == 0, "%s, set %d %% / %d %%: %u samples differ from the default state's factors",
                           state.name, first, second, unsigned(wrong)))
                    return;
            }
        }

    for (size_t index = 0; index < fp::HOSTILE_COUNT; ++index) {
        const fp::Hostile state = fp::hostileState(original, false, index);
        const int32_t first = PERCENTAGES[index % COUNT], second = PERCENTAGES[(index + 5) % COUNT];
        boosts.helper.setBoostPercentages(first, second);
        samples.refill();
        fp::apply(state);
        samples.boostMono(boosts);
        const fp::State afterMono = fp::current();
        fp::apply(state);
        samples.boostStereo(boosts);
        const fp::State afterStereo = fp::current();
        fp::restore(original);
        CHECK(fp::raisedFlags(afterMono) == 0, "%s: mono raised flags: %s", state.name,
              fp::describe(afterMono).text);
        CHECK(fp::raisedFlags(afterStereo) == 0, "%s: stereo raised flags: %s", state.name,
              fp::describe(afterStereo).text);
        const size_t wrong = samples.wrong(first, second);
        CHECK(wrong == 0, "%s, %d %% / %d %%: %u samples differ from the reference", state.name, first, second,
              unsigned(wrong));
    }
}
