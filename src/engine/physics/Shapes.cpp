#include "engine/physics/Shapes.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::geom {

namespace {

constexpr float epsilon = 1e-6f;
constexpr float infinity = std::numeric_limits<float>::infinity();

glm::vec3 to_local(const Box& box, const glm::vec3& p) { return glm::transpose(box.axes) * (p - box.center); }

float distance2_to_local_box(const glm::vec3& local, const glm::vec3& half) {
    const glm::vec3 d = local - glm::clamp(local, -half, half);
    return glm::dot(d, d);
}

// --- overlap, one function per ordered pair of shapes; the normal points from b toward a ---------

bool sphere_sphere(const glm::vec3& ca, float ra, const glm::vec3& cb, float rb, Contact* out) {
    const glm::vec3 d = ca - cb;
    const float reach = ra + rb;
    const float distance2 = glm::dot(d, d);
    if (distance2 > reach * reach) return false;
    if (!out) return true;
    const float distance = std::sqrt(distance2);
    // Concentric spheres have no preferred direction; up is as good as any and stable.
    out->normal = distance > epsilon ? d / distance : glm::vec3(0.0f, 1.0f, 0.0f);
    out->point = 0.5f * ((ca - out->normal * ra) + (cb + out->normal * rb));
    return true;
}

bool sphere_box(const glm::vec3& c, float r, const Box& box, Contact* out) {
    const glm::vec3 local = to_local(box, c);
    const glm::vec3 nearest = glm::clamp(local, -box.half, box.half);
    const glm::vec3 d = local - nearest;
    const float distance2 = glm::dot(d, d);
    if (distance2 > r * r) return false;
    if (!out) return true;
    if (distance2 > epsilon * epsilon) {
        out->normal = box.axes * (d / std::sqrt(distance2));
        out->point = box.center + box.axes * nearest;
        return true;
    }
    // The centre is inside the box: push out through the nearest face.
    int axis = 0;
    float best = infinity;
    for (int i = 0; i < 3; ++i) {
        const float gap = box.half[i] - std::abs(local[i]);
        if (gap < best) {
            best = gap;
            axis = i;
        }
    }
    glm::vec3 n(0.0f);
    n[axis] = local[axis] < 0.0f ? -1.0f : 1.0f;
    out->normal = box.axes * n;
    out->point = c;
    return true;
}

// Whether two boxes touch: the same axes as box_box, unnormalised (a separation's sign does not
// depend on the axis's length, so no square roots).
bool boxes_touch(const Box& a, const Box& b) {
    const glm::vec3 t = a.center - b.center;
    auto separated_on = [&](const glm::vec3& axis) {
        if (glm::dot(axis, axis) < 1e-10f) return false;  // parallel edges: the face axes decide
        float ra = 0.0f, rb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            ra += a.half[i] * std::abs(glm::dot(a.axes[i], axis));
            rb += b.half[i] * std::abs(glm::dot(b.axes[i], axis));
        }
        return ra + rb < std::abs(glm::dot(t, axis));
    };
    for (int i = 0; i < 3; ++i)
        if (separated_on(a.axes[i]) || separated_on(b.axes[i])) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separated_on(glm::cross(a.axes[i], b.axes[j]))) return false;
    return true;
}

bool box_box(const Box& a, const Box& b, Contact* out) {
    if (!out) return boxes_touch(a, b);
    const glm::vec3 t = a.center - b.center;
    float best_depth = infinity;
    glm::vec3 best_axis(0.0f, 1.0f, 0.0f);
    auto separated_on = [&](glm::vec3 axis) {
        const float length2 = glm::dot(axis, axis);
        // Parallel edges give no axis of their own; the face axes already decide that case.
        if (length2 < 1e-10f) return false;
        axis /= std::sqrt(length2);
        float ra = 0.0f, rb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            ra += a.half[i] * std::abs(glm::dot(a.axes[i], axis));
            rb += b.half[i] * std::abs(glm::dot(b.axes[i], axis));
        }
        const float along = glm::dot(t, axis);
        const float depth = ra + rb - std::abs(along);
        if (depth < 0.0f) return true;
        if (depth < best_depth) {
            best_depth = depth;
            best_axis = along < 0.0f ? -axis : axis;
        }
        return false;
    };
    for (int i = 0; i < 3; ++i) {
        if (separated_on(a.axes[i]) || separated_on(b.axes[i])) return false;
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separated_on(glm::cross(a.axes[i], b.axes[j]))) return false;
    if (out) {
        out->normal = best_axis;
        out->point = 0.5f * (closest_on_box(b, a.center) + closest_on_box(a, b.center));
    }
    return true;
}

