#include "Views.h"

#include "ChangeKey.h"
#include "Formatters.h"
#include "LookAndFeel.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace brausewind
{

namespace
{
    constexpr int maxWheelSteps = 400;
    constexpr int maxWheelTicks = 720;

    using changekey::mix;
    std::uint64_t bitsOf (double d) { return changekey::bits (d); }

    /** Where a held key's mark sits on the wheel: its step's place within the period, in cents. */
    double wheelCentsOfKey (const Tuning& t, int key, double shown)
    {
        const int n = t.numSteps();
        const int s = t.stepForKey (key);
        const int k = juce::jlimit (0, n - 1, ((s % n) + n) % n);
        double c = std::fmod (t.steps[(size_t) k], shown);

        if (c < 0.0)
            c += shown;

        return c;
    }

    double wheelRange (double period)
    {
        // A short period is shown within an octave, so its repeats fill the circle.
        return period >= 600.0 ? period : 1200.0;
    }

    /** The reference ticks u = 0, every, 2·every, …: one each 100 cents below
        the end of the range, and past 720 of them every k-th, so that a huge
        period still draws a few hundred and returns. */
    struct Ticks
    {
        double every;
        int count;
    };

    Ticks referenceTicks (double shown)
    {
        // Counted before drawing: a running tick number would overflow, or stop
        // growing in rounding, long before it reached a period of 10^21 cents.
        const double all = std::ceil ((shown - 0.01) / 100.0);

        if (! (all >= 1.0 && all <= DBL_MAX))
            return { 1.0, 1 };

        const double every = all > (double) maxWheelTicks ? std::ceil (all / (double) maxWheelTicks) : 1.0;
        return { every, (int) std::min ((double) maxWheelTicks, std::ceil (all / every)) };
    }
} // namespace

//==============================================================================
TuningWheel::TuningWheel (BrausewindProcessor& p) : processor (p)
{
    setInterceptsMouseClicks (false, false);
}

TuningWheel::~TuningWheel() = default;

void TuningWheel::paint (juce::Graphics& g)
{
    const Tuning t = processor.getCurrentTuning();
    const auto held = changekey::heldKeys (processor.keyboardState);
    const int n = t.numSteps();
    const double period = t.period;

    const float w = (float) getWidth(), h = (float) getHeight();
    const float cx = w / 2.0f, cy = h / 2.0f;
    const float radius = std::min (w, h) / 2.0f - 14.0f;
    const double shown = wheelRange (period);
    drawn.painted (g, changeKey (t, held));

    const auto pointAt = [&] (double cents, float r)
    {
        const auto angle = (float) (cents / shown * juce::MathConstants<double>::twoPi);
        return juce::Point<float> (cx + r * std::sin (angle), cy - r * std::cos (angle));
    };

    g.setColour (juce::Colour (0x26ffffff));
    g.drawEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius, 1.0f);

    const auto ticks = referenceTicks (shown);

    for (int j = 0; j < ticks.count; ++j)
    {
        const double u = (double) j * ticks.every;
        const bool octave = std::fmod (u, 12.0) == 0.0;
        g.setColour (juce::Colour (octave ? 0x90ffffff : 0x40ffffff));
        g.drawLine (juce::Line<float> (pointAt (100.0 * u, radius - 6.0f), pointAt (100.0 * u, radius + 6.0f)),
                    octave ? 2.0f : 1.0f);
    }

    const auto listed = listedSteps (t);
    const auto count = (int) listed.size();
    const float inner = 0.62f * radius;
    juce::Path polygon;

    for (int i = 0; i < count; ++i)
    {
        const auto p = pointAt (listed[(size_t) i].cents, inner);

        if (i == 0)
            polygon.startNewSubPath (p);
        else
            polygon.lineTo (p);
    }

    polygon.closeSubPath();
    g.setColour (juce::Colour (0x16ffffff));
    g.fillPath (polygon);
    g.setColour (Palette::hairline);
    g.strokePath (polygon, juce::PathStrokeType (1.0f));

    const float dot = count > 60 ? 2.2f : (count > 30 ? 3.2f : 4.6f);

    for (int i = 0; i < count; ++i)
    {
        const auto& step = listed[(size_t) i];
        const auto p = pointAt (step.cents, radius);
        g.setColour (step.number == 0 ? Palette::red : Palette::cream);
        g.fillEllipse (p.x - dot, p.y - dot, 2.0f * dot, 2.0f * dot);
        g.drawLine (juce::Line<float> (pointAt (step.cents, inner), p), 0.6f);
    }

    for (int key = 0; key < 128; ++key)
    {
        // A muted key sounds nothing, so it marks no step (its step would read as the root).
        if (! held[(size_t) key] || t.isMuted (key))
            continue;

        const auto p = pointAt (wheelCentsOfKey (t, key, shown), radius);
        g.setColour (Palette::red.withAlpha (0.35f));
        g.fillEllipse (p.x - 13.0f, p.y - 13.0f, 26.0f, 26.0f);
        g.setColour (Palette::red);
        g.fillEllipse (p.x - 6.5f, p.y - 6.5f, 13.0f, 13.0f);
        g.drawLine (juce::Line<float> ({ cx, cy }, p), 2.0f);
    }

    const float disc = 0.84f * radius;
    g.setColour (Palette::black.withAlpha (0.85f));
    g.fillEllipse (cx - disc / 2.0f, cy - disc / 2.0f, disc, disc);

    const auto box = [cx] (float top, float height) { return juce::Rectangle<float> (cx - 50.0f, top, 100.0f, height); };

    g.setColour (Palette::white);
    g.setFont (uiFont (30.0f, juce::Font::bold));
    drawWholeText (g, juce::String (n), box (cy - 26.0f, 32.0f), juce::Justification::centred, 0.7f);

    g.setColour (Palette::grey);
    g.setFont (uiFont (11.0f, juce::Font::plain));
    drawWholeText (g, n == 1 ? "Stufe" : "Stufen", box (cy + 4.0f, 14.0f), juce::Justification::centred, 0.7f);
    drawWholeText (g, formatDecimalComma (period, 1) + " ct", box (cy + 17.0f, 14.0f), juce::Justification::centred, 0.7f);
}

