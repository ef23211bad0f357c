/*
 * Test helpers that read the editor's offscreen image back by comparing it, pixel by pixel, with
 * the background bitmap. The distance between two pixels is the sum of their absolute red, green
 * and blue differences. `shownFrame` composites each film-strip frame over the background and
 * picks the closest one. `dotCentre` takes the difference-weighted centroid of a knob's rectangle,
 * and `expectedDotCentre` computes where that centroid belongs. `differingPixels` counts the
 * pixels that clearly changed.
 */
#include "editor_fixture.h"

namespace {

// Alpha is ignored, so the result runs from 0 for equal colours to 765 for black against white.
int channelDistance(uint32_t a, uint32_t b) {
    return std::abs(int(redOf(a)) - int(redOf(b))) + std::abs(int(greenOf(a)) - int(greenOf(b))) +
           std::abs(int(blueOf(a)) - int(blueOf(b)));
}

// Premultiplied "over".
uint32_t over(uint32_t src, uint32_t dst) {
    // The source is taken as premultiplied, so its channels are added unscaled and only the
    // destination is scaled by 255 minus the source alpha. For example, a source alpha of 0 gives
    // keep = 255 and (d*255+127)/255 = d, so the background passes through unchanged.
    uint32_t keep = 255 - alphaOf(src);
    auto mix = [&](uint32_t s, uint32_t d) { return std::min<uint32_t>(255, s + (d * keep + 127) / 255); };
    // The result is always opaque, like the window image it is compared against.
    return 0xff000000u | mix(redOf(src), redOf(dst)) << 16 | mix(greenOf(src), greenOf(dst)) << 8 |
           mix(blueOf(src), blueOf(dst));
}

}  // namespace

int EditorTest::shownFrame(const CRect& rect, int32_t artwork, int frames, int frameHeight) const {
    CBitmap strip(artwork);
    const PixelImage& shown = frame->getImage();
    const PixelImage& back = background->getImage();
    int best = -1;
    long bestError = 0;
    for (int f = 0; f < frames; ++f) {
        long error = 0;
        for (int y = 0; y < rect.height(); ++y)
            for (int x = 0; x < rect.width(); ++x) {
                // Frame f of the strip starts f*frameHeight rows down, so the same (x, y) offset
                // inside `rect` reads the matching pixel of each frame.
                uint32_t expected = over(strip.getImage().at(x, f * frameHeight + y), back.at(rect.left + x, rect.top + y));
                error += channelDistance(expected, shown.at(rect.left + x, rect.top + y));
            }
        // A strict `<` keeps the earlier frame on a tie, and -1 is returned only when `frames` is
        // 0.
        if (best < 0 || error < bestError) best = f, bestError = error;
    }
    return best;
}

bool EditorTest::dotCentre(int32_t parameter, double& cx, double& cy) const {
    const CRect& r = kControlLayout[parameter].rect;
    double sumX = 0, sumY = 0, weight = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            int d = channelDistance(frame->getImage().at(x, y), background->getImage().at(x, y));
            // Each pixel counts at its centre (+0.5) with a weight equal to its difference from
            // the background.
            sumX += d * (x + 0.5), sumY += d * (y + 0.5), weight += d;
        }
    // An undrawn dot leaves the rectangle identical to the background, so this returns false and
    // leaves cx and cy untouched.
    if (weight == 0) return false;
    cx = sumX / weight, cy = sumY / weight;
    return true;
}

void EditorTest::expectedDotCentre(int32_t parameter, float v, double& x, double& y) {
    const CRect& r = kControlLayout[parameter].rect;
    const double pi = std::acos(-1.0), radius = r.width() / 2.0 - 5.0;
    // The sweep is 270 degrees. v = 0 gives 225 (lower left), v = 0.5 gives 90 (straight up) and v
    // = 1 gives -45 (lower right).
    double angle = (225.0 - 270.0 * v) * pi / 180.0;
    x = r.left + r.width() / 2.0 + radius * std::cos(angle);
    // The sine is subtracted because screen y grows downward, while the angle is measured
    // counter-clockwise.
    y = r.top + r.height() / 2.0 - radius * std::sin(angle);
}

int EditorTest::differingPixels(const CRect& rect) const {
    int n = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            n += channelDistance(frame->getImage().at(x, y), background->getImage().at(x, y)) > 30;
    return n;
}