// The parameter in [0, 1] of the point of segment p–q nearest the box (see the header note).
float segment_parameter_nearest_box(const glm::vec3& p, const glm::vec3& q, const Box& box) {
    const glm::vec3 lp = to_local(box, p);
    const glm::vec3 lq = to_local(box, q);
    auto f = [&](float s) { return distance2_to_local_box(lp + (lq - lp) * s, box.half); };
    constexpr float ratio = 0.6180339887f;
    float lo = 0.0f, hi = 1.0f;
    float x1 = hi - ratio * (hi - lo), x2 = lo + ratio * (hi - lo);
    float f1 = f(x1), f2 = f(x2);
    while (hi - lo > 1e-6f) {
        if (f1 <= f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - ratio * (hi - lo);
            f1 = f(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + ratio * (hi - lo);
            f2 = f(x2);
        }
    }
    // The ends are candidates too: the search brackets an interior minimum only approximately.
    float best = 0.5f * (lo + hi);
    float best_value = f(best);
    for (float s : {0.0f, 1.0f})
        if (f(s) < best_value) {
            best = s;
            best_value = f(s);
        }
    return best;
}

// The least squared distance between segment p–q and the box, exactly. In the box's frame the
// squared distance along the segment is a sum of one convex piece per axis, each zero while the
// point is inside that axis's slab; its slope is piecewise linear and rises, with breaks where the
// point crosses a slab's face. The minimum is where the slope changes sign.
float segment_box_distance2(const glm::vec3& p, const glm::vec3& q, const Box& box) {
    const glm::vec3 lp = to_local(box, p);
    const glm::vec3 d = to_local(box, q) - lp;
    const glm::vec3& h = box.half;
    auto slope = [&](float s) {  // half the derivative of the squared distance at s
        const glm::vec3 at = lp + d * s;
        return glm::dot(d, at - glm::clamp(at, -h, h));
    };
    float breaks[8];
    int count = 0;
    breaks[count++] = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0.0f) continue;
        for (const float face : {-h[i], h[i]}) {
            const float s = (face - lp[i]) / d[i];
            if (s > 0.0f && s < 1.0f) breaks[count++] = s;
        }
    }
    breaks[count++] = 1.0f;
    std::sort(breaks, breaks + count);
    float best = 1.0f;
    float before = slope(breaks[0]);
    if (before >= 0.0f) {
        best = 0.0f;
    } else {
        for (int k = 1; k < count; ++k) {
            const float after = slope(breaks[k]);
            if (after < 0.0f) {
                before = after;
                continue;
            }
            const float a = breaks[k - 1], b = breaks[k];
            best = after > before ? a - before * (b - a) / (after - before) : b;
            break;
        }
    }
    return distance2_to_local_box(lp + d * best, h);
}

bool capsule_box(const Capsule& c, const Box& box, Contact* out) {
    // Whether they touch needs only the distance; where they touch keeps the search's point.
    if (!out) return segment_box_distance2(c.a, c.b, box) <= c.radius * c.radius;
    const float s = segment_parameter_nearest_box(c.a, c.b, box);
    return sphere_box(c.a + (c.b - c.a) * s, c.radius, box, out);
}

void flip(Contact* out) {
    if (out) out->normal = -out->normal;
}

bool pair(const Sphere& a, const Sphere& b, Contact* out) {
    return sphere_sphere(a.center, a.radius, b.center, b.radius, out);
}
bool pair(const Sphere& a, const Box& b, Contact* out) { return sphere_box(a.center, a.radius, b, out); }
bool pair(const Box& a, const Box& b, Contact* out) { return box_box(a, b, out); }
bool pair(const Capsule& a, const Sphere& b, Contact* out) {
    return sphere_sphere(closest_on_segment(a.a, a.b, b.center), a.radius, b.center, b.radius, out);
}
bool pair(const Capsule& a, const Capsule& b, Contact* out) {
    glm::vec3 ca, cb;
    closest_between_segments(a.a, a.b, b.a, b.b, ca, cb);
    return sphere_sphere(ca, a.radius, cb, b.radius, out);
}
bool pair(const Capsule& a, const Box& b, Contact* out) { return capsule_box(a, b, out); }

template <class A, class B> bool pair(const A& a, const B& b, Contact* out) {
    const bool hit = pair(b, a, out);
    if (hit) flip(out);
    return hit;
}

// --- ray casts -------------------------------------------------------------------------------------

bool ray_sphere(const glm::vec3& center, float radius, const glm::vec3& o, const glm::vec3& d, float max_distance,
                RayHit& hit) {
    const glm::vec3 m = o - center;
    const float b = glm::dot(m, d);
    const float c = glm::dot(m, m) - radius * radius;
    if (c < 0.0f) return false;  // starts inside
    if (b > 0.0f) return false;  // outside and pointing away
    const float discriminant = b * b - c;
    if (discriminant < 0.0f) return false;
    const float t = std::max(0.0f, -b - std::sqrt(discriminant));
    if (t > max_distance) return false;
    hit.distance = t;
    hit.normal = glm::normalize(o + d * t - center);
    return true;
}