std::vector<TuningWheel::ListedStep> TuningWheel::listedSteps (const Tuning& t)
{
    const int n = t.numSteps();
    const double period = t.period;

    if (n <= 0 || ! std::isfinite (period))
        return { { 0, 0.0 } };

    // One turn of the circle, from a hundredth of a cent before the root.
    const double low = -0.01, high = wheelRange (period) - 0.01;

    // Step i = a·N + r (a ≥ 0) lies at a·P + steps[r]. Steps need not ascend,
    // so each r is placed by itself: its places grow with a, and those inside
    // the turn are the periods a from first[r] up to end[r]. Step numbers stay ints.
    const std::int64_t periodLimit = ((std::int64_t) INT_MAX - (n - 1)) / n + 1;

    const auto periodsBelow = [&] (double step, double bound)
    {
        // The number of periods a ≥ 0 whose place a·P + step lies below bound.
        // Division gives it to within one; the very sum that places the step settles it.
        const auto place = [&] (std::int64_t a) { return (double) a * period + step; };
        const double estimate = std::ceil ((bound - step) / period);
        std::int64_t a = estimate > 0.0 ? (estimate < (double) periodLimit ? (std::int64_t) estimate : periodLimit) : 0;

        for (int round = 0; round < 2; ++round)
        {
            if (a > 0 && place (a - 1) >= bound)
                --a;
            else if (a < periodLimit && place (a) < bound)
                ++a;
        }

        return a;
    };

    std::vector<std::int64_t> first ((size_t) n, 0), end ((size_t) n, 0);
    std::vector<int> inRange;
    std::int64_t total = 0;

    for (int r = 0; r < n; ++r)
    {
        const double step = t.steps[(size_t) r];

        if (! std::isfinite (step))
            continue;

        first[(size_t) r] = periodsBelow (step, low);
        end[(size_t) r] = std::max (first[(size_t) r], periodsBelow (step, high));

        if (end[(size_t) r] > first[(size_t) r])
        {
            inRange.push_back (r);
            total += end[(size_t) r] - first[(size_t) r];
        }
    }

    // A finer scale is drawn as every k-th step, spread over the whole range.
    const std::int64_t every = std::max<std::int64_t> (1, (total + maxWheelSteps - 1) / maxWheelSteps);

    // In step order: period by period, and within one period the steps whose
    // runs cover it, in file order. Between two run ends the same steps take
    // part in every period, so the k-th steps are found without visiting the
    // periods one by one (a short period has thousands in the range).
    std::vector<std::int64_t> starts, stops;
    starts.reserve (inRange.size());
    stops.reserve (inRange.size());

    for (const int r : inRange)
    {
        starts.push_back (first[(size_t) r]);
        stops.push_back (end[(size_t) r]);
    }

    std::sort (starts.begin(), starts.end());
    std::sort (stops.begin(), stops.end());

    std::vector<std::int64_t> bounds (starts);
    bounds.insert (bounds.end(), stops.begin(), stops.end());
    std::sort (bounds.begin(), bounds.end());
    bounds.erase (std::unique (bounds.begin(), bounds.end()), bounds.end());

    std::vector<ListedStep> listed;
    listed.reserve ((size_t) std::min<std::int64_t> (total, maxWheelSteps));
    std::vector<int> taking;
    size_t started = 0, stopped = 0;
    std::int64_t before = 0, next = 0; // steps in the stretches passed; the next one to list

    for (size_t b = 0; b + 1 < bounds.size() && next < total; ++b)
    {
        const std::int64_t from = bounds[b], periods = bounds[b + 1] - from;

        for (; started < starts.size() && starts[started] <= from; ++started) {}
        for (; stopped < stops.size() && stops[stopped] <= from; ++stopped) {}

        const auto perPeriod = (std::int64_t) (started - stopped);
        const std::int64_t here = periods * perPeriod;

        if (next < before + here)
        {
            taking.clear();

            for (const int r : inRange)
                if (first[(size_t) r] <= from && from < end[(size_t) r])
                    taking.push_back (r);

            for (; next < before + here && (int) listed.size() < maxWheelSteps; next += every)
            {
                const std::int64_t a = from + (next - before) / perPeriod;
                const int r = taking[(size_t) ((next - before) % perPeriod)];
                listed.push_back ({ a * n + r, (double) a * period + t.steps[(size_t) r] });
            }
        }

        before += here;
    }

    return listed;
}

