// The HUD's pictures: the panel along the bottom of the screen with its sockets, the energy bar's
// five frames, the mana orb at each twentieth, the spell icons, the shield tray, the partner's
// cursor and the path editor's marker; and the outro comic's two pictures. One palette runs
// through them: slate panels, gold trim, each spell in its own colour.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "data/generators/gui_bitmaps.h"
#include "data/generators/noise.h"

namespace datagen {

namespace {

constexpr float kPi = 3.14159265f;

// Channels run 0..1 with straight alpha: the colour is not multiplied by `a`. Nothing limits them
// on the way; Canvas::Image clamps at the end.
struct Paint {
    float r, g, b, a;
};

constexpr Paint kGold{0.86f, 0.68f, 0.26f, 1};
constexpr Paint kDarkGold{0.45f, 0.32f, 0.10f, 1};
constexpr Paint kSlate{0.11f, 0.12f, 0.17f, 0.92f};
constexpr Paint kInset{0.03f, 0.03f, 0.05f, 0.95f};

float Clamp01(float value) {
    return std::min(1.0f, std::max(0.0f, value));
}

Paint WithAlpha(Paint p, float a) {
    p.a *= a;
    return p;
}

Paint Mix(const Paint& a, const Paint& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// A picture painted shape over shape, each edge smoothed over about a pixel.
class Canvas {
public:
    // Starts fully transparent, so whatever no shape covers keeps alpha 0.
    Canvas(uint32_t width, uint32_t height)
        : m_width(width), m_height(height), m_pixels(size_t(width) * height, Paint{0, 0, 0, 0}) {}

    // Paints every pixel whose signed distance (in fractions of the width) is below zero.
    void Fill(const std::function<float(float u, float v)>& distance,
              const std::function<Paint(float u, float v)>& paint) {
        const float pixel = 1.0f / float(m_width);
        for (uint32_t y = 0; y < m_height; ++y) {
            for (uint32_t x = 0; x < m_width; ++x) {
                // Samples lie at pixel centres. u and v both run 0..1, so on a picture that is not
                // square the same step in u and in v covers different lengths.
                const float u = (float(x) + 0.5f) / float(m_width);
                const float v = (float(y) + 0.5f) / float(m_height);
                // The outline itself gets half coverage, half a pixel inside gets 1 and half a
                // pixel outside 0. In a picture 100 wide a pixel is 0.01, so a distance of 0.0025
                // gives 0.5 - 0.25 = 0.25.
                const float coverage = Clamp01(0.5f - distance(u, v) / pixel);
                if (coverage > 0) {
                    Over(m_pixels[size_t(y) * m_width + x], WithAlpha(paint(u, v), coverage));
                }
            }
        }
    }
    void Fill(const std::function<float(float u, float v)>& distance, const Paint& paint) {
        Fill(distance, [paint](float, float) { return paint; });
    }

    // Writes red, green, blue, alpha as bytes. The clamp must come before the cast, since a float
    // outside the byte's range has no defined conversion; adding 0.5 rounds, so 0.5 becomes 128.
    platform::Image Image() const {
        platform::Image image(m_width, m_height);
        for (uint32_t y = 0; y < m_height; ++y) {
            for (uint32_t x = 0; x < m_width; ++x) {
                const Paint& p = m_pixels[size_t(y) * m_width + x];
                uint8_t* out = image.At(x, y);
                out[0] = uint8_t(Clamp01(p.r) * 255 + 0.5f);
                out[1] = uint8_t(Clamp01(p.g) * 255 + 0.5f);
                out[2] = uint8_t(Clamp01(p.b) * 255 + 0.5f);
                out[3] = uint8_t(Clamp01(p.a) * 255 + 0.5f);
            }
        }
        return image;
    }

    float Aspect() const { return float(m_height) / float(m_width); }

private:
    // Source-over for straight alpha: each colour counts by its share of the resulting alpha.
    // Half-opaque paint over half-opaque paint gives a = 0.75, with the top weighing 0.5 / 0.75,
    // two thirds. If both are transparent it leaves early, as the division would be by zero.
    static void Over(Paint& under, const Paint& top) {
        const float a = top.a + under.a * (1 - top.a);
        if (a <= 0) {
            return;
        }
        under.r = (top.r * top.a + under.r * under.a * (1 - top.a)) / a;
        under.g = (top.g * top.a + under.g * under.a * (1 - top.a)) / a;
        under.b = (top.b * top.a + under.b * under.a * (1 - top.a)) / a;
        // Set last, because the three colour lines need the old alpha.
        under.a = a;
    }

    uint32_t m_width;
    uint32_t m_height;
    std::vector<Paint> m_pixels;
};

// Signed distances in width fractions; `aspect` (height / width of the picture) turns v into the
// same unit, so circles stay round in pixels.
using Distance = std::function<float(float, float)>;

// Each radius is a fraction of its own axis. The outline is exact, other values are approximate:
// scaling by the smaller radius makes the soft edge wider along the longer one.
Distance Ellipse(float cx, float cy, float rx, float ry) {
    return [=](float u, float v) {
        const float dx = (u - cx) / rx;
        const float dy = (v - cy) / ry;
        const float d = std::sqrt(dx * dx + dy * dy);
        return (d - 1) * std::min(rx, ry);
    };
}

Distance Circle(float cx, float cy, float r, float aspect = 1) {
    return [=](float u, float v) {
        const float dy = (v - cy) * aspect;
        return std::sqrt((u - cx) * (u - cx) + dy * dy) - r;
    };
}

// `r` is the middle of the band, with half the width on either side: 0.45 and 0.05 cover radii
// 0.425 to 0.475.
Distance Ring(float cx, float cy, float r, float width, float aspect = 1) {
    const Distance circle = Circle(cx, cy, r, aspect);
    return [=](float u, float v) { return std::fabs(circle(u, v)) - width / 2; };
}

Distance Box(float left, float top, float right, float bottom, float round = 0, float aspect = 1) {
    return [=](float u, float v) {
        // Measures from a box shrunk by `round`, then grows it back by the same amount, which
        // rounds the corners and keeps the outer size.
        const float cx = (left + right) / 2, cy = (top + bottom) / 2 * aspect;
        const float hx = (right - left) / 2 - round, hy = (bottom - top) / 2 * aspect - round;
        const float qx = std::fabs(u - cx) - hx;
        const float qy = std::fabs(v * aspect - cy) - hy;
        const float outside = std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) +
                                        std::max(qy, 0.0f) * std::max(qy, 0.0f));
        // Outside, the first term is the distance to the nearest edge or corner and the second is
        // 0; inside, the first is 0 and the second is the negative depth.
        return outside + std::min(std::max(qx, qy), 0.0f) - round;
    };
}

// The band lies wholly inside the shape, from its outline to `width` deep, unlike Ring's, which
// straddles the line. At width 0.006, a depth of 0.003 gives -0.003, the band's middle.
Distance Frame(const Distance& shape, float width) {
    return [=](float u, float v) { return std::fabs(shape(u, v) + width / 2) - width / 2; };
}

Distance Segment(float ax, float ay, float bx, float by, float width, float aspect = 1) {
    return [=](float u, float v) {
        const float px = u - ax, py = (v - ay) * aspect;
        const float dx = bx - ax, dy = (by - ay) * aspect;
        // The nearest point on the line, held between the two ends, which gives the stroke round
        // caps. The ends must differ, as their squared distance is the divisor.
        const float t = Clamp01((px * dx + py * dy) / (dx * dx + dy * dy));
        const float ex = px - dx * t, ey = py - dy * t;
        return std::sqrt(ex * ex + ey * ey) - width / 2;
    };
}

// A convex or concave polygon by the even-odd rule, the distance to its nearest edge.
Distance Polygon(std::vector<std::pair<float, float>> points, float aspect = 1) {
    return [=](float u, float v) {
        float nearest = 1e9f;
        bool inside = false;
        const float py = v * aspect;
        // `j` trails `i` and starts at the last point, so the edge that closes the outline is
        // tested as well.
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const float ax = points[j].first, ay = points[j].second * aspect;
            const float bx = points[i].first, by = points[i].second * aspect;
            // Counts the edges to the right of the point; an odd count means inside. The first
            // test lets through only edges with ends on different sides of the row, so a level
            // edge never reaches the division and a corner passed through is not counted twice.
            if ((by > py) != (ay > py) && u < (ax - bx) * (py - by) / (ay - by) + bx) {
                inside = !inside;
            }
            const float dx = bx - ax, dy = by - ay;
            const float t = Clamp01(((u - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy));
            const float ex = u - ax - dx * t, ey = py - ay - dy * t;
            nearest = std::min(nearest, std::sqrt(ex * ex + ey * ey));
        }
        return inside ? -nearest : nearest;
    };
}

// The smaller distance wins, so being inside either shape is enough. The closure copies both parts
// and stays valid after the caller's own are gone.
Distance Union(const Distance& a, const Distance& b) {
    return [=](float u, float v) { return std::min(a(u, v), b(u, v)); };
}

// Negating `b` turns it inside out: a point 0.05 deep in `a` and 0.01 deep in `b` gives max(-0.05,
// 0.01) = 0.01, outside.
Distance Cut(const Distance& a, const Distance& b) {
    return [=](float u, float v) { return std::max(a(u, v), -b(u, v)); };
}

// A gold-rimmed socket: dark inside, a bevelled ring round it.
void Socket(Canvas& c, const Distance& shape, float rim) {
    // Taking `rim` off the distance grows the shape by that much; the dark fill then covers all
    // but the ring. The shading follows v over the whole picture, not over the socket, so a socket
    // near the bottom is almost kDarkGold.
    c.Fill(Union(shape, [shape, rim](float u, float v) { return shape(u, v) - rim; }),
           [](float, float v) { return Mix(kGold, kDarkGold, Clamp01(v * 1.0f)); });
    c.Fill(shape, kInset);
}

// A gold-rimmed opening: the ring round the shape, the shape itself left as it is.
void Rim(Canvas& c, const Distance& shape, float rim) {
    // Both limits at once: no farther out than `rim`, and not inside the shape. Paint can only be
    // added to a Canvas, so an opening has to be left out of the fill.
    c.Fill([shape, rim](float u, float v) { return std::max(shape(u, v) - rim, -shape(u, v)); },
           [](float, float v) { return Mix(kGold, kDarkGold, Clamp01(v * 1.0f)); });
}

// The panel: a slate bar along the bottom with the mana orb's round socket, the spell's socket,
// the shield tray, the energy slot; a plate behind the score at the top right. The HUD draws the
// orb first and the panel over it, so the orb's socket is a hole through the panel, a little
// smaller than the orb's glass, and the orb's mana shows through it.
platform::Image Panel(uint32_t width, uint32_t height) {
    Canvas c(width, height);
    // Runs past the bottom edge to 1.2, so the gold line drawn along the body's outline falls
    // outside the picture there.
    const Distance bar = Box(0, 0.83f, 1, 1.2f);
    const Distance orbBay = Ellipse(0.195f, 0.875f, 0.088f, 0.104f);
    const Distance orbHole = Ellipse(0.195f, 0.875f, 0.058f, 0.058f);
    const Distance spellBay = Ellipse(0.481f, 0.838f, 0.05f, 0.07f);
    // The hole is cut last, through bar and bay alike; cutting it from one before the union would
    // let the other fill it again.
    const Distance body = Cut(Union(Union(bar, orbBay), spellBay), orbHole);
    c.Fill(body, [](float u, float v) {
        const float grain = 0.9f + 0.1f * FractalNoise(u * 60, v * 60, 3, 5);
        // Brightens downwards: 0.8 up to v = 0.76, about 0.9 at the bar's top edge of 0.83, and
        // about 1.14 at the bottom.
        const float shade = 0.8f + 0.35f * Clamp01((v - 0.76f) * 4);
        Paint p = kSlate;
        p.r *= grain * shade;
        p.g *= grain * shade;
        p.b *= grain * shade;
        return p;
    });
    // Follows the joined outline, so no gold line crosses where the bays meet the bar. Round the
    // hole, Rim then paints over it.
    c.Fill(Frame(body, 0.006f), kGold);
    // The orb's socket, open, and the spell's socket, which the icon fills.
    Rim(c, orbHole, 0.008f);
    Socket(c, Ellipse(0.481f, 0.838f, 0.032f, 0.046f), 0.006f);
    // The energy slot: the bar grows from its left end to 0.13 of the screen.
    Socket(c, Box(0.566f, 0.921f, 0.704f, 0.979f, 0.006f), 0.005f);
    // The shield tray, four bays.
    Socket(c, Box(0.409f, 0.948f, 0.545f, 0.997f, 0.004f), 0.004f);
    // The tray is 0.136 wide, so a bay is 0.034 and the dividers stand at 0.443, 0.477 and 0.511.
    for (int i = 1; i < 4; ++i) {
        const float x = 0.409f + 0.034f * float(i);
        c.Fill(Segment(x, 0.95f, x, 0.995f, 0.003f), kDarkGold);
    }
    // A heart before the energy slot, a drop under the orb.
    const Distance heart =
        Union(Union(Circle(0.541f, 0.94f, 0.008f), Circle(0.553f, 0.94f, 0.008f)),
              Polygon({{0.5335f, 0.944f}, {0.5605f, 0.944f}, {0.547f, 0.968f}}));
    c.Fill(heart, Paint{0.85f, 0.15f, 0.15f, 1});
    // The score's plate.
    const Distance plate = Box(0.6f, 0.022f, 0.775f, 0.094f, 0.01f);
    c.Fill(plate, WithAlpha(kSlate, 0.9f));
    c.Fill(Frame(plate, 0.004f), kGold);
    return c.Image();
}

// Five frames of a glowing red bar, one above the other, each 0.195 of the height; the shown
// width runs to half the picture at full energy.
platform::Image EnergyBar(uint32_t width, uint32_t height) {
    Canvas c(width, height);
    for (int frame = 0; frame < 5; ++frame) {
        const float top = 0.195f * float(frame);
        const float bottom = top + 0.195f;
        c.Fill(Box(0, top + 0.01f, 1, bottom - 0.01f), [top, bottom, frame](float u, float v) {
            const float across = (v - top) / (bottom - top);
            const float tube = std::sin(across * kPi);
            // Each frame moves the wave on by a fifth of a cycle, so the step from the last frame
            // back to the first is as large as the others and the loop has no jump.
            const float wave = 0.5f + 0.5f * std::sin(2 * kPi * (u * 8 + float(frame) / 5.0f));
            const float glow = 0.55f + 0.3f * tube + 0.15f * wave;
            const float hot = Clamp01(u * 1.6f);
            return Paint{glow, 0.12f + 0.35f * hot * tube * glow, 0.06f, 1};
        });
    }
    return c.Image();
}

// The mana orb: a glass ball filled to `fill` (0..1) with blue light.
platform::Image ManaOrb(uint32_t width, uint32_t height, float fill) {
    Canvas c(width, height);
    const Distance ball = Circle(0.5f, 0.5f, 0.46f);
    c.Fill(ball, Paint{0.04f, 0.05f, 0.14f, 0.92f});
    // Maps the fill to the ball's height, 0.96 at the bottom to 0.04 at the top: 0.25 puts the
    // surface at 0.96 - 0.23 = 0.73.
    const float surface = 0.96f - 0.92f * fill;
    // The larger of two distances keeps what lies in both: inside the ball and below the surface,
    // as v grows downwards.
    c.Fill([ball, surface](float u, float v) { return std::max(ball(u, v), surface - v); },
           [surface](float u, float v) {
               const float depth = Clamp01((v - surface) * 2);
               const float swirl = FractalNoise(u * 6, v * 6, 3, 9);
               return Paint{0.15f + 0.2f * swirl, 0.35f + 0.25f * swirl - 0.15f * depth,
                            0.95f - 0.2f * depth, 1};
           });
    // An empty or full ball has no visible surface; of the twenty pictures only the last, at fill
    // 1, goes without the bright line.
    if (fill > 0.02f && fill < 0.98f) {
        c.Fill(
            [ball, surface](float u, float v) {
                return std::max(ball(u, v) + 0.02f, std::fabs(v - surface) - 0.012f);
            },
            Paint{0.6f, 0.8f, 1, 0.9f});
    }
    c.Fill(Ellipse(0.36f, 0.3f, 0.14f, 0.09f), Paint{1, 1, 1, 0.35f});
    c.Fill(Ring(0.5f, 0.5f, 0.455f, 0.035f), kGold);
    return c.Image();
}

// A spell icon: a dark disc with a ring in the spell's colour and its sign inside.
platform::Image Icon(uint32_t width, uint32_t height, const Paint& colour,
                     const std::function<void(Canvas&)>& sign) {
    Canvas c(width, height);
    c.Fill(Circle(0.5f, 0.5f, 0.47f), Paint{0.05f, 0.05f, 0.08f, 0.9f});
    // The sign paints straight onto the disc and may run out to its edge, since the ring comes
    // after it and covers radii 0.425 to 0.475.
    sign(c);
    c.Fill(Ring(0.5f, 0.5f, 0.45f, 0.05f), colour);
    return c.Image();
}

void Snake(Canvas& c) {
    // Far from everything, so it adds nothing to the first Union.
    Distance body = [](float, float) { return 1e9f; };
    for (int i = 0; i < 24; ++i) {
        const float t0 = float(i) / 24, t1 = float(i + 1) / 24;
        auto at = [](float t) {
            return std::make_pair(0.5f + 0.22f * std::sin(t * 2.4f * kPi), 0.18f + 0.64f * t);
        };
        const auto a = at(t0), b = at(t1);
        // Tapers from 0.1 at the head to 0.0425 at the last piece. Every step wraps the shape so
        // far in another function, so more pieces make each pixel dearer.
        body = Union(body, Segment(a.first, a.second, b.first, b.second, 0.1f - 0.06f * t0));
    }
    c.Fill(body, [](float u, float v) {
        const bool scale = std::fmod((u + v) * 20, 2.0f) < 1;
        return scale ? Paint{0.3f, 0.8f, 0.25f, 1} : Paint{0.2f, 0.6f, 0.15f, 1};
    });
    c.Fill(Circle(0.5f, 0.17f, 0.085f), Paint{0.35f, 0.85f, 0.3f, 1});
    c.Fill(Circle(0.47f, 0.15f, 0.022f), Paint{1, 0.9f, 0.1f, 1});
    c.Fill(Segment(0.5f, 0.09f, 0.5f, 0.04f, 0.012f), Paint{0.9f, 0.1f, 0.1f, 1});
}

// A flame shape about (cx, cy): a ragged ball licking upwards.
Distance Flame(float cx, float cy, float r, uint32_t seed) {
    return [=](float u, float v) {
        const float dx = u - cx, dy = v - cy;
        const float angle = std::atan2(dy, dx);
        // v grows downwards, hence the minus: 0 at and below the centre, rising to 1 at `r` above
        // it, so the tongues stretch only upwards.
        const float up = Clamp01(-dy / r);
        // A whole number of waves in a full turn lets the pattern meet itself where the angle
        // jumps from pi to -pi; the seed turns it.
        const float tongues = 0.5f + 0.5f * std::sin(angle * 7 + float(seed));
        const float reach = r * (1 + 0.9f * up * (0.6f + 0.4f * tongues) +
                                 0.15f * ValueNoise(angle * 4 + 10, 0.5f, seed));
        return std::sqrt(dx * dx + dy * dy) - reach;
    };
}

void Fireball(Canvas& c) {
    // Largest and darkest first, as each later fill hides what is under it. The centres sink from
    // 0.62 to 0.67, which leaves the outer colours thicker at the top.
    c.Fill(Flame(0.5f, 0.62f, 0.17f, 3), Paint{0.9f, 0.25f, 0.05f, 1});
    c.Fill(Flame(0.5f, 0.64f, 0.12f, 4), Paint{1, 0.55f, 0.1f, 1});
    c.Fill(Circle(0.5f, 0.67f, 0.08f), Paint{1, 0.9f, 0.4f, 1});
}

void Thunder(Canvas& c) {
    c.Fill(Polygon({{0.56f, 0.1f},
                    {0.3f, 0.52f},
                    {0.47f, 0.52f},
                    {0.38f, 0.9f},
                    {0.72f, 0.42f},
                    {0.54f, 0.42f},
                    {0.66f, 0.1f}}),
           Paint{1, 0.92f, 0.25f, 1});
}

void Ice(Canvas& c) {
    const Paint light{0.75f, 0.95f, 1, 1}, deep{0.35f, 0.7f, 0.95f, 1};
    c.Fill(Polygon({{0.5f, 0.08f}, {0.62f, 0.5f}, {0.5f, 0.92f}, {0.38f, 0.5f}}), light);
    // The inner points at 0.4 and 0.6 overlap the middle crystal, whose sides are at 0.38 and
    // 0.62, so painting these later puts them in front.
    c.Fill(Polygon({{0.24f, 0.3f}, {0.4f, 0.52f}, {0.3f, 0.78f}, {0.2f, 0.55f}}), deep);
    c.Fill(Polygon({{0.76f, 0.3f}, {0.8f, 0.55f}, {0.7f, 0.78f}, {0.6f, 0.52f}}), deep);
    c.Fill(Segment(0.5f, 0.15f, 0.5f, 0.85f, 0.015f), Paint{1, 1, 1, 0.8f});
}

void DragonBreath(Canvas& c) {
    // A horned head breathing a cone of fire to the right.
    c.Fill(Polygon({{0.42f, 0.5f}, {0.92f, 0.25f}, {0.92f, 0.75f}}), Paint{1, 0.45f, 0.05f, 0.95f});
    c.Fill(Polygon({{0.45f, 0.5f}, {0.85f, 0.36f}, {0.85f, 0.64f}}), Paint{1, 0.85f, 0.3f, 1});
    // Covers the tips of both cones at 0.42 and 0.45, as the head reaches to 0.47; the fire seems
    // to come out of it.
    c.Fill(Circle(0.3f, 0.5f, 0.17f), Paint{0.7f, 0.1f, 0.08f, 1});
    c.Fill(Polygon({{0.2f, 0.38f}, {0.12f, 0.12f}, {0.3f, 0.34f}}), Paint{0.9f, 0.85f, 0.7f, 1});
    c.Fill(Polygon({{0.32f, 0.35f}, {0.34f, 0.1f}, {0.42f, 0.38f}}), Paint{0.9f, 0.85f, 0.7f, 1});
    c.Fill(Circle(0.34f, 0.45f, 0.03f), Paint{1, 0.95f, 0.2f, 1});
}

void Meteor(Canvas& c) {
    c.Fill(Polygon({{0.12f, 0.12f}, {0.58f, 0.5f}, {0.5f, 0.58f}}), Paint{1, 0.5f, 0.1f, 0.8f});
    c.Fill(Polygon({{0.22f, 0.1f}, {0.62f, 0.45f}, {0.56f, 0.52f}}), Paint{1, 0.85f, 0.3f, 0.8f});
    // The rock hides the blunt ends of both trails, which lie within its radius of 0.2.
    c.Fill(Circle(0.62f, 0.62f, 0.2f), [](float u, float v) {
        const float n = FractalNoise(u * 12, v * 12, 3, 21);
        return Paint{0.35f + 0.3f * n, 0.28f + 0.2f * n, 0.22f + 0.1f * n, 1};
    });
    c.Fill(Ring(0.62f, 0.62f, 0.2f, 0.03f), Paint{1, 0.6f, 0.15f, 1});
}

void NoSpell(Canvas& c) {
    c.Fill(Ring(0.5f, 0.5f, 0.25f, 0.05f), Paint{0.5f, 0.5f, 0.55f, 1});
    c.Fill(Segment(0.33f, 0.67f, 0.67f, 0.33f, 0.05f), Paint{0.5f, 0.5f, 0.55f, 1});
}

// The sign of shield k (0 fire, 1 tusker, 2 ice, 3 dragon) in a heater shield within its
// quarter of the tray, bright when it runs, grey and faint when it only waits.
platform::Image ShieldTray(uint32_t width, uint32_t height, int k, bool active) {
    Canvas c(width, height);
    const float aspect = c.Aspect();
    // Only this quarter is painted and the rest stays transparent: shield 2 starts at 0.5 and its
    // centre is at 0.625.
    const float left = 0.25f * float(k);
    const float cx = left + 0.125f;
    auto at = [&](float x, float y) { return std::make_pair(left + x * 0.25f, y); };
    const Distance shield = Polygon(
        {at(0.12f, 0.1f), at(0.88f, 0.1f), at(0.88f, 0.5f), at(0.5f, 0.94f), at(0.12f, 0.5f)},
        aspect);
    // Indexed by `k`, which therefore must be 0 to 3, as the loop in Painters gives.
    static const Paint kColours[4] = {
        {1, 0.45f, 0.1f, 1}, {0.75f, 0.6f, 0.4f, 1}, {0.5f, 0.85f, 1, 1}, {0.85f, 0.15f, 0.15f, 1}};
    const Paint grey{0.55f, 0.55f, 0.58f, 1};
    const Paint colour = active ? kColours[k] : grey;
    const float fade = active ? 1.0f : 0.7f;
    if (active) {
        c.Fill([shield](float u, float v) { return shield(u, v) - 0.02f; },
               WithAlpha(colour, 0.35f));
    }
    c.Fill(shield, WithAlpha(Paint{0.08f, 0.08f, 0.12f, 1}, fade));
    c.Fill(Frame(shield, 0.012f), WithAlpha(active ? kGold : grey, fade));
    const float cy = 0.45f;
    const float s = 0.07f;
    switch (k) {
        case 0:
            c.Fill(Flame(cx, cy + 0.08f, s * 0.7f, 7), WithAlpha(colour, fade));
            break;
        case 1:
            // A disc less the same disc moved up and inwards leaves a crescent open to the top;
            // the second is its mirror about `cx`.
            c.Fill(
                Cut(Circle(cx - 0.025f, cy, s, aspect), Circle(cx - 0.005f, cy - 0.05f, s, aspect)),
                WithAlpha(Paint{1, 0.97f, 0.88f, 1}, fade));
            c.Fill(
                Cut(Circle(cx + 0.025f, cy, s, aspect), Circle(cx + 0.005f, cy - 0.05f, s, aspect)),
                WithAlpha(Paint{1, 0.97f, 0.88f, 1}, fade));
            break;
        case 2:
            for (int i = 0; i < 3; ++i) {
                const float a = float(i) * kPi / 3;
                // Three strokes at 60 degrees make six arms. Dividing by `aspect` turns a width
                // fraction into a height fraction, which keeps the arms equally long in pixels.
                c.Fill(Segment(cx - s * std::cos(a), cy - s * std::sin(a) / aspect,
                               cx + s * std::cos(a), cy + s * std::sin(a) / aspect, 0.01f, aspect),
                       WithAlpha(colour, fade));
            }
            break;
        default:
            for (int i = -1; i <= 1; ++i) {
                const float x = cx + float(i) * 0.03f;
                c.Fill(Segment(x + 0.012f, cy - 0.22f, x - 0.012f, cy + 0.22f, 0.012f, aspect),
                       WithAlpha(colour, fade));
            }
            break;
    }
    return c.Image();
}

// The partner's cursor: a cyan ring with four ticks.
platform::Image NetCursor(uint32_t width, uint32_t height) {
    Canvas c(width, height);
    const Paint cyan{0.3f, 0.95f, 1, 1};
    // Wider than the cyan ring over it, it leaves a dark edge of 0.015 on both sides.
    c.Fill(Ring(0.5f, 0.5f, 0.3f, 0.07f), Paint{0, 0, 0, 0.6f});
    c.Fill(Ring(0.5f, 0.5f, 0.3f, 0.04f), cyan);
    for (int i = 0; i < 4; ++i) {
        const float a = float(i) * kPi / 2;
        c.Fill(Segment(0.5f + 0.18f * std::cos(a), 0.5f + 0.18f * std::sin(a),
                       0.5f + 0.45f * std::cos(a), 0.5f + 0.45f * std::sin(a), 0.05f),
               cyan);
    }
    return c.Image();
}

// The path editor's marker: yellow and black stripes.
platform::Image PathSignal(uint32_t width, uint32_t height) {
    Canvas c(width, height);
    c.Fill(Box(0, 0, 1, 1), [](float u, float v) {
        // The pattern repeats every 0.25 along either axis, four times across the picture, so
        // copies laid side by side join up.
        return std::fmod(u + v, 0.25f) < 0.125f ? Paint{1, 0.85f, 0.1f, 1}
                                                : Paint{0.1f, 0.1f, 0.1f, 1};
    });
    return c.Image();
}

// The outro's pictures: the valley by night under a full moon, the castle on its hill; then the
// same valley at sunrise.
platform::Image OutroPicture(uint32_t width, uint32_t height, bool sunrise) {
    Canvas c(width, height);
    const Paint skyTop = sunrise ? Paint{0.35f, 0.5f, 0.85f, 1} : Paint{0.02f, 0.03f, 0.12f, 1};
    const Paint skyLow = sunrise ? Paint{1, 0.7f, 0.4f, 1} : Paint{0.15f, 0.18f, 0.35f, 1};
    c.Fill(Box(0, 0, 1, 1), [&](float, float v) { return Mix(skyTop, skyLow, Clamp01(v * 1.6f)); });
    if (sunrise) {
        c.Fill(Circle(0.7f, 0.62f, 0.2f), Paint{1, 0.8f, 0.4f, 0.3f});
        c.Fill(Circle(0.7f, 0.62f, 0.09f), Paint{1, 0.92f, 0.6f, 1});
    } else {
        for (int i = 0; i < 90; ++i) {
            // Computed from the star's index, not drawn from a running generator; the middle
            // number separates x, y and size.
            const float x = HashUnit(i, 1, 3), y = HashUnit(i, 2, 3) * 0.55f;
            c.Fill(Circle(x, y, 0.002f + 0.003f * HashUnit(i, 3, 3)), Paint{1, 1, 0.9f, 1});
        }
        c.Fill(Circle(0.75f, 0.2f, 0.09f), Paint{0.95f, 0.95f, 0.85f, 1});
        c.Fill(Circle(0.72f, 0.18f, 0.02f), Paint{0.8f, 0.8f, 0.72f, 1});
    }
    // Three ranges of hills, farther ones paler.
    for (int layer = 0; layer < 3; ++layer) {
        // Far to near, at 0.55, 0.68 and 0.81, since each range must cover the foot of the one
        // behind it.
        const float base = 0.55f + 0.13f * float(layer);
        const float t = float(layer) / 2;
        const Paint far = sunrise ? Paint{0.55f, 0.5f, 0.6f, 1} : Paint{0.1f, 0.12f, 0.22f, 1};
        const Paint near = sunrise ? Paint{0.15f, 0.35f, 0.12f, 1} : Paint{0.02f, 0.04f, 0.06f, 1};
        c.Fill(
            [base, layer](float u, float v) {
                // Ridge height minus v, negative below the ridge. The layer picks its own row of
                // the noise, so the ranges differ in shape.
                return (base + 0.12f * (FractalNoise(u * 4, float(layer) * 10, 4, 40) - 0.5f)) - v;
            },
            Mix(far, near, t));
        // Painted straight after the far range, so the two nearer ones can still cover it.
        if (layer == 0) {
            // The castle on the far hill.
            const float hill = base + 0.12f * (FractalNoise(0.32f * 4, 0, 4, 40) - 0.5f);
            const Paint stone = Mix(far, near, 0.3f);
            c.Fill(Box(0.27f, hill - 0.12f, 0.37f, hill + 0.02f), stone);
            c.Fill(Box(0.25f, hill - 0.17f, 0.285f, hill + 0.02f), stone);
            c.Fill(Box(0.355f, hill - 0.19f, 0.39f, hill + 0.02f), stone);
            c.Fill(
                Polygon({{0.245f, hill - 0.17f}, {0.29f, hill - 0.17f}, {0.2675f, hill - 0.23f}}),
                stone);
            c.Fill(
                Polygon({{0.35f, hill - 0.19f}, {0.395f, hill - 0.19f}, {0.3725f, hill - 0.26f}}),
                stone);
            if (!sunrise) {
                c.Fill(Box(0.3f, hill - 0.09f, 0.31f, hill - 0.07f), Paint{1, 0.8f, 0.3f, 1});
                c.Fill(Box(0.33f, hill - 0.09f, 0.34f, hill - 0.07f), Paint{1, 0.8f, 0.3f, 1});
            }
        }
    }
    // A frame of gold, as a page of the comic.
    c.Fill(Frame(Box(0, 0, 1, 1), 0.02f), kGold);
    return c.Image();
}

using Painter = std::function<platform::Image(uint32_t, uint32_t)>;

// Built on the first call and kept for the life of the program, unchanged after that. The
// functions take only a size; whatever else a picture needs is bound here.
const std::map<std::string, Painter>& Painters() {
    static const std::map<std::string, Painter> kPainters = [] {
        std::map<std::string, Painter> painters = {
            {"gui_panel", Panel},
            {"gui_edisp", EnergyBar},
            {"netcursor", NetCursor},
            {"pathsignal", PathSignal},
            {"comic_outro1", [](uint32_t w, uint32_t h) { return OutroPicture(w, h, false); }},
            {"comic_outro2", [](uint32_t w, uint32_t h) { return OutroPicture(w, h, true); }},
            {"ikon_base",
             [](uint32_t w, uint32_t h) {
                 return Icon(w, h, {0.5f, 0.5f, 0.55f, 1}, NoSpell);
             }},
            {"ikon_snake",
             [](uint32_t w, uint32_t h) {
                 return Icon(w, h, {0.3f, 0.85f, 0.3f, 1}, Snake);
             }},
            {"ikon_fireball",
             [](uint32_t w, uint32_t h) {
                 return Icon(w, h, {1, 0.5f, 0.1f, 1}, Fireball);
             }},
            {"ikon_thunder",
             [](uint32_t w, uint32_t h) {
                 return Icon(w, h, {1, 0.9f, 0.3f, 1}, Thunder);
             }},
            {"ikon_ice",
             [](uint32_t w, uint32_t h) {
                 return Icon(w, h, {0.5f, 0.85f, 1, 1}, Ice);
             }},
            {"ikon_dragon",
             [](uint32_t w, uint32_t h) {
                 return Icon(w, h, {0.9f, 0.2f, 0.1f, 1}, DragonBreath);
             }},
            {"ikon_meteor",
             [](uint32_t w, uint32_t h) {
                 return Icon(w, h, {0.85f, 0.55f, 0.3f, 1}, Meteor);
             }},
        };
        const char* shields[4] = {"fire", "tusker", "ice", "dragon"};
        for (int k = 0; k < 4; ++k) {
            // `k` is captured by value, since the function outlives the loop.
            painters[std::string("ikon_sh_inact_") + shields[k]] = [k](uint32_t w, uint32_t h) {
                return ShieldTray(w, h, k, false);
            };
            painters[std::string("ikon_sh_act_") + shields[k]] = [k](uint32_t w, uint32_t h) {
                return ShieldTray(w, h, k, true);
            };
        }
        for (int i = 1; i <= 20; ++i) {
            char name[32];
            // Two digits with a leading zero: 5 gives "gui_energy_05", a quarter full. An empty
            // orb has no name here, as the count starts at 1.
            std::snprintf(name, sizeof name, "gui_energy_%02d", i);
            painters[name] = [i](uint32_t w, uint32_t h) { return ManaOrb(w, h, float(i) / 20); };
        }
        return painters;
    }();
    return kPainters;
}

}  // namespace

// The name must match exactly, case included. Nothing is cached: each call paints the picture anew
// at the size asked for.
std::optional<platform::Image> HudBitmap(const std::string& name, uint32_t width, uint32_t height) {
    const auto painter = Painters().find(name);
    if (painter == Painters().end()) {
        return std::nullopt;
    }
    return painter->second(width, height);
}

}  // namespace datagen