bool ray_box(const Box& box, const glm::vec3& o, const glm::vec3& d, float max_distance, RayHit& hit) {
    const glm::vec3 lo = to_local(box, o);
    const glm::vec3 ld = glm::transpose(box.axes) * d;
    if (glm::all(glm::lessThan(glm::abs(lo), box.half))) return false;  // starts inside
    float t_enter = -infinity, t_exit = infinity;
    int enter_axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(ld[i]) < epsilon) {
            if (std::abs(lo[i]) > box.half[i]) return false;  // parallel to this slab and outside it
            continue;
        }
        float t1 = (-box.half[i] - lo[i]) / ld[i];
        float t2 = (box.half[i] - lo[i]) / ld[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > t_enter) {
            t_enter = t1;
            enter_axis = i;
        }
        t_exit = std::min(t_exit, t2);
    }
    if (enter_axis < 0 || t_enter > t_exit || t_enter < 0.0f || t_enter > max_distance) return false;
    glm::vec3 n(0.0f);
    n[enter_axis] = ld[enter_axis] > 0.0f ? -1.0f : 1.0f;
    hit.distance = t_enter;
    hit.normal = box.axes * n;
    return true;
}

bool ray_capsule(const Capsule& c, const glm::vec3& o, const glm::vec3& d, float max_distance, RayHit& hit) {
    const glm::vec3 nearest = closest_on_segment(c.a, c.b, o);
    if (glm::dot(o - nearest, o - nearest) < c.radius * c.radius) return false;  // starts inside
    // The capsule is the union of two end spheres and the side of a cylinder; the flat ends of
    // the cylinder lie inside the spheres, so the nearest entry is the nearest of these three.
    bool found = false;
    RayHit probe;
    float best = max_distance;
    for (const glm::vec3& end : {c.a, c.b}) {
        if (ray_sphere(end, c.radius, o, d, best, probe)) {
            hit = probe;
            best = probe.distance;
            found = true;
        }
    }
    const glm::vec3 axis = c.b - c.a;
    const float length = glm::length(axis);
    if (length < epsilon) return found;
    const glm::vec3 u = axis / length;
    const glm::vec3 m = o - c.a;
    const glm::vec3 d_perp = d - u * glm::dot(d, u);
    const glm::vec3 m_perp = m - u * glm::dot(m, u);
    const float qa = glm::dot(d_perp, d_perp);
    if (qa < epsilon * epsilon) return found;  // along the axis: only the ends can be hit
    const float qb = glm::dot(m_perp, d_perp);
    const float qc = glm::dot(m_perp, m_perp) - c.radius * c.radius;
    const float discriminant = qb * qb - qa * qc;
    if (discriminant < 0.0f) return found;
    const float t = (-qb - std::sqrt(discriminant)) / qa;
    if (t < 0.0f || t > best) return found;
    const float along = glm::dot(m + d * t, u);
    if (along < 0.0f || along > length) return found;
    hit.distance = t;
    hit.normal = glm::normalize(m_perp + d_perp * t);
    return true;
}

}  // namespace

glm::vec3 closest_on_segment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
    const glm::vec3 ab = b - a;
    const float length2 = glm::dot(ab, ab);
    if (length2 < epsilon * epsilon) return a;
    return a + ab * std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f);
}

void closest_between_segments(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2, const glm::vec3& q2,
                              glm::vec3& c1, glm::vec3& c2) {
    // Minimise |(p1 + s d1) - (p2 + t d2)|² over s, t in [0, 1], clamping one parameter and
    // re-solving the other when the unconstrained minimum falls outside.
    const glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    const float tiny = epsilon * epsilon;
    float s = 0.0f, t = 0.0f;
    if (a <= tiny && e <= tiny) {
        // both are points
    } else if (a <= tiny) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= tiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denominator = a * e - b * b;  // 0 for parallel segments: any s will do
            s = denominator > tiny ? std::clamp((b * f - c * e) / denominator, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

glm::vec3 closest_on_box(const Box& box, const glm::vec3& p) {
    return box.center + box.axes * glm::clamp(to_local(box, p), -box.half, box.half);
}

Bounds bounds(const Shape& shape) {
    if (const auto* s = std::get_if<Sphere>(&shape)) return {s->center - s->radius, s->center + s->radius};
    if (const auto* c = std::get_if<Capsule>(&shape))
        return {glm::min(c->a, c->b) - c->radius, glm::max(c->a, c->b) + c->radius};
    const Box& b = std::get<Box>(shape);
    const glm::mat3 abs_axes(glm::abs(b.axes[0]), glm::abs(b.axes[1]), glm::abs(b.axes[2]));
    const glm::vec3 extent = abs_axes * b.half;
    return {b.center - extent, b.center + extent};
}

bool overlap(const Shape& a, const Shape& b, Contact* contact) {
    return std::visit([contact](const auto& x, const auto& y) { return pair(x, y, contact); }, a, b);
}

bool raycast(const Shape& shape, const glm::vec3& origin, const glm::vec3& direction, float max_distance, RayHit& hit) {
    if (const auto* s = std::get_if<Sphere>(&shape))
        return ray_sphere(s->center, s->radius, origin, direction, max_distance, hit);
    if (const auto* c = std::get_if<Capsule>(&shape)) return ray_capsule(*c, origin, direction, max_distance, hit);
    return ray_box(std::get<Box>(shape), origin, direction, max_distance, hit);
}

}  // namespace engine::geom
