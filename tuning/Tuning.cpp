/*
 * Tuning turns MIDI keys into scale steps and steps into cents. setSteps keeps step 0 at 0 cents
 * plus the inner steps, and holds the last value apart as the period. centsForStep folds any step
 * into one period by floor division, then applies the stretch. In the piano layout, each place's
 * nearest step is cached lazily in mutable fields beside a snapshot of steps and period, and the
 * cache is dropped once either one differs.
 */
#include "Tuning.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace brausewind
{

namespace
{
    // One more than setSteps can ever store, so refilling never reallocates.
    constexpr std::size_t reservedSteps = (std::size_t) maxScaleSteps + 1;

    constexpr double defaultScale[12] = { 100.0, 200.0, 300.0, 400.0, 500.0, 600.0,
                                          700.0, 800.0, 900.0, 1000.0, 1100.0, 1200.0 };

    // Floor division; 64-bit so that steps near the int limits cannot overflow.
    inline std::int64_t floorDiv (std::int64_t a, std::int64_t b) noexcept
    {
        // Adding b - 1 before the truncating division rounds a negative a toward minus infinity:
        // floorDiv (-1, 12) is -1 and floorDiv (-13, 12) is -2.
        return a >= 0 ? a / b : -((b - a - 1) / b);
    }

    inline int clampToInt (std::int64_t v) noexcept
    {
        return v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : (int) v);
    }

    // The step (0 to N, N being the next period's root) nearest to a piano
    // key's twelve-equal pitch; of two equally near, the lower index wins.
    int nearestStep (const std::vector<double>& steps, double period, int place) noexcept
    {
        const auto n = (int) steps.size();
        const double target = ((double) place / 12.0) * period;

        int best = 0;
        double bestDistance = 1.0e12;

        for (int j = 0; j <= n; ++j)
        {
            const double value = j < n ? steps[(std::size_t) j] : period;
            const double distance = std::abs (value - target);

            // The 1e-9 margin keeps the earlier index on ties. With steps 0, 400, 800 and period
            // 1200, place 6 aims at 600 cents; steps 1 and 2 both lie 200 away, so step 1 is kept.
            if (distance < bestDistance - 1e-9)
            {
                best = j;
                bestDistance = distance;
            }
        }

        return best;
    }
} // namespace

Keymap& identityKeymap (Keymap& map, int root) noexcept
{
    for (int k = 0; k < numMidiKeys; ++k)
        map[(std::size_t) k] = clampToInt ((std::int64_t) k - root);

    return map;
}

Tuning::Tuning()
{
    identityKeymap (keymap, rootNote);
    // Reserve before setSteps so that its resize stays within this capacity; setSteps (nullptr, 0)
    // then loads twelve equal 100 cent steps.
    steps.reserve (reservedSteps);
    pianoSteps.reserve (reservedSteps);
    setSteps (nullptr, 0);
}

Tuning::Tuning (const Tuning& other)
    : rootNote (other.rootNote),
      rootFrequency (other.rootFrequency),
      stretchCents (other.stretchCents),
      transposeSteps (other.transposeSteps),
      layout (other.layout),
      keymap (other.keymap),
      period (other.period),
      pianoNearestStep (other.pianoNearestStep),
      pianoPlacesKnown (other.pianoPlacesKnown),
      pianoPeriod (other.pianoPeriod)
{
    steps.reserve (reservedSteps > other.steps.size() ? reservedSteps : other.steps.size());
    steps = other.steps;
    pianoSteps.reserve (reservedSteps > other.pianoSteps.size() ? reservedSteps : other.pianoSteps.size());
    pianoSteps = other.pianoSteps;
}

void Tuning::setSteps (const double* values, int count) noexcept
{
    // Without values there is nothing to read: fall back to twelve equal steps.
    if (values == nullptr || count <= 0)
    {
        values = defaultScale;
        count = 12;
    }

    // Steps hold 0 and the first n - 1 values, and value n - 1 becomes the period. Twelve values
    // 100 to 1200 give steps 0 to 1100 and period 1200, while one value gives steps {0}. Any
    // values beyond maxScaleSteps are ignored.
    const int n = count < maxScaleSteps ? count : maxScaleSteps;

    // Capacity was reserved at construction; this never allocates.
    steps.resize ((std::size_t) n);
    steps[0] = 0.0;

    for (int i = 1; i < n; ++i)
        steps[(std::size_t) i] = values[i - 1];

    const double last = values[n - 1];
    // A NaN, or a last value not above minPeriodCents, fails this test, and the period becomes
    // 1200.
    period = last > minPeriodCents ? last : 1200.0;
}

double Tuning::centsForStep (int step) const noexcept
{
    const auto n = (std::int64_t) steps.size();

    if (n == 0)
        return (double) step * (period + stretchCents);

    // With steps 0 to 1100 and period 1200, step -1 gives a = -1 and r = 11, so -1200 + 1100 =
    // -100 cents; a stretchCents of 12 turns step 12 into 1212 cents.
    const auto a = floorDiv (step, n);
    const auto r = (std::int64_t) step - a * n;
    const double unstretched = (double) a * period + steps[(std::size_t) r];
    return unstretched * (period + stretchCents) / period;
}