std::uint64_t TuningWheel::changeKey (const Tuning& t, const std::bitset<128>& held) const
{
    // Every step goes in, not only those drawn, so a change anywhere in the scale counts.
    const size_t n = t.steps.size();
    std::uint64_t key = changekey::ofSteps (t.steps);

    key = mix (mix (mix (key, (std::uint64_t) n), bitsOf (t.period)), (std::uint64_t) getWidth() << 32 | (std::uint32_t) getHeight());

    // The held keys as their marks show them: a key moved to another step counts.
    const double shown = wheelRange (t.period);

    for (int k = 0; k < 128; ++k)
        if (held[(size_t) k] && ! t.isMuted (k))
            key = mix (mix (key, (std::uint64_t) k + 1), bitsOf (wheelCentsOfKey (t, k, shown)));

    return key;
}

void TuningWheel::refresh()
{
    if (drawn.differsFrom (changeKey (processor.getCurrentTuning(), changekey::heldKeys (processor.keyboardState))))
        drawn.repaintWhole();
}

//==============================================================================
Scope::Scope (BrausewindProcessor& p) : processor (p)
{
    setInterceptsMouseClicks (false, false);
}

Scope::~Scope() = default;

bool Scope::Trace::operator== (const Trace& o) const noexcept
{
    return bright == o.bright && width == o.width && height == o.height && values == o.values;
}

void Scope::readTrace (Trace& trace) const
{
    // The audio thread keeps writing while we read: a trace may mix two blocks.
    const auto sample = [this] (int index)
    {
        const float v = processor.scopeBuffer[(size_t) (index & (scopeBufferSize - 1))].load (std::memory_order_relaxed);
        return std::isnan (v) ? 0.0f : v;
    };

    const int wp = processor.scopeWritePosition.load();
    int back = tracePoints + 1;

    for (int b = tracePoints + 1; b <= scopeBufferSize - 3; ++b)
    {
        if (sample (wp - b - 1) < 0.0f && sample (wp - b) >= 0.0f)
        {
            back = b;
            break;
        }
    }

    float peak = 0.0f;

    for (int j = 0; j < tracePoints; ++j)
    {
        const float v = sample (wp - back + j);
        trace.values[(size_t) j] = juce::jlimit (-1.0f, 1.0f, v);
        peak = std::max (peak, std::abs (v));
    }

    trace.bright = peak > 0.0001f;
    trace.width = getWidth();
    trace.height = getHeight();
}

void Scope::refresh()
{
    // No new samples, no new trace; silence after silence gives the same flat one.
    const int wp = processor.scopeWritePosition.load();

    if (wp != lastWritePosition)
    {
        lastWritePosition = wp;
        readTrace (latest);
    }

    if (drawn.differsFrom (latest))
        drawn.repaintWhole();
}

void Scope::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();

    g.setColour (Palette::black);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);

    g.setColour (juce::Colour (0x18ffffff));
    for (int i = 1; i <= 7; ++i)
        g.fillRect (juce::Rectangle<float> ((float) i * w / 8.0f, 0.0f, 1.0f, h));
    g.fillRect (juce::Rectangle<float> (0.0f, h / 2.0f, w, 1.0f));

    Trace shown;
    readTrace (shown);
    drawn.painted (g, shown);
    juce::Path trace;

    for (int j = 0; j < tracePoints; ++j)
    {
        const juce::Point<float> p ((float) j * w / (float) (tracePoints - 1), h / 2.0f - h * shown.values[(size_t) j] * 0.45f);

        if (j == 0)
            trace.startNewSubPath (p);
        else
            trace.lineTo (p);
    }

    g.setColour (Palette::red.withAlpha (0.35f));
    g.strokePath (trace, juce::PathStrokeType (4.0f));
    g.setColour (shown.bright ? Palette::cream : juce::Colour (0x40ffffff));
    g.strokePath (trace, juce::PathStrokeType (1.6f));
}

//==============================================================================
EnvelopeView::EnvelopeView (BrausewindProcessor& p, juce::StringArray ids)
    : processor (p), parameterIds (std::move (ids))
{
    setInterceptsMouseClicks (false, false);
}

EnvelopeView::~EnvelopeView() = default;

std::array<float, 6> EnvelopeView::inputs() const
{
    const auto value = [this] (int index)
    {
        const auto* raw = processor.apvts.getRawParameterValue (parameterIds[index]);
        const float v = raw != nullptr ? raw->load() : 0.0f;
        return std::isfinite (v) ? v : 0.0f;
    };

    return { value (0), value (1), value (2), value (3), (float) getWidth(), (float) getHeight() };
}

void EnvelopeView::refresh()
{
    if (drawn.differsFrom (inputs()))
        drawn.repaintWhole();
}

void EnvelopeView::paint (juce::Graphics& g)
{
    const auto shown = inputs();
    drawn.painted (g, shown);

    const float attack = std::sqrt (std::max (shown[0], 0.0f));
    const float decay = std::sqrt (std::max (shown[1], 0.0f));
    const float sustain = shown[2];
    const float release = std::sqrt (std::max (shown[3], 0.0f));

    const float w = (float) getWidth(), h = (float) getHeight();
    const float bottom = std::max (h - 2.0f, 0.0f) + 1.0f;
    // Widths follow the square roots of the times; the sustain part is half a unit.
    const float unit = std::max (w - 2.0f, 0.0f) / (attack + decay + 0.5f + release);
    const float top = 1.0f;
    const float sustainY = bottom - (bottom - 1.0f) * sustain;

    const float x1 = 1.0f + unit * attack;
    const float x2 = x1 + unit * decay;
    const float x3 = x2 + 0.5f * unit;
    const float x4 = x3 + unit * release;

    juce::Path outline;
    outline.startNewSubPath (1.0f, bottom);
    outline.lineTo (x1, top);
    outline.quadraticTo (x1 + 0.2f * (x2 - x1), sustainY, x2, sustainY);
    outline.lineTo (x3, sustainY);
    outline.quadraticTo (x3 + 0.2f * (x4 - x3), bottom, x4, bottom);

    juce::Path fill (outline);
    fill.lineTo (1.0f, bottom);
    fill.closeSubPath();

    g.setColour (Palette::red.withAlpha (0.18f));
    g.fillPath (fill);
    g.setColour (Palette::red);
    g.strokePath (outline, juce::PathStrokeType (1.6f));
}

} // namespace brausewind