double Tuning::centsForFractionalStep (double step) const noexcept
{
    // NaN and steps beyond the int range would make the conversion undefined.
    if (std::isnan (step))
        step = 0.0;

    constexpr double lowest = (double) INT_MIN;
    constexpr double highest = (double) INT_MAX - 1.0;
    step = step < lowest ? lowest : (step > highest ? highest : step);

    const double whole = std::floor (step);
    const int i = (int) whole;
    const double f = step - whole;
    const double c0 = centsForStep (i);

    if (f < 1e-9)
        return c0;

    const double c1 = centsForStep (i + 1);
    // Linear in cents: step 2.25 lying between steps of 200 and 300 cents gives 225.
    return c0 + (c1 - c0) * f;
}

int Tuning::stepForKey (int key) const noexcept
{
    const std::int64_t b = (std::int64_t) key - rootNote;

    if (layout == KeyLayout::continuous)
        return clampToInt (b + transposeSteps);

    if (layout == KeyLayout::mapping)
    {
        // In the mapping layout, keys outside the map and muted keys play step 0 without
        // transposition; isMuted tells them apart from a real step 0.
        if (key < 0 || key >= numMidiKeys)
            return 0;

        const int mapped = keymap[(std::size_t) key];

        if (mapped == unmappedKey)
            return 0;

        return clampToInt ((std::int64_t) mapped + transposeSteps);
    }

    forgetPianoTableIfStale();
    return pianoStepForKey (key);
}

Keymap Tuning::stepsForAllKeys() const noexcept
{
    Keymap result {};
    forgetPianoTableIfStale();

    for (int key = 0; key < numMidiKeys; ++key)
        result[(std::size_t) key] = layout == KeyLayout::pianoFingering ? pianoStepForKey (key) : stepForKey (key);

    return result;
}

void Tuning::forgetPianoTableIfStale() const noexcept
{
    // Clearing all bits makes the next pianoStepForKey take a fresh snapshot before it fills
    // places again.
    if (pianoPlacesKnown != 0 && ! pianoTableFits())
        pianoPlacesKnown = 0;
}

int Tuning::pianoStepForKey (int key) const noexcept
{
    // Piano fingering: twelve keys span one period, each takes the nearest step.
    const std::int64_t b = (std::int64_t) key - rootNote;
    const auto n = (std::int64_t) steps.size();
    // Take steps 0, 231, 474, 717, 955, period 1200 and root 60. Key 55 gives b = -5, octave -1
    // and place 7. Place 7 aims at 700, so the nearest is step 3, and the result is 3 + 5 × -1 =
    // -2.
    const auto octave = floorDiv (b, 12);
    const auto place = (std::size_t) (b - 12 * octave);

    if ((pianoPlacesKnown & (1u << place)) == 0)
    {
        if (pianoPlacesKnown == 0)
        {
            pianoSteps.assign (steps.begin(), steps.end());
            pianoPeriod = period;
        }

        pianoNearestStep[place] = nearestStep (steps, period, (int) place);
        pianoPlacesKnown |= 1u << place;
    }

    return clampToInt ((std::int64_t) pianoNearestStep[place] + transposeSteps + n * octave);
}

bool Tuning::pianoTableFits() const noexcept
{
    // Bitwise: a NaN period never fits, and the table is simply found again.
    return std::memcmp (&period, &pianoPeriod, sizeof (period)) == 0
           && steps.size() == pianoSteps.size()
           && std::memcmp (steps.data(), pianoSteps.data(), steps.size() * sizeof (double)) == 0;
}

int Tuning::keyForStep (int step) const noexcept
{
    if (layout == KeyLayout::continuous)
    {
        // This inverts the continuous case of stepForKey; a key outside 0 to numMidiKeys - 1 gives
        // -1.
        const std::int64_t key = (std::int64_t) step + rootNote - transposeSteps;
        return key >= 0 && key < numMidiKeys ? (int) key : -1;
    }

    // One check of the piano table for the whole search, not one per key.
    forgetPianoTableIfStale();

    for (int key = 0; key < numMidiKeys; ++key)
    {
        // Muted keys are skipped because stepForKey returns 0 for them, which would wrongly answer
        // a search for step 0.
        if (layout == KeyLayout::mapping && keymap[(std::size_t) key] == unmappedKey)
            continue;

        if ((layout == KeyLayout::mapping ? stepForKey (key) : pianoStepForKey (key)) == step)
            return key;
    }

    return -1;
}

Scale Tuning::stepsWithPeriod() const
{
    Scale scale;
    scale.reserve (steps.size() + 1);

    // This drops step 0 and appends the period, the form that setSteps reads. Passing the result
    // back to setSteps rebuilds the same steps as long as the period exceeds minPeriodCents and
    // the size fits maxScaleSteps.
    for (std::size_t i = 1; i < steps.size(); ++i)
        scale.push_back (steps[i]);

    scale.push_back (period);
    return scale;
}

} // namespace brausewind
